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

    // From here the MIM-to-RDF step of saving fails: the save stops there, and the user reads why once, without a
    // second message about the empty conversion.
    DownloadedResources().insert(QStringLiteral("XSLT_MIM_XML_TO_RDF_XML"), BrokenStylesheet);
    ActionOf(*window, "FileSaveAction")->trigger();
    ASSERT_EQ(dialogs.entries.size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.entries.first().type, TMsgDlgType::mtError);
    const QString failure = dialogs.entries.first().text;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("De Java-omgeving meldde een fout: "))) << failure.toStdString();
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(window->FileName(), file);

    // Save as to a new name: nothing is made there, and the model keeps its file.
    dialogs.entries.clear();
    chooser.answers.append({out(QStringLiteral("nieuw.ttl")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{failure});
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("nieuw.ttl"))));
    EXPECT_EQ(window->FileName(), file);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"model.ttl"});

    // Export fails alike and writes nothing.
    dialogs.entries.clear();
    chooser.answers.append({out(QStringLiteral("export.rdf")), 2});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{failure});
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("export.rdf"))));
    dialogs.answers = {true, true};
}
