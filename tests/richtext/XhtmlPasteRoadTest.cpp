// A paste from a word processor into the rich-text editor of the main window, on the example model: the editor takes
// the text's breaks as new lines, and the model saves and opens again with them.

#include "Application.h"
#include "GridTestSupport.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelTreeFrame.h"
#include "RecordingDialogs.h"
#include "RichTextSupport.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "XhtmlEditFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

using namespace trevolo;
using namespace trevolo::test;

// Text pasted from a word processor holds a vertical tab for a line break and a form feed for a page break, which no
// model file can hold. In the rich-text editor each becomes a new line; the model saves and opens again with them.
TEST(XhtmlPasteRoad, TextPastedFromAWordProcessorIsSavedAndOpenedAgain) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TemporaryHome home;
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    ResetResourceState();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    const QString path = dir.filePath(QStringLiteral("fietsenstalling.xml"));
    ASSERT_TRUE(QFile::copy(SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    std::unique_ptr<TMainForm> window = StartMainWindow();
    window->OpenModel(path, mtXML);
    const QString fietsPath = QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']");
    const DomNode fiets = window->ModelDoc().selectSingleNode(fietsPath);
    ASSERT_FALSE(fiets.isNull());
    auto& tree = *FindChild<TModelTreeFram>(*window, QStringLiteral("ModelTree"));
    auto& grid = *FindChild<TMetadataGrid>(*window, QStringLiteral("MetadataGrid"));
    tree.SelectElement(fiets, false);
    Settle();
    const int row = RowOf(grid, QStringLiteral("Definitie"));
    ASSERT_GE(row, 0);
    grid.MetadataTree->selectionModel()->setCurrentIndex(
        grid.GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Settle();
    auto* edit = qobject_cast<TXhtmlEdit*>(grid.ActiveEdit());
    ASSERT_NE(edit, nullptr);

    QString shown;
    WhenDialogOpens([&](QDialog& opened) {
        auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
        EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
        EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
        script(dialog, QStringLiteral("quill.setSelection(quill.getLength() - 1, 0); true"));
        QGuiApplication::clipboard()->setText(QStringLiteral(" Zie ook:\vstadsfiets\fbakfiets"));
        dialog.Browser()->page()->triggerAction(QWebEnginePage::Paste);
        EXPECT_TRUE(waitUntil(
            [&] { return script(dialog, QStringLiteral("quill.getText()")).toString().contains(u"bakfiets"); }));
        shown = script(dialog, QStringLiteral("quill.getText()")).toString();
        dialog.OKButton->click();
        // A text the dialog could not take leaves it open: it is left with "Annuleren".
        waitUntil([&] { return !dialog.isVisible() || !dialogs.entries.isEmpty(); });
        if (dialog.isVisible()) {
            dialog.CancelButton->click();
        }
    });
    edit->ButtonClick();
    const QString lines =
        QStringLiteral("Een tweewieler die met trappers wordt voortbewogen. Zie ook:\nstadsfiets\nbakfiets\n");
    EXPECT_EQ(shown, lines);
    ASSERT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    const QString meaning = QStringLiteral("<body><p>Een tweewieler die met trappers wordt voortbewogen. Zie "
                                           "ook:</p><p>stadsfiets</p><p>bakfiets</p></body>");
    EXPECT_EQ(BodyMeaning(fiets.selectSingleNode(QStringLiteral("mim:definitie"))), meaning);

    FindChild<QAction>(*window, QStringLiteral("FileSaveAction"))->trigger();
    Settle();
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(window->IsModelChanged());
    dialogs.answers = {true, true, true};
    ASSERT_TRUE(window->CloseModel());
    window->OpenModel(path, mtXML);
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(BodyMeaning(window->ModelDoc().selectSingleNode(fietsPath + QStringLiteral("/mim:definitie"))), meaning);
    dialogs.answers = {true, true, true};
    window->CloseModel();
    window.reset();
    ResetResourceState();
}
