// The UML view's diagram for a scope, its links back into the model, and the export, which writes the user's file
// only when there is a whole picture to write.

#include "Diagram.h"
#include "Constants.h"
#include "Errors.h"
#include "JavaAPI.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "ViewFixtures.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

const QString& P = test::ViewsIdPrefix;

TEST(DiagramView, SelectionGivesThePackageAndTheBoxToHighlight) {
    const DomDocument model = test::ReferencesModel();
    const DomNode attribute = FindElementById(model, P + "05");
    const struct {
        const char* name;
        DomNode element;
        QString packageId;
        QString selectedId;
    } cases[] = {
        {"nothing", DomNode(), "", ""},
        {"information model", model.documentElement(), "", ""},
        {"package", FindElementById(model, P + "02"), P + "02", ""},
        {"object type", FindElementById(model, P + "04"), P + "02", P + "04"},
        {"attribute type", attribute, P + "02", P + "04"},
        {"wrapper in an object type", attribute.parentNode(), P + "02", P + "04"},
        {"datatype", FindElementById(model, P + "03"), P + "02", P + "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDiagramSelection selection = DiagramSelectionOf(c.element);
        EXPECT_EQ(selection.PackageId, c.packageId);
        EXPECT_EQ(selection.SelectedElementId, c.selectedId);
    }
}

TEST(DiagramView, ScopesDrawThePackageOrTheCheckedElements) {
    test::RecordingDialogs dialogs;
    const DomDocument model = test::ReferencesModel();
    const DomNode attribute = FindElementById(model, P + "05");
    EXPECT_EQ(MakeScopeDiagram(model, TDiagramScope::PackageOfSelection, attribute, {}),
              MakeDiagram(model, P + "02", P + "04"));
    EXPECT_EQ(MakeScopeDiagram(model, TDiagramScope::PackageOfSelection, DomNode(), {}), MakeDiagram(model));
    const QString checked = MakeScopeDiagram(model, TDiagramScope::CheckedElements, attribute,
                                             {FindElementById(model, P + "07"), FindElementById(model, P + "03")});
    EXPECT_EQ(checked, MakeCheckedDiagram(model, {P + "07", P + "03"}));
    EXPECT_TRUE(checked.contains(u"Bundel"));
    EXPECT_FALSE(checked.contains(u"Boek"));
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST(DiagramView, LinksSelectTheirElementWithoutTrustingTheId) {
    const DomDocument model = test::ReferencesModel();
    const struct {
        const char* name;
        QString url;
        bool isLink;
        QString elementId;
    } cases[] = {
        {"element", DiagramLinkBase + "#" + P + "04", true, P + "04"},
        {"gone from the model", DiagramLinkBase + "#" + P + "99", true, ""},
        {"no id", DiagramLinkBase, true, ""},
        {"quotes", DiagramLinkBase + "#\"]|//*[@id=\"" + P + "04", true, ""},
        {"not a uuid", DiagramLinkBase + "#Boek", true, ""},
        {"other page", "http://example.invalid/#" + P + "04", false, ""},
        {"base in another case", DiagramLinkBase.toUpper() + "#" + P + "04", false, ""},
        {"blank page", "about:blank", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDiagramLink link = DiagramLinkTarget(model, c.url);
        EXPECT_EQ(link.IsDiagramLink, c.isLink);
        EXPECT_EQ(link.Element.attribute(QStringLiteral("id")), c.elementId);
    }
}

TEST(DiagramView, ExportFileNameIsSettledBeforeAnythingIsAsked) {
    const struct {
        QString chosen;
        int entry;
        QString expected;
    } cases[] = {
        {"/d/Diagram.SVG", 1, "/d/Diagram.svg"}, {"/d/Diagram", 2, "/d/Diagram.png"},
        {"/D.X/model", 3, "/D.X/model.puml"},    {"/d/Model.Puml", 3, "/d/Model.puml"},
        {"/d/model.svg", 2, "/d/model.svg"},     {"/d/model", 9, "/d/model"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiagramExportFileName(c.chosen, c.entry), c.expected) << c.chosen.toStdString();
    }
}

// Texts the renderer cannot draw: a box left open, and a line break inside a member, on which it breaks down and
// draws its own crash report instead of the diagram.
const struct {
    const char* name;
    QString puml;
} Undrawable[] = {
    {"syntax error", QStringLiteral("@startuml\nclass A {\n@enduml\n")},
    {"renderer crash", QStringLiteral("@startuml\nclass A {\n  +a\u2028b: c\n}\n@enduml\n")},
};

TEST(DiagramView, ExportWritesAWholePictureOrNothing) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString puml = MakeDiagram(test::ReferencesModel());

    const QString text = dir.filePath(QStringLiteral("d.puml"));
    ExportDiagram(puml, text, TDiagramFormat::PlantUml);
    EXPECT_EQ(test::ReadBytes(text), QByteArray("\xEF\xBB\xBF") + puml.toUtf8());
    const QString svg = dir.filePath(QStringLiteral("d.svg"));
    ExportDiagram(puml, svg, TDiagramFormat::Svg);
    // An SVG file is XML: the relation arrows ("-->") must not end up inside a comment.
    EXPECT_EQ(LoadDocumentFromFile(svg).documentElement().nodeName(), QStringLiteral("svg"));
    const QString png = dir.filePath(QStringLiteral("d.png"));
    ExportDiagram(puml, png, TDiagramFormat::Png);
    EXPECT_TRUE(test::ReadBytes(png).startsWith("\x89PNG"));
    EXPECT_TRUE(dialogs.entries.isEmpty());

    // Nothing to draw, or a text the renderer refuses: the files stay as they were.
    const QByteArray before = test::ReadBytes(png);
    try {
        ExportDiagram(QStringLiteral(" \n"), png, TDiagramFormat::Png);
        ADD_FAILURE() << "an empty diagram was exported";
    } catch (const ETransformError& error) {
        EXPECT_EQ(error.message(), NoDiagramToExportMessage);
    }
    for (const auto& c : Undrawable) {
        SCOPED_TRACE(c.name);
        for (const TDiagramFormat format : {TDiagramFormat::Png, TDiagramFormat::Svg}) {
            const QString target = format == TDiagramFormat::Png ? png : svg;
            const QByteArray old = test::ReadBytes(target);
            dialogs.entries.clear();
            try {
                ExportDiagram(c.puml, target, format);
                ADD_FAILURE() << "a broken diagram was exported";
            } catch (const ETransformError& error) {
                EXPECT_EQ(error.message(), DiagramNotRenderedMessage);
            }
            EXPECT_EQ(test::ReadBytes(target), old);
            // The renderer said why, once.
            EXPECT_EQ(dialogs.entries.size(), 1);
        }
        // The page shows no picture either.
        dialogs.entries.clear();
        EXPECT_EQ(GetJavaAPI().ConvertPUMLToSVG(c.puml), QString());
        EXPECT_EQ(dialogs.entries.size(), 1);
    }
    EXPECT_EQ(test::ReadBytes(png), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

} // namespace
