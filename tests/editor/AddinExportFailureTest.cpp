// An export by the add-in whose transformation fails on the Java side. In a program of its own: the Java side keeps
// every stylesheet it compiled for the life of the process, so the broken copy must be the first it sees.

#include "EAValdromeAddin.h"
#include "Helpers.h"
#include "RoadSupport.h"
#include "SampleAddin.h"

#include <QDir>
#include <QMenu>

using namespace trevolo;
using namespace trevolo::test;

TEST_F(RoadTest, AFailingTransformationExportsNothingThroughTheAddin) {
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->OpenModel(FixturePath(QStringLiteral("editstructure/open-save.in.xml")), mtXML);
    ASSERT_TRUE(window->IsModelOpen());
    window->findChild<QAction*>("ToggleValdromeSaaSAction")->trigger();
    const ComPtr<sample::ISampleAddin> sampleAddin = AddinInstance.As<sample::ISampleAddin>();
    ASSERT_TRUE(sampleAddin);
    const QString file = out(QStringLiteral("export.xml"));
    WriteTextFile(file, QStringLiteral("goed"));
    sampleAddin->SetExportFileName(file);
    dialogs.entries.clear();

    // From here the save structure cannot be made.
    DownloadedResources().insert(QStringLiteral("XSLT_TO_SAVE_STRUCTURE"), BrokenStylesheet);
    for (QAction* item : window->findChild<QMenu*>("ValdromeMainMenuItem")->actions()) {
        if (item->text() == sample::ExportItem) {
            item->trigger();
        }
    }
    // The user reads why once; the add-in learns from its call that nothing came, with the same reason.
    ASSERT_EQ(dialogs.entries.size(), 1);
    const QString failure = dialogs.entries.first().text;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("De Java-omgeving meldde een fout: "))) << failure.toStdString();
    QStringList calls;
    sampleAddin->GetCalls(&calls);
    EXPECT_TRUE(calls.last().startsWith(QStringLiteral("Export mislukt: ") + failure.left(40)))
        << calls.last().toStdString();
    EXPECT_EQ(ReadBytes(file), "goed") << "the file the add-in named is as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"export.xml"});
    dialogs.answers = {true, true};
}
