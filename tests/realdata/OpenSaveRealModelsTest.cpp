// The published MIM 1.2 models, read where they lie: open, save, validate, and open and save again.

#include "Constants.h"
#include "Errors.h"
#include "ModelPipeline.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// Every reference of a document as (what refers, what it names): the kind and name of both ends.
QStringList referencePairs(const DomDocument& doc) {
    QStringList pairs;
    // Only local references count: those whose xlink:href starts with '#'.
    for (const DomNode& ref : doc.selectNodes("//*[starts-with(@xlink:href, '#')]")) {
        const DomNode target = ResolveHref(ref);
        // The referring side is named after its nearest ancestor that has a mim:naam.
        const DomNode owner = ref.selectSingleNode("ancestor::*[mim:naam][1]");
        pairs.append(owner.localName() + ":" + SelectNodeText(owner, "mim:naam") + " -> " +
                     (target.isNull() ? QStringLiteral("(niets)")
                                      : target.localName() + ":" + SelectNodeText(target, "mim:naam")));
    }
    // Sorting makes the comparison independent of element order.
    pairs.sort();
    return pairs;
}

QString save(const DomDocument& model) {
    // Saving runs the save stylesheet through Saxon on the command line, over the model's
    // serialised XML.
    return test::RunSaxonCommandLine(test::SourcePath("resources/xsl/to-save-structure.xsl"), model.xml());
}

TEST(RealModels, OpenSaveValidateAndRoundTrip) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    // Loads the schema collections from the 1.2 source folder before any validation.
    LoadSchemaCollections(test::SourcePath("xsd/1.2"));
    const QDir folder(test::RealDataPath("models/mim-1.2"));
    const QStringList models{"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"};
    for (const QString& name : models) {
        SCOPED_TRACE(name.toStdString());
        // The file is loaded plainly as the reference for its references, and opened through the
        // program's own path for saving.
        const DomDocument original = LoadDocumentFromFile(folder.filePath(name));
        const DomDocument model = OpenMimXmlFile(folder.filePath(name), templates);
        const QString saved = save(model);
        ASSERT_FALSE(saved.isEmpty());

        const DomDocument savedDoc = LoadDocumentFromString(saved);
        // The model's relatiemodelleringstype chooses which schema set validates it.
        const bool rol = SelectNodeText(savedDoc.documentElement(), "mim:relatiemodelleringstype") ==
                         QStringLiteral("Relatierol leidend");
        const QList<SchemaError> errors = (rol ? RelatierolSchemas() : RelatiesoortSchemas()).validate(savedDoc);
        // Only the first error's message is printed.
        EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();

        // Every reference still leads to the element it named before.
        EXPECT_EQ(referencePairs(savedDoc).join(u'\n').toStdString(),
                  referencePairs(original).join(u'\n').toStdString());

        // Saving, opening and saving again gives the same bytes.
        QTemporaryDir dir;
        // The saved text goes to a temporary file because OpenMimXmlFile reads from a path.
        test::WriteTextFile(dir.filePath("saved.xml"), saved);
        EXPECT_EQ(save(OpenMimXmlFile(dir.filePath("saved.xml"), templates)), saved);
    }
}

TEST(RealModels, FragmentsAreNotModels) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath("models/mim-1.2"));
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    // Fragments must be refused with ETrevoloError rather than opened as models.
    for (const char* name : {"relatierol1.xml", "relatiesoort1.xml"}) {
        EXPECT_THROW(OpenMimXmlFile(test::RealDataPath(QStringLiteral("models/mim-1.2/") + name), templates),
                     ETrevoloError)
            << name;
    }
}

} // namespace
