// A save whose conversion fails on the Java side. In a program of its own: the Java side keeps every stylesheet it
// compiled for the life of the process, so the broken copy must be the first it sees under its name.

#include "Helpers.h"
#include "RoadSupport.h"

#include <QDir>
#include <QFile>

using namespace trevolo;
using namespace trevolo::test;

TEST_F(RoadTest, FailingConversionLeavesTheFileAndTheChangeState) {
    const QString source = SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml"));
    const QString file = out(QStringLiteral("model.ttl"));
    ASSERT_EQ(Modelpipe({"export", source, "turtle", file}), 0);
    const QByteArray original = ReadBytes(file);
    ASSERT_FALSE(original.isEmpty());

    auto window = start();
    ASSERT_NE(window, nullptr);
    window->OpenModel(file, mtRDFTurtle);
    ASSERT_TRUE(window->IsModelOpen());
    ASSERT_TRUE(dialogs.entries.isEmpty());
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Gewijzigd"));

    // From here the MIM-to-RDF step of saving fails.
    DownloadedResources().insert(QStringLiteral("XSLT_MIM_XML_TO_RDF_XML"), BrokenStylesheet);
    ActionOf(*window, "FileSaveAction")->trigger();
    ASSERT_GE(dialogs.entries.size(), 2);
    EXPECT_TRUE(dialogs.entries.first().text.startsWith(QStringLiteral("EJavaThrowable")))
        << dialogs.entries.first().text.toStdString();
    EXPECT_EQ(dialogs.entries.last().type, TMsgDlgType::mtError);
    EXPECT_TRUE(dialogs.entries.last().text.startsWith(QStringLiteral("De conversie is mislukt")));
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(window->FileName(), file);

    // Save as to a new name: nothing is made there, and the model keeps its file.
    dialogs.entries.clear();
    chooser.answers.append({out(QStringLiteral("nieuw.ttl")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_FALSE(dialogs.entries.isEmpty());
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("nieuw.ttl"))));
    EXPECT_EQ(window->FileName(), file);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"model.ttl"});

    // Export fails alike and writes nothing.
    dialogs.entries.clear();
    chooser.answers.append({out(QStringLiteral("export.rdf")), 2});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_FALSE(dialogs.entries.isEmpty());
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("export.rdf"))));
    dialogs.answers = {true, true};
}
