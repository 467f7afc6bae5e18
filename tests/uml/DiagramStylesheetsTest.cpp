// The diagram stylesheets run through the Java side as the UML view runs them, and their text rendered by PlantUML.

#include "Constants.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

QString transform(const QString& key, const QString& input, const QMap<QString, QString>& parameters) {
    return GetJavaAPI().Transform(1, input, GetResourceText(key), &parameters, nullptr, nullptr, key);
}

TEST(DiagramStylesheets, GoldenCases) {
    test::RecordingDialogs dialogs;
    const QStringList lines = test::ReadTextFile(test::FixturePath("uml/cases.tsv")).split(u'\n');
    int cases = 0;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList columns = line.split(u'\t');
        ASSERT_GE(columns.size(), 4) << line.toStdString();
        SCOPED_TRACE(columns.at(0).toStdString());
        QMap<QString, QString> parameters;
        for (const QString& parameter : columns.mid(4)) {
            parameters.insert(parameter.section(u'=', 0, 0), parameter.section(u'=', 1));
        }
        const QString input = test::ReadTextFile(test::FixturePath("uml/" + columns.at(1)));
        const QString chain = columns.at(2);
        QString output;
        if (chain == "diagram") {
            output = transform("XSLT_MIM_TO_PUML", input, parameters);
        } else if (chain == "preprocess") {
            output = transform("XSLT_MIM_TO_PUML_PREPROCESS", input, parameters);
        } else {
            output = transform("XSLT_MIM_TO_PUML", transform("XSLT_MIM_TO_PUML_PREPROCESS", input, parameters), {});
        }
        EXPECT_EQ(output, test::ReadTextFile(test::FixturePath("uml/" + columns.at(3))));
        ++cases;
    }
    EXPECT_EQ(cases, 13);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// Every real model renders without a PlantUML error and links each drawn element once, to an element it has.
TEST(DiagramStylesheets, RealModelsRender) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2")));
    test::RecordingDialogs dialogs;
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    static const QRegularExpression link("xlink:href=\"" + QRegularExpression::escape(DiagramLinkBase) +
                                         "#([0-9a-f-]{36})\"");
    for (const char* name : {"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"}) {
        SCOPED_TRACE(name);
        const DomDocument model =
            OpenMimXmlFile(test::RealDataPath(QStringLiteral("models/mim-1.2/") + name), templates);
        const QString puml = transform("XSLT_MIM_TO_PUML", MakeSaveStructure(model), {});
        ASSERT_TRUE(puml.startsWith("@startuml"));
        const QString svg = GetJavaAPI().ConvertPUMLToSVG(puml);
        ASSERT_TRUE(svg.contains("<svg")) << dialogs.entries.value(0).text.toStdString();
        QSet<QString> linked;
        int links = 0;
        for (const QRegularExpressionMatch& match : link.globalMatch(svg)) {
            ++links;
            linked.insert(match.captured(1));
            EXPECT_FALSE(FindElementById(model, match.captured(1)).isNull()) << match.captured(1).toStdString();
        }
        EXPECT_GT(links, 10);
        EXPECT_EQ(linked.size(), links) << "one link per drawn element";
    }
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// A nameless relation and references to nothing still give a diagram that PlantUML draws.
TEST(DiagramStylesheets, DanglingReferencesStillRender) {
    test::RecordingDialogs dialogs;
    const QString puml = transform("XSLT_MIM_TO_PUML", test::ReadTextFile(test::FixturePath("uml/dangling.xml")), {});
    EXPECT_TRUE(GetJavaAPI().ConvertPUMLToSVG(puml).contains("<svg"));
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.entries.value(0).text.toStdString();
}

