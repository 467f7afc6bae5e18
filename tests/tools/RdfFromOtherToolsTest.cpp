// RDF as the program writes and reads it, through the test tool, which opens as File > Open.

#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

struct PipeRun {
    int exitCode = -1;
    QString errors;
};

PipeRun modelpipe(const QStringList& arguments) {
    PipeRun run;
    run.exitCode = test::Modelpipe(arguments, &run.errors);
    return run;
}

class RdfFromOtherTools : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out(const QString& name) { return dir.filePath(name); }
    QString written(const QString& name, const QByteArray& content) {
        QFile file(out(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return out(name);
    }
};

// An empty informatiemodeltype (every new model has one until it is filled in) is a missing value: no triple, and
// the model reads back with the empty element.
TEST_F(RdfFromOtherTools, EmptyInformatiemodeltypeWritesNoTriple) {
    QString model = test::ReadTextFile(test::SourcePath("voorbeelden/fietsenstalling-relatiesoort.xml"));
    const qsizetype before = model.size();
    model.replace("<mim:informatiemodeltype>Conceptueel</mim:informatiemodeltype>",
                  "<mim:informatiemodeltype></mim:informatiemodeltype>");
    ASSERT_NE(model.size(), before);
    test::WriteTextFile(out("leeg.xml"), model);
    ASSERT_EQ(modelpipe({"export", out("leeg.xml"), "n-triples", out("leeg.nt")}).exitCode, 0);
    const QString triples = test::ReadTextFile(out("leeg.nt"));
    EXPECT_TRUE(triples.contains("#relatiemodelleringstype>"));
    EXPECT_FALSE(triples.contains("#informatiemodeltype>")) << triples.toStdString();

    const PipeRun back = modelpipe({"import", out("leeg.nt"), "n-triples", out("terug.xml")});
    ASSERT_EQ(back.exitCode, 0) << back.errors.toStdString();
    const DomDocument doc = LoadDocumentFromFile(out("terug.xml"));
    const QList<DomNode> type = doc.selectNodes("/mim:Informatiemodel/mim:informatiemodeltype");
    ASSERT_EQ(type.size(), 1);
    EXPECT_EQ(type.first().text(), QString());
}

} // namespace
