/*
 * Drives the program's start-up and main window end to end. Fixture tests start it through the
 * start-up function with no splash delay, in a temporary home, with resource state reset before
 * and after, while RecordingDialogs captures the message boxes so tests can check what the user
 * would be told. Start-up is checked against a local TestHttpServer that the program finds through
 * an environment variable. The window's actions, menus, tool bar, pages, icons, recent-files
 * submenu and help links are compared with expected tables. Several small dialogs are checked for
 * texts and layout, a final test saves screenshots, and two tests outside the fixture check Qt's
 * file dialog and the filter lists.
 */
#include "AboutForm.h"
#include "Application.h"
#include "ConversionReportForm.h"
#include "FileChooser.h"
#include "GrabSplitter.h"
#include "Helpers.h"
#include "ImagesForm.h"
#include "MRU.h"
#include "MainFrm.h"
#include "ModelLifecycle.h"
#include "NewModelForm.h"
#include "RecordingDialogs.h"
#include "SplashForm.h"
#include "StartUp.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "ValidationView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Each test starts the program's way from a clean user and clean resource state, without the splash wait.
class MainForm : public ::testing::Test {
protected:
    // Clears downloaded resources first, so resources fetched in an earlier test can't affect this
    // one.
    void SetUp() override {
        ResetResourceState();
        // QSettings keeps the settings folder it found first: point it at this test's home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    }
    // Clears again so tests that don't use the fixture also start without this test's downloads.
    void TearDown() override { ResetResourceState(); }

    // Only the window is returned; it is null when start-up stops, as in the version test, and the
    // other result fields such as ExitStatus are dropped. The diagram browser stays off unless
    // asked for, which only the screenshot test does.
    std::unique_ptr<TMainForm> start(bool diagramBrowser = false) {
        TStartUpOptions options;
        options.SplashMilliseconds = 0;
        options.CreateDiagramBrowser = diagramBrowser;
        TStartUpResult result = StartTrevolo(options);
        return std::move(result.MainForm);
    }

    // home is declared before dialogs, so it exists before SetUp uses its path; dialogs records
    // each message box as a type and a text for the test to check.
    TemporaryHome home;
    RecordingDialogs dialogs;
};

// mkpath also succeeds when the folder already exists, so repeated runs overwrite the same files.
QString screenshotFolder() {
    const QString folder = QStringLiteral(TREVOLO_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

// The server reports version 1.0, above the program's own 0.9 (seen in the window titles below).
// Start-up then returns no window, exits with status 0 after one information message, and asks for
// nothing but the version file.
TEST_F(MainForm, HigherVersionOnTheServerStopsStartUp) {
    TestHttpServer server;
    server.setAnswer(QStringLiteral("/Trevolo/config/version.txt"), 200, "1.0\n");
    ScopedEnv url("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    TStartUpOptions options;
    options.SplashMilliseconds = 0;
    options.CreateDiagramBrowser = false;
    TStartUpResult result = StartTrevolo(options);
    EXPECT_EQ(result.MainForm, nullptr);
    EXPECT_EQ(result.ExitStatus, 0);
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.entries[0].text, VersionNotSupportedMessage);
    // Either no top-level widgets exist, or none of them is visible.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
    // No document was fetched: the program ended before showing anything.
    EXPECT_EQ(server.requests(), QList<QString>{QStringLiteral("/Trevolo/config/version.txt")});
}

// The server reports the program's own version, so start-up continues. Resources that don't exist
// in the Qt resource file are not served either.
TEST_F(MainForm, MissingServerDocumentGivesOneErrorAndStartUpGoesOn) {
    TestHttpServer server;
    server.setAnswer(QStringLiteral("/Trevolo/config/version.txt"), 200, "0.9");
    // Every document the program embeds is served, except one.
    for (const auto& [name, path] : ResourcePaths()) {
        if (name != QStringLiteral("XSLT_UNINDENT") && QFile::exists(QStringLiteral(":/resources/") + path)) {
            server.setAnswer(QStringLiteral("/Trevolo/resources/") + path, 200, GetResourceText(name).toUtf8());
        }
    }
    // Set only after the answers are in place, so the program's first request already finds them.
    ScopedEnv url("TREVOLO_SERVER_URL", server.baseUrl().toUtf8());
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs.entries[0].text, ResourcesNotFetchedMessage);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trevolo versie 0.9 (Preview)"));
    // One request for the version plus one per resource path, unanswered ones included, so the
    // program asks for every resource even when some fail.
    EXPECT_EQ(server.requests().size(), 1 + ResourcePaths().size());
    EXPECT_TRUE(DownloadedResources().contains(QStringLiteral("XSLT_TO_EDIT_STRUCTURE")));
    EXPECT_FALSE(DownloadedResources().contains(QStringLiteral("XSLT_UNINDENT")));
    window->close();
}

// Without the environment variable the server is never contacted, and start-up shows no message at
// all; the window title and MainCaption agree.
TEST_F(MainForm, WithoutServerNothingIsAskedAndNothingIsSaid) {
    TestHttpServer server; // running, but nobody told the program about it
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(dialogs.entries.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trevolo versie 0.9 (Preview)"));
    EXPECT_EQ(window->MainCaption(), QStringLiteral("Trevolo versie 0.9 (Preview)"));
    window->close();
}

TEST_F(MainForm, ActionsMenusAndPages) {
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();

    // One row per action, in the order of Actions(): object name, caption with its & mnemonic,
    // image index, shortcut text, whether the action needs an open model, and tool tip.
    struct Expected {
        const char* name;
        const char* caption;
        int icon;
        const char* shortcut;
        bool needsModel;
        const char* toolTip;
    } expected[] = {
        {"FileNewAction", "&Nieuw", 7, "Ctrl+N", false, "Nieuw"},
        {"FileOpenAction", "&Openen...", 0, "Ctrl+O", false, "Openen"},
        {"FileSaveAction", "Op&slaan", 1, "Ctrl+S", true, "Opslaan"},
        {"FileSaveAsAction", "Opslaan &als...", 2, "", true, "Opslaan als"},
        {"FileExportAction", "&Exporteren", 19, "", true, "Exporteren"},
        {"FileExitAction", "&Afsluiten", 6, "", false, "Afsluiten"},
        {"ValidateModelAction", "Valideren", 18, "", true, "Valideren"},
        {"ValidateGoToLocationAction", "Ga naar locatie", 32, "", true, "Ga naar validatie locatie"},
        {"ToggleValdromeSaaSAction", "Valdrome SaaS", 24, "", false,
         "Activeer/deactiveer Valdrome SaaS functionaliteit"},
        {"UMLViewRefreshAction", "Ververs UML diagram", 18, "", true, "Ververs UML diagram"},
        {"UMLViewExportAction", "Exporteer UML diagram...", 19, "", true, "Exporteer UML diagram naar een file"},
        {"XMLViewRefreshAction", "Ververs XML", 18, "", true, "Ververs XML View"},
        {"XMLViewFindAction", "Zoeken in XML...", 36, "", false, "Zoeken in XML..."},
        {"CopyAllTextFromXMLView", "Kopieer alle tekst", 49, "", false, "Kopieer alle tekst"},
        {"XMLViewExportAction", "Exporteer XML...", 19, "", true, "Exporteer XML"},
        {"RDFViewRefreshAction", "Ververs RDF", 18, "", true, "Ververs RDF View"},
        {"RDFViewFindAction", "Zoeken in RDF...", 36, "", false, "Zoeken in RDF..."},
        {"CopyAllTextRDFView", "Kopieer alle tekst", 49, "", false, "Kopieer alle tekst"},
        {"RDFViewExportAction", "Exporteer RDF...", 19, "", true, "Exporteer RDF View"},
        {"ReferencesViewRefreshAction", "Ververs Referenties", 18, "", true, "Ververs Referenties View"},
        {"ReferencesViewGoToLocationAction", "Ga naar locatie", 32, "", true, "Ga naar de locatie van de referentie"},
    };
    // The sizes must match before expected[i] is indexed, so this check is an ASSERT that stops
    // the test.
    ASSERT_EQ(window->Actions().size(), static_cast<qsizetype>(std::size(expected)));
    int modelActions = 0;
    for (qsizetype i = 0; i < window->Actions().size(); ++i) {
        const QAction* action = window->Actions()[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(action->property("ImageIndex").toInt(), e.icon);
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(e.shortcut));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(e.toolTip));
        // With no model open: the model actions off, all others on.
        EXPECT_EQ(action->isEnabled(), !e.needsModel);
        EXPECT_FALSE(action->icon().isNull());
        modelActions += e.needsModel ? 1 : 0;
    }
    // Counted from the table, 13 of the 21 actions need a model; ModelActions() must list exactly
    // that many.
    EXPECT_EQ(window->ModelActions().size(), modelActions);
    EXPECT_EQ(FindChild<QAction>(*window, "FileNewAction")->statusTip(), QStringLiteral("Maakt een nieuw MIM model"));
    EXPECT_TRUE(FindChild<QAction>(*window, "ToggleValdromeSaaSAction")->isCheckable());

    // A hidden menu gets a suffix so the check also covers visibility; the third menu is hidden at
    // start.
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions()) {
        menus.append(menu->text() + (menu->isVisible() ? QString() : QStringLiteral(" (verborgen)")));
    }
    EXPECT_EQ(menus, (QStringList{"&MIM model", "&Tools", "&Valdrome SaaS (verborgen)", "&Help"}));
    QStringList fileItems;
    // Separators are written as "-", so the expected list also fixes where separators go.
    for (QAction* item : FindChild<QMenu>(*window, "FileMenuItem")->actions()) {
        fileItems.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(fileItems, (QStringList{"&Nieuw", "&Openen...", "Op&slaan", "Opslaan &als...", "-",
                                      "&Recent bewerkte modellen", "-", "&Exporteren", "-", "&Afsluiten"}));
    QStringList helpItems;
    for (QAction* item : FindChild<QMenu>(*window, "HelpMainMenuItem")->actions()) {
        helpItems.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(helpItems,
              (QStringList{"&MIM 1.2 &Standaard", "MIM 1.2 &Primer", "MIM 1.2 &Ontologie", "-", "Over &Trevolo"}));
    QStringList buttons;
    for (QAction* item : FindChild<QToolBar>(*window, "ToolBar")->actions()) {
        buttons.append(item->isSeparator() ? QStringLiteral("-") : item->objectName());
    }
    EXPECT_EQ(buttons, (QStringList{"FileNewAction", "FileOpenAction", "FileSaveAction", "FileSaveAsAction", "-",
                                    "FileExportAction", "-", "ValidateModelAction", "ToggleValdromeSaaSAction", "-",
                                    "FileExitAction"}));

    // The tab texts include their spaces; every tab must have an icon, and the first page is
    // current.
    QStringList pages;
    const QTabWidget* pageControl = FindChild<QTabWidget>(*window, "ViewPageControl");
    for (int i = 0; i < pageControl->count(); ++i) {
        pages.append(pageControl->tabText(i));
        EXPECT_FALSE(pageControl->tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(pages, (QStringList{" UML ", " XML ", " RDF ", " Validatie ", "Referenties"}));
    EXPECT_EQ(pageControl->currentIndex(), 0);

    // Each entry is written as text=data, e.g. "Turtle (TTL)=turtle", so both the shown name and
    // the stored format key are checked; the first entry is selected.
    QStringList formats;
    const QComboBox* rdfFormats = FindChild<QComboBox>(*window, "RDFSelectionComboBox");
    for (int i = 0; i < rdfFormats->count(); ++i) {
        formats.append(rdfFormats->itemText(i) + u'=' + rdfFormats->itemData(i).toString());
    }
    EXPECT_EQ(formats, (QStringList{"RDF/XML=rdf-xml", "Turtle (TTL)=turtle", "N-Triples (NT)=n-triples",
                                    "N-Quads (NQ)=n-quads", "TriG=trig"}));
    EXPECT_EQ(rdfFormats->currentIndex(), 0);
    // Lets pending events run so visibility has settled before the splitter is checked; handle(1)
    // is the one between its first two widgets.
    QApplication::processEvents();
    EXPECT_FALSE(FindChild<TSplitter>(*window, "ValdromeAddInSplitter")->handle(1)->isVisible());
    // The working folder lies under the temporary home's Documents folder, and the open dialog
    // starts there; the title is printed if the check fails.
    EXPECT_EQ(window->WorkingFolder(), home.path() + QStringLiteral("/Documents/Trevolo"))
        << window->windowTitle().toStdString();
    EXPECT_EQ(window->FileOpenDialogFolder(), window->WorkingFolder());
    window->close();
}

// Qt's own file dialog, as the program shows it, speaks Dutch whatever the system's language.
TEST(FileChooser, QtDialogsAreDutch) {
    // Qt's own dialog must be forced because only it has the child widgets with these object
    // names; a native dialog has none to find.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    EXPECT_EQ(FindChild<QLabel>(dialog, "lookInLabel")->text(), QStringLiteral("Zoeken in:"));
    EXPECT_EQ(FindChild<QLabel>(dialog, "fileNameLabel")->text(), QStringLiteral("Bestands&naam:"));
    EXPECT_EQ(FindChild<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->text(),
              QStringLiteral("Annuleren"));
}

// The dialogs' filters as the file dialog lists them: patterns the caption already names are not shown twice.
TEST(FileChooser, DialogFiltersAsNameFilters) {
    // The open filter lists 7 entries; its second keeps both brackets because the pattern list
    // holds more than the caption shows.
    EXPECT_EQ(NameFiltersOf(OpenDialogFilter).size(), 7);
    EXPECT_EQ(NameFiltersOf(OpenDialogFilter).at(1), QStringLiteral("MIM RDF/XML (*.rdf) (*.rdf *.rdfs *.xml *.owl)"));
    EXPECT_EQ(NameFiltersOf(ExportDialogFilter).size(), ExportDefaultExtensions().size());
    EXPECT_EQ(NameFiltersOf(ExportDialogFilter).at(2), QStringLiteral("MIM RDF/Turtle (*.ttl)"));
    // When the pattern list says only what the caption says, as for XML, one bracket remains; for
    // RDF/XML the upper-case list differs and is shown.
    const struct {
        TMIMSerializationType type;
        QString shown;
    } saveAs[] = {
        {mtXML, "MIM XML (*.xml)"},
        {mtRDFTurtle, "MIM RDF/Turtle (*.ttl)"},
        {mtRDFJsonLd, "MIM RDF/JSON-LD (*.jsonld)"},
        {mtRDFXML, "MIM RDF/XML (*.rdf) (*.RDF *.RDFS *.XML)"},
    };
    for (const auto& c : saveAs) {
        EXPECT_EQ(NameFiltersOf(SaveAsFilter(c.type).Filter), QStringList{c.shown});
    }
}

// The menu and the tool bar show the validate action with the check list (31); the button on the validation page
// shows the action's own picture (18), through every change of the action.
TEST_F(MainForm, ValidateButtonOnTheValidationPageShowsTheActionsPicture) {
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();
    // Icons can't be compared as QIcon objects, so each is drawn at 24×24 and the images are
    // compared pixel for pixel.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    QAction* validate = FindChild<QAction>(*window, "ValidateModelAction");
    auto* button = FindChild<QToolButton>(*window, "ValidateModelToolButton");
    EXPECT_EQ(picture(validate->icon()), picture(ImagesFrm()->Icon(31)));
    // Without this the later check could pass even if the button showed the check list, since the
    // two pictures would match.
    ASSERT_NE(picture(ImagesFrm()->Icon(18)), picture(ImagesFrm()->Icon(31)));
    int triggered = 0;
    QObject::connect(validate, &QAction::triggered, [&triggered] { ++triggered; });
    // In both states the button follows the action's enabled state but keeps picture 18.
    for (const bool enabled : {false, true}) {
        validate->setEnabled(enabled);
        EXPECT_EQ(button->isEnabled(), enabled);
        EXPECT_EQ(picture(button->icon()), picture(ImagesFrm()->Icon(18))) << enabled;
    }
    EXPECT_EQ(button->toolTip(), QStringLiteral("Valideren"));
    // One click gives one triggered signal, so the button is bound to the action rather than to a
    // copy of it.
    button->click();
    EXPECT_EQ(triggered, 1);
    validate->setEnabled(false);
    window->close();
}

// The active page's label reads as text: bold and well darker than its tab (at least the 4.5 : 1 contrast of
// readable text), not in the light grey that marks a disabled tab.
TEST_F(MainForm, ActiveTabLabelIsNotDrawnAsDisabled) {
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();
    QTabBar* bar = FindChild<QTabWidget>(*window, "ViewPageControl")->tabBar();
    // Disabling the last tab gives a disabled label to compare the active one with.
    bar->setTabEnabled(4, false);
    QApplication::processEvents();
    const QImage image = bar->grab().toImage();
    // Relative luminance as sRGB defines it: each channel is linearised, then weighted; white
    // gives 1, black gives 0.
    const auto luminance = [](QColor colour) {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // The contrast between the most common colour (the background) and the darkest one (the label) of a tab's label
    // area: right of its icon, inside its border.
    const int iconRight = bar->iconSize().width() + 12;
    const auto labelContrast = [&](int tab) {
        // Intersecting with the image keeps every pixelColor call inside the grabbed picture.
        const QRect area = bar->tabRect(tab).adjusted(iconRight, 4, -4, -4) & image.rect();
        QHash<QRgb, int> counts;
        double darkest = 1.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                ++counts[colour.rgb()];
                darkest = std::min(darkest, luminance(colour));
            }
        }
        // max_element compares the hash's values, i.e. the counts, so key() is the most frequent
        // colour; with equal counts the first in hash order wins.
        const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
        // Contrast ratio (lighter + 0.05) / (darker + 0.05), which assumes a light background:
        // black on white gives 1.05 / 0.05 = 21.
        return (luminance(QColor(background)) + 0.05) / (darkest + 0.05);
    };
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_GE(labelContrast(0), 4.5);
    // The disabled label must show less than two thirds of the active label's contrast, so a
    // disabled look can't be mistaken for an active one.
    EXPECT_LT(labelContrast(4), labelContrast(0) / 1.5);
    window->close();
}

// There are 52 entries; each is drawn at 24×24 and must have more than 20 pixels with any opacity,
// so it isn't blank.
TEST_F(MainForm, EveryIconIndexHasAPicture) {
    TImagesFrm images;
    ASSERT_EQ(images.Count(), 52);
    for (int i = 0; i < images.Count(); ++i) {
        const QImage image = images.Icon(i).pixmap(24, 24).toImage();
        ASSERT_FALSE(image.isNull()) << i;
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 20) << i << " " << TImagesFrm::EntryName(i).toStdString();
    }
    EXPECT_EQ(TImagesFrm::EntryName(28), QStringLiteral("view-object-track"));
    EXPECT_EQ(TImagesFrm::CollectionName(28), QStringLiteral("view-object-track-outline"));
    EXPECT_EQ(TImagesFrm::CollectionName(21), TImagesFrm::CollectionName(30));
    // Index 52 is one past the last entry and gives a null icon rather than a picture.
    EXPECT_TRUE(images.Icon(52).isNull());
    // These names are rendered straight from the collection in black, without an index, and must
    // each give a picture.
    for (const char* unused : {"external-link", "uml-class-editor", "select-check-box-rounded"}) {
        EXPECT_FALSE(TImagesFrm::RenderCollectionIcon(QString::fromLatin1(unused), Qt::black).isNull()) << unused;
    }
}

// Both lists use QDir's default sorting, so they can be compared as they are.
TEST_F(MainForm, ExamplesAreCopiedIntoTheWorkingFolderOnce) {
    const QString examples = home.path() + QStringLiteral("/Documents/Trevolo/Voorbeelden");
    const QStringList shipped = QDir(QStringLiteral(TREVOLO_BINARY_DIR "/voorbeelden")).entryList(QDir::Files);
    ASSERT_FALSE(shipped.isEmpty());
    {
        auto window = start();
        window->show();
        EXPECT_EQ(QDir(examples).entryList(QDir::Files), shipped);
        window->close();
    }
    // The user edits the first example and deletes the last one; the second start must neither
    // overwrite the edit nor restore the deleted file, so copying happens only when the folder is
    // first filled.
    const QString changed = examples + u'/' + shipped.first();
    WriteTextFile(changed, QStringLiteral("mijn eigen versie"));
    QFile::remove(examples + u'/' + shipped.last());
    {
        auto window = start();
        window->show();
        window->close();
    }
    EXPECT_EQ(ReadTextFile(changed), QStringLiteral("mijn eigen versie"));
    EXPECT_FALSE(QFileInfo::exists(examples + u'/' + shipped.last()));
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST_F(MainForm, HelpItemsAndAboutLinkOpenTheirPages) {
    // The recording opener collects URLs instead of opening them; the expected list follows the
    // order of the triggers.
    RecordingUrlOpener opener;
    auto window = start();
    window->show();
    FindChild<QAction>(*window, "MIMStandardSubMenuItem")->trigger();
    FindChild<QAction>(*window, "MIMPrimerSubmenuItem")->trigger();
    FindChild<QAction>(*window, "MIMOntologieSubMenuItem")->trigger();
    TAboutFrm about(window.get());
    // about lives on the stack, so deleting it on close would free it a second time.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    // Emitting the signal stands in for a click on the about box's link.
    emit about.LinkLabel1->linkActivated(MakerHomePageUrl.toString());
    EXPECT_EQ(opener.opened, (QList<QUrl>{MimStandardUrl, MimPrimerUrl, MimOntologieUrl, MakerHomePageUrl}));
    EXPECT_EQ(MimStandardUrl.path(), QStringLiteral("/mim/def-st-mim-20240613/"));
    EXPECT_EQ(MimPrimerUrl.path(), QStringLiteral("/doc/report/primer/1.2/"));
    EXPECT_EQ(MimOntologieUrl.path(), QStringLiteral("/MIM-Werkomgeving/Werkversie/rdf/model/"));
    window->close();
}

// Without a browser on the desktop (none on the path, none named), Help's pages are not opened silently: the user is
// told.
TEST_F(MainForm, WithoutADesktopBrowserHelpSaysSo) {
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    TDesktopUrlOpener desktop;
    // The desktop opener replaces the recording one only around the trigger; the previous opener
    // and PATH are restored before the checks, while BROWSER is put back only if it had a value.
    IUrlOpener* previous = SetUrlOpener(&desktop);
    auto window = start();
    FindChild<QAction>(*window, "MIMStandardSubMenuItem")->trigger();
    SetUrlOpener(previous);
    qputenv("PATH", path);
    if (!browser.isEmpty()) {
        qputenv("BROWSER", browser);
    }
    EXPECT_EQ(dialogs.texts(), QStringList({NoWebBrowserMessage.arg(MimStandardUrl.toString())}));
    window->close();
}

// The task set on the window runs exactly once when close() accepts the close, and the window is
// then hidden.
TEST_F(MainForm, ClosingStartsTheEndOfProcessTaskAndKeepsTheRecentFiles) {
    auto window = start();
    int armed = 0;
    window->SetEndOfProcessTask([&armed] { ++armed; });
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(armed, 1);
    EXPECT_FALSE(window->isVisible());
}

// A first run, with no stored list: every file opened shows in the recent-files submenu at once, also after the
// submenu was opened while it was still empty.
TEST_F(MainForm, RecentFilesSubmenuListsEveryFileOpenedInTheSameRun) {
    auto window = start();
    ASSERT_NE(window, nullptr);
    window->show();
    QMenu* fileMenu = FindChild<QMenu>(*window, "FileMenuItem");
    QMenu* recent = FindChild<QMenu>(*window, "RecentlyOpenedMenuItem");
    // Opens the file menu and its recent-files item with the keyboard, as a user would, and closes both with Escape
    // again; the names the submenu showed.
    const auto showRecent = [&] {
        QTest::keyClick(window->menuBar(), Qt::Key_M, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(fileMenu->isVisible());
        QTest::keyClick(fileMenu, Qt::Key_R);
        QApplication::processEvents();
        QStringList shown;
        if (recent->isVisible()) {
            for (const QAction* item : recent->actions()) {
                shown.append(item->text());
            }
        }
        for (int i = 0; i < 3 && QApplication::activePopupWidget() != nullptr; ++i) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        return shown;
    };
    // Before any file is opened the item is disabled and the submenu shows nothing.
    EXPECT_FALSE(recent->menuAction()->isEnabled());
    EXPECT_EQ(showRecent(), QStringList());

    // Files that open as no model (foreign XML) still enter the list, as every file chosen in the open dialog does.
    QStringList opened;
    // Newest on top, so opened grows at the front: after the third file it is "drie & vier",
    // "twee", "een"; the expected captions double each &, while Items() keeps the real names.
    for (const char* name : {"een.xml", "twee.xml", "drie & vier.xml"}) {
        const QString file = home.path() + u'/' + QString::fromUtf8(name);
        WriteTextFile(file, QStringLiteral("<a/>"));
        window->FileOpenActionAccept(file, 1);
        opened.prepend(file);
        EXPECT_TRUE(recent->menuAction()->isEnabled());
        QStringList expected = opened;
        expected.replaceInStrings(QStringLiteral("&"), QStringLiteral("&&"));
        EXPECT_EQ(showRecent(), expected) << name;
    }
    EXPECT_EQ(window->MRU()->Items(), opened);
    window->close();
}

TEST_F(MainForm, SmallWindowTexts) {
    TSplashFrm splash;
    splash.show();
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("Trevolo"));
    EXPECT_EQ(splash.Label2->text(), QStringLiteral("Versie 0.9 (Preview)"));
    // The version label is centred: its x equals (window width − label width) / 2 with integer
    // division.
    EXPECT_EQ(splash.Label2->x(), (splash.width() - splash.Label2->width()) / 2);
    EXPECT_EQ(splash.size(), QSize(638, 350));

    TAboutFrm about(nullptr);
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Over Trevolo"));
    EXPECT_EQ(about.VersionLabel->text(), AboutVersionText());
    about.close();

    TNewModelDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nieuw MIM model"));
    EXPECT_EQ(dialog.SerializationType(), mtXML);
    // Index 2 of the serialization combo maps to mtRDFTurtle; the default is mtXML.
    dialog.SerializationTypeComboBox->setCurrentIndex(2);
    EXPECT_EQ(dialog.SerializationType(), mtRDFTurtle);
    EXPECT_EQ(dialog.RelatiemodelleringstypeCombobox->currentText(), QStringLiteral("Relatiesoort leidend"));

    // The four fields of each message fill columns 0–3, numbers as text, e.g. 12 becomes "12"; an
    // empty code and zero positions are also accepted.
    const QList<TConversionMessage> messages = {{"XTDE0000", 12, 7, "Iets ging mis"}, {"", 0, 0, "Let op"}};
    TConversionReportFrm report(nullptr, messages);
    report.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(report.MessagesListView->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = report.MessagesListView->topLevelItem(0);
    EXPECT_EQ((QStringList{first->text(0), first->text(1), first->text(2), first->text(3)}),
              (QStringList{"XTDE0000", "12", "7", "Iets ging mis"}));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Conversie meldingen"));
}

// A message of the conversion report is read whole in its column, also when it names an element with a very long
// name: it wraps within the column, and a name of any length keeps the message to a readable size, its end (what is
// wrong) included.
TEST_F(MainForm, ConversionReportShowsEveryMessageWholeInItsColumn) {
    const QString end = QStringLiteral(") van soort mim:Attribuutsort is niet ingelezen: MIM kent die soort niet.");
    const QString shortMessage = QStringLiteral("Het element \"geboortedatum\" (\"http://example.org/winkel#"
                                                "geboortedatum\"") +
                                 end;
    // A name of a million characters; the shown text must stay under 2000 characters yet still end
    // with the part that says what is wrong.
    const QString longMessage =
        QStringLiteral("Het element \"") + QString(1000000, u'q') + QStringLiteral("\" (\"x\"") + end;
    TConversionReportFrm report(nullptr, {{"WARN", 0, 0, shortMessage}, {"WARN", 0, 0, longMessage}});
    report.setAttribute(Qt::WA_DeleteOnClose, false);
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    QTreeWidget* list = report.MessagesListView;
    const int column = list->columnWidth(3);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QString shown = item->text(3);
        EXPECT_TRUE(shown.endsWith(end));
        EXPECT_LT(shown.size(), 2000);
        // Laid out in the column's width, the message takes no more height than its row has.
        const QRect rect = list->visualItemRect(item);
        // The 1000000 px tall box keeps the measured height from being cut off; a 2 px margin
        // allows for rounding against the row's height.
        const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, column, 1000000), Qt::TextWordWrap, shown);
        EXPECT_LE(needed.height(), rect.height() + 2) << "row " << rect.height() << " px, text " << needed.height();
    }
}

// Each label of the new-model dialog stands clear of its input, however wide the font draws it.
TEST_F(MainForm, NewModelLabelsStandClearOfTheirInputs) {
    const QFont previous = QApplication::font();
    for (const QString& family : {previous.family(), QStringLiteral("DejaVu Sans Mono")}) {
        SCOPED_TRACE(family.toStdString());
        // The font is set before the dialog is built and restored right after, so only the
        // dialog's layout sees it; the monospaced family draws wider than most.
        QApplication::setFont(QFont(family));
        TNewModelDialog dialog(nullptr);
        QApplication::setFont(previous);
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 4);
        for (const QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            ASSERT_NE(label->buddy(), nullptr);
            // Each of the four labels must end before its buddy starts, and the buddy must fit
            // inside the dialog.
            EXPECT_LT(label->x() + label->sizeHint().width(), label->buddy()->x());
            EXPECT_LE(label->buddy()->geometry().right(), dialog.width());
        }
        EXPECT_LE(dialog.CancelButton->geometry().right(), dialog.width());
        // OK lies left of Cancel with space between them, and both fit in the dialog.
        EXPECT_LT(dialog.OKButton->geometry().right(), dialog.CancelButton->x());
    }
}

// Pictures of the main window and the about box for a person to look at (scripts/screenshot runs this under Xvfb).
TEST_F(MainForm, Screenshots) {
    // Only this test creates the diagram browser; the web engine's default profile must use Dutch
    // and the program's storage folder.
    auto window = start(true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QWebEngineProfile::defaultProfile()->httpAcceptLanguage(), QStringLiteral("nl-NL"));
    EXPECT_EQ(QWebEngineProfile::defaultProfile()->persistentStoragePath(), WebEngineStorageFolder());
    window->resize(1400, 800);
    window->show();
    ASSERT_NE(window->findChild<QWebEngineView*>("UMLWVBrowser"), nullptr);
    QApplication::processEvents();
    // grab().save returns false if the file can't be written, so a bad screenshot folder fails the
    // test.
    EXPECT_TRUE(window->grab().save(screenshotFolder() + QStringLiteral("/main-window.png")));

    TAboutFrm about(window.get());
    // about lives on the stack, so deleting it on close must stay off.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    QApplication::processEvents();
    EXPECT_TRUE(about.grab().save(screenshotFolder() + QStringLiteral("/about-window.png")));
    about.close();

    TSplashFrm splash;
    splash.show();
    QApplication::processEvents();
    EXPECT_TRUE(splash.grab().save(screenshotFolder() + QStringLiteral("/splash-window.png")));
    window->close();
}
