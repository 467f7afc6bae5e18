// What the XML and RDF views show, made by the Java side as the views make it.

#include "SourceText.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelIO.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "ViewFixtures.h"
#include "XmlHelpers.h"

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

const QString& P = test::ViewsIdPrefix;

TEST(SourceText, XmlViewShowsTheNearestElementWithAnId) {
    test::RecordingDialogs dialogs;
    const DomDocument model = test::ReferencesModel();
    const DomNode attribute = FindElementById(model, P + "05");
    const DomNode wrapper = attribute.parentNode(); // mim:attribuutsoorten, shown in the tree as a wrapper
    // The wrapper case depends on this fixture marking the attribute's parent as a wrapper;
    // without that mark, the wrapper case would test an ordinary element instead.
    ASSERT_EQ(GetEditorAttribute(wrapper, QStringLiteral("nodeType")), QStringLiteral("wrapper"));
    const struct {
        const char* name;
        DomNode element;
        QString root;
        QString id;
    } cases[] = {
        {"nothing selected", DomNode(), "Informatiemodel", P + "01"},
        {"information model", model.documentElement(), "Informatiemodel", P + "01"},
        {"attribute type", attribute, "Attribuutsoort", P + "05"},
        {"metadata inside it", attribute.selectSingleNode(QStringLiteral("mim:type")), "Attribuutsoort", P + "05"},
        {"wrapper", wrapper, "Objecttype", P + "04"},
    };
    // Each case parses the view text back into a document, which also shows the text is
    // well-formed XML. Metadata inside the attribute and the wrapper both climb to an enclosing
    // element that has an id. An empty selection shows the whole model, like selecting the root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DomDocument shown = LoadDocumentFromString(XmlViewText(model, c.element));
        const DomNode root = shown.documentElement();
        EXPECT_EQ(root.localName(), c.root);
        EXPECT_EQ(root.attribute(QStringLiteral("id")), c.id);
        // Save structure: no editor attributes anywhere.
        EXPECT_TRUE(shown.selectNodes(QStringLiteral("//@me:*")).isEmpty());
    }
    // No case may raise a dialog.
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST(SourceText, RdfViewWritesWhatExportWritesAndHighlightsByFormat) {
    test::RecordingDialogs dialogs;
    RegisterExternalDocuments();
    const DomDocument model = test::ReferencesModel();
    const QStringList captions{"RDF/XML", "Turtle (TTL)", "N-Triples (NT)", "N-Quads (NQ)", "TriG"};
    // The captions and the expected table are matched to RdfViewFormats by position, so their
    // order must follow that list; the size check keeps at(i) in range.
    ASSERT_EQ(RdfViewFormats().size(), captions.size());
    const struct {
        TMIMSerializationType type;
        const char* language;
    } expected[] = {{mtRDFXML, "xml"},
                    {mtRDFTurtle, "turtle"},
                    {mtRDFNTriples, "turtle"},
                    {mtRDFNQuads, "turtle"},
                    {mtRDFTriG, "turtle"}};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const TRdfViewFormat& format = RdfViewFormats().at(i);
        SCOPED_TRACE(format.Format.toStdString());
        EXPECT_EQ(format.Caption, captions.at(i));
        const TSourceText text = RdfViewText(model, format.Format);
        // Only RDF/XML is highlighted as xml; Turtle, N-Triples, N-Quads and TriG all use turtle
        // highlighting.
        EXPECT_EQ(text.Language, QString::fromLatin1(expected[i].language));
        // Blank-node labels aside, the serialisation is stable: the view shows what an export writes.
        EXPECT_EQ(text.Text, SerializeModel(model, expected[i].type));
        // Each format must carry the attribute's id, so the output is not the same for every
        // model.
        EXPECT_TRUE(text.Text.contains(P + "05"));
    }
    // An unknown format name throws ETransformError instead of giving empty text, and even then no
    // dialog is recorded.
    EXPECT_THROW(RdfViewText(model, QStringLiteral("json-ld-light")), ETransformError);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

} // namespace