// Names that PlantUML would read as something else than text: line separators it breaks down on (it then draws its
// own crash report), its text markup, which would turn part of a name bold, italic, underlined or struck out, and
// what means something at the start of a line. Each name is put in every name of a model that has every kind of box
// and line; the picture is well-formed XML (a package's name also goes into a comment), and every text drawn from a
// name shows it whole, as one run of plain text, exactly as often as a harmless name is drawn.
TEST(DiagramStylesheets, HostileNamesAreDrawnLiterally) {
    test::RecordingDialogs dialogs;
    const QString fixture = test::ReadTextFile(test::FixturePath("uml/all-forms.xml"));
    const auto picture = [&](const QString& name) {
        const DomDocument model = LoadDocumentFromString(fixture);
        for (DomNode naam : model.selectNodes(QStringLiteral("//mim:naam"))) {
            naam.setText(name);
        }
        const QString puml = transform("XSLT_MIM_TO_PUML", model.xml(), {});
        return GetJavaAPI().ConvertPUMLToSVG(puml);
    };
    // How often a text holds the drawn name as one run.
    const auto drawn = [](const QString& svg, const QString& text) {
        int count = 0;
        for (const DomNode& node :
             LoadDocumentFromString(svg).selectNodes(QStringLiteral("//*[local-name()='text']"))) {
            count += node.text().contains(text) ? 1 : 0;
        }
        return count;
    };
    const int expected = drawn(picture(QStringLiteral("Gewoon")), QStringLiteral("Gewoon"));
    ASSERT_GT(expected, 20);
    const struct {
        const char* name;
        QString hostile;
        QString shown;
    } cases[] = {
        {"line separator", QStringLiteral("Pand\u2028Oud"), QStringLiteral("Pand Oud")},
        {"next line", QStringLiteral("Pand\u0085Oud"), QStringLiteral("Pand Oud")},
        {"paragraph separator", QStringLiteral("Pand\u2029Oud"), QStringLiteral("Pand Oud")},
        {"italic", QStringLiteral("https://voorbeeld.nl/a//b"), QStringLiteral("https://voorbeeld.nl/a//b")},
        {"bold", QStringLiteral("**vet**"), QStringLiteral("**vet**")},
        {"underlined", QStringLiteral("__onder__"), QStringLiteral("__onder__")},
        {"struck out", QStringLiteral("a --door-- b"), QStringLiteral("a --door-- b")},
        {"wavy", QStringLiteral("~~golf~~"), QStringLiteral("~~golf~~")},
        {"monospaced", QStringLiteral("\"\"vast\"\""), QStringLiteral("\"\"vast\"\"")},
        {"runs of markers", QStringLiteral("a///b***c___d---e"), QStringLiteral("a///b***c___d---e")},
        {"everything", QStringLiteral("x//y**z__w--v~~u\"\"t\u2028s"), QStringLiteral("x//y**z__w--v~~u\"\"t s")},
        {"ends in a dash", QStringLiteral("Pand-"), QStringLiteral("Pand-")},
        {"directive", QStringLiteral("@enduml"), QStringLiteral("@enduml")},
        {"comment", QStringLiteral("'commentaar"), QStringLiteral("'commentaar")},
        {"block comment", QStringLiteral("/' blok"), QStringLiteral("/' blok")},
        {"separator", QStringLiteral(".. punt .."), QStringLiteral(".. punt ..")},
        {"heading", QStringLiteral("== kop =="), QStringLiteral("== kop ==")},
        {"visibility", QStringLiteral("-privé"), QStringLiteral("-privé")},
        {"tab", QStringLiteral("a\tb"), QStringLiteral("a b")},
        {"control characters", QStringLiteral("a\u0080b\u009Fc"), QStringLiteral("a\u0080b\u009Fc")},
        {"invisible and bidirectional", QStringLiteral("a\uFEFFb\u202Ec\u200Dd"),
         QStringLiteral("a\uFEFFb\u202Ec\u200Dd")},
        {"outside the basic plane", QStringLiteral("\U0001F6B2 fiets \U0001D11E"),
         QStringLiteral("\U0001F6B2 fiets \U0001D11E")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.entries.clear();
        const QString svg = picture(c.hostile);
        if (!svg.contains(u"<svg")) {
            ADD_FAILURE() << "not drawn: " << dialogs.entries.value(0).text.toStdString();
            continue;
        }
        EXPECT_FALSE(svg.contains(u"Exception")) << "the renderer's own error report";
        EXPECT_EQ(drawn(svg, c.shown), expected);
        EXPECT_TRUE(dialogs.entries.isEmpty());
    }
}

// A text of the model longer than anyone reads in a diagram is cut, and marked as cut with an ellipsis as a hint is:
// PlantUML's time grows faster than a name's length, and a name of a million characters took minutes to draw. The cut
// counts characters, so it splits neither an escape nor a character outside the basic plane.
TEST(DiagramStylesheets, LongTextsAreCutToAReadableLength) {
    test::RecordingDialogs dialogs;
    const auto diagram = [&](const QString& file, const QString& name) {
        const DomDocument model = LoadDocumentFromString(test::ReadTextFile(test::FixturePath("uml/" + file)));
        for (DomNode naam : model.selectNodes(QStringLiteral("//mim:naam"))) {
            naam.setText(name);
        }
        return transform("XSLT_MIM_TO_PUML", model.xml(), {});
    };
    const QString q500(500, u'q');
    const QString q499(499, u'q');
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"at the limit", q500, q500},
        {"one over", q500 + u'X', q500 + ellipsis},
        {"an escape at the cut", q499 + QStringLiteral("<xyz"), q499 + QStringLiteral("<U+003C>") + ellipsis},
        {"a character outside the basic plane at the cut", q499 + QStringLiteral("\U0001F6B2x"),
         q499 + QStringLiteral("\U0001F6B2") + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString puml = diagram(QStringLiteral("all-forms.xml"), c.text);
        const QString whole = diagram(QStringLiteral("all-forms.xml"), QStringLiteral("Gewoon"));
        EXPECT_EQ(puml.count(c.shown), whole.count(QStringLiteral("Gewoon")));
    }

    const QString million = QString(1000000, u'q');
    const QString puml = diagram(QStringLiteral("single-package.xml"), million);
    ASSERT_LT(puml.size(), 5000);
    EXPECT_EQ(puml.count(q500 + ellipsis), 2) << "the package and its box";
    const QString svg = GetJavaAPI().ConvertPUMLToSVG(puml);
    ASSERT_TRUE(svg.contains(u"<svg")) << dialogs.entries.value(0).text.toStdString();
    int drawn = 0;
    for (const DomNode& node : LoadDocumentFromString(svg).selectNodes(QStringLiteral("//*[local-name()='text']"))) {
        drawn += node.text() == q500 + ellipsis ? 1 : 0;
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

} // namespace
