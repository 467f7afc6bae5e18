// The sample add-in plugin from the program folder in the main window, the way a modeller uses it: switched on, its
// menu, its side window and page, a real model opened, exported through the add-in and closed, and switched off.

#include "AddinHost.h"
#include "ComServer.h"
#include "EAValdromeAddin.h"
#include "RoadSupport.h"
#include "SampleAddin.h"

#include <QFile>
#include <QMenu>
#include <QTabWidget>

using namespace trevolo;
using namespace trevolo::test;

namespace {

QAction* menuItem(QMenu* menu, const QString& text) {
    for (QAction* item : menu->actions()) {
        if (item->text() == text) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(RoadTest, TheSampleAddinRunsInTheWindowAndExportsWhatSaveWrites) {
    const QString source = realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml"));
    SKIP_WITHOUT_REAL_DATA(source);
    // The published file's ids get fresh UUIDs at every open; a saved copy keeps them, so two exports can compare.
    const QString model = out(QStringLiteral("fietsenwinkel.xml"));
    ASSERT_EQ(Modelpipe({"save", source, model}), 0);

    auto window = start();
    auto* toggle = window->findChild<QAction*>("ToggleValdromeSaaSAction");
    auto* menu = window->findChild<QMenu*>("ValdromeMainMenuItem");
    auto* panel = window->findChild<QWidget*>("ValdromeAddInPanel");
    auto* pages = window->findChild<QTabWidget*>("ViewPageControl");
    ASSERT_TRUE(toggle && menu && panel && pages);

    toggle->trigger();
    ASSERT_TRUE(IsAddinLoaded()) << takeDialogTexts().join(u'\n').toStdString();
    const ComPtr<sample::ISampleAddin> sampleAddin = AddinInstance.As<sample::ISampleAddin>();
    ASSERT_TRUE(sampleAddin) << "the add-in is the sample from the program folder's addins/";
    EXPECT_TRUE(menu->menuAction()->isVisible());
    QStringList texts;
    for (QAction* item : menu->actions()) {
        texts << item->text();
    }
    EXPECT_EQ(texts, QStringList({"&Over voorbeeld", "&Venster openen", "&Tabblad openen", "&Model exporteren",
                                  "&Tabblad verwijderen"}));

    // Its window in the side panel and its page after the five view pages.
    menuItem(menu, sample::OpenWindowItem)->trigger();
    EXPECT_NE(panel->findChild<QWidget*>("VoorbeeldVenster"), nullptr);
    EXPECT_TRUE(panel->isVisible());
    menuItem(menu, sample::OpenTabItem)->trigger();
    ASSERT_EQ(pages->count(), 6);
    EXPECT_EQ(pages->tabText(5), "Voorbeeld");
    EXPECT_EQ(pages->currentIndex(), 5);
    EXPECT_NE(pages->widget(5)->findChild<QWidget*>("VoorbeeldTabblad"), nullptr);

    // Opened and closed models reach the add-in, the package already named after the model.
    openThroughDialog(*window, model);
    ASSERT_TRUE(window->IsModelOpen());
    const QString exported = out(QStringLiteral("add-in.xml"));
    sampleAddin->SetExportFileName(exported);
    menuItem(menu, sample::ExportItem)->trigger();
    ASSERT_EQ(Modelpipe({"save", model, out(QStringLiteral("pipe.xml"))}), 0);
    EXPECT_EQ(ReadBytes(exported), ReadBytes(out(QStringLiteral("pipe.xml")))) << "what File > Save writes";
    dialogs.answers = {true, true};
    ASSERT_TRUE(window->CloseModel());
    dialogs.answers.clear();
    takeDialogTexts();

    // With no model open the export fails, and writes nothing.
    const QString refused = out(QStringLiteral("geen-model.xml"));
    sampleAddin->SetExportFileName(refused);
    menuItem(menu, sample::ExportItem)->trigger();
    EXPECT_FALSE(QFile::exists(refused));

    QStringList calls;
    sampleAddin->GetCalls(&calls);
    const QStringList expected = {
        "Connect()",
        "GetMenuItems(|-&Valdrome SaaS (Quorvant))",
        "NotifyStarted()",
        "MenuItemClick(||)",
        "ContextItemChanged(|0) Informatiemodel",
        "MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&Venster openen)",
        "MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&Tabblad openen)",
        "ContextItemChanged(|0) Informatiemodel", // File > Open closes what was open first, which was nothing
        // Told of the model before the package points at it: the package still has the name of no model.
        "ContextItemChanged(|5) Informatiemodel",
        "MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&Model exporteren)",
        "Model geëxporteerd naar " + exported,
        "ContextItemChanged(|0) Informatiemodel",
        "MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&Model exporteren)",
        "Export mislukt: " + NoModelOpenMessage,
    };
    EXPECT_EQ(calls, expected);

    // The user closes the add-in's page; a new one is removed by the add-in's own request only as far as the host
    // does that: not at all, the user closes it.
    TAddinHost* host = window->AddinHost();
    pages->setCurrentIndex(5);
    ASSERT_TRUE(host->TabClosePopupMenuPopup());
    host->TabCloseMenuItem->trigger();
    EXPECT_EQ(pages->count(), 5);
    menuItem(menu, sample::OpenTabItem)->trigger();
    menuItem(menu, sample::RemoveTabItem)->trigger();
    EXPECT_EQ(pages->count(), 6);

    // Switched off: no menu, no window; the add-in heard it stop.
    toggle->trigger();
    EXPECT_FALSE(IsAddinLoaded());
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QWidget*>("VoorbeeldVenster"), nullptr);
    sampleAddin->GetCalls(&calls);
    EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({"NotifyStopping()", "Disconnect()"}));
    EXPECT_EQ(pages->count(), 6) << "its page stays until the user closes it";
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}
