// The "Rich Text Editor" opened from a row of the grid in the main window on the real Fietsenwinkel model: it takes
// typed text at once, and while it is open the rest of the window waits for it. Input goes the way a user's does,
// through the window system, so a window that a dialog blocks does not get it.

#include "Application.h"
#include "GridTestSupport.h"
#include "GuiTestSupport.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelTreeFrame.h"
#include "RecordingDialogs.h"
#include "RichTextSupport.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "XhtmlContent.h"
#include "XhtmlEditFrame.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// The browser profile takes its storage folder from the first main window of the process: one window for the run.
class XhtmlEditWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source = RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml"));
        if (!QFileInfo::exists(source)) {
            return;
        }
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        home = new TemporaryHome;
        dir = new QTemporaryDir;
        ResetResourceState();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->path() + QStringLiteral("/.config"));
        const QString path = dir->filePath(QStringLiteral("Fietsenwinkel.xml"));
        ASSERT_TRUE(QFile::copy(source, path));
        window = StartMainWindow().release();
        window->OpenModel(path, mtXML);
    }
    static void TearDownTestSuite() {
        if (window != nullptr) {
            RecordingDialogs dialogs;
            dialogs.answers = {false, false, false};
            window->CloseModel();
            delete window;
            window = nullptr;
        }
        ResetResourceState();
        delete dir;
        delete home;
    }
    void SetUp() override {
        SKIP_WITHOUT_REAL_DATA(source);
        ASSERT_NE(window, nullptr);
    }

    TModelTreeFram& tree() const { return *FindChild<TModelTreeFram>(*window, QStringLiteral("ModelTree")); }
    TMetadataGrid& grid() const { return *FindChild<TMetadataGrid>(*window, QStringLiteral("MetadataGrid")); }

    // The element's definition row, its editor open.
    TXhtmlEdit* openDefinitie(const DomNode& element) {
        tree().SelectElement(element, false);
        Settle();
        const int row = RowOf(grid(), QStringLiteral("Definitie"));
        EXPECT_GE(row, 0);
        grid().MetadataTree->selectionModel()->setCurrentIndex(
            grid().GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
        return qobject_cast<TXhtmlEdit*>(grid().ActiveEdit());
    }
    DomNode objecttype(const QString& name) const {
        return window->ModelDoc().selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = '%1']").arg(name));
    }
    // Alt+Down in the row editor, as the user opens the dialog; offscreen, a closed dialog gives no window the focus.
    static void openDialog(TXhtmlEdit* edit) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        edit->SetFocusToEdit();
        QTest::keyClick(edit->JvComboEdit, Qt::Key_Down, Qt::AltModifier);
    }
    // A click where a user would click: through the window system, into the main window at the widget's point.
    static void click(QWidget* widget, const QPoint& at) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    }

    static inline QString source;
    static inline TemporaryHome* home = nullptr;
    static inline QTemporaryDir* dir = nullptr;
    static inline TMainForm* window = nullptr;
    RecordingDialogs dialogs;
};

TEST_F(XhtmlEditWindow, TheEditorTakesTypedTextWithoutAClickAndEnterStaysInTheText) {
    const DomNode winkel = objecttype(QStringLiteral("Winkel"));
    ASSERT_FALSE(winkel.isNull());
    TXhtmlEdit* edit = openDefinitie(winkel);
    ASSERT_NE(edit, nullptr);
    const QString before = winkel.selectSingleNode(QStringLiteral("mim:definitie")).xml();
    QString text;
    bool stillOpenAfterEnter = false;
    WhenDialogOpens([&](QDialog& opened) {
        auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
        EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
        EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
        QTest::keyClick(dialog.windowHandle(), 'X', Qt::ShiftModifier);
        QTest::keyClick(dialog.windowHandle(), 'y');
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
        waitUntil([&] { return script(dialog, QStringLiteral("quill.getText()")).toString().startsWith("Xy\n"); });
        stillOpenAfterEnter = dialog.isVisible();
        text = script(dialog, QStringLiteral("quill.getText()")).toString();
        dialog.reject();
    });
    openDialog(edit);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Xy\n"))) << text.toStdString();
    EXPECT_TRUE(stillOpenAfterEnter) << "Enter pressed OK";
    EXPECT_EQ(winkel.selectSingleNode(QStringLiteral("mim:definitie")).xml(), before);
}

TEST_F(XhtmlEditWindow, TheWindowWaitsWhileTheEditorIsOpen) {
    const DomNode winkel = objecttype(QStringLiteral("Winkel"));
    const DomNode fiets = objecttype(QStringLiteral("Fiets"));
    ASSERT_FALSE(winkel.isNull());
    ASSERT_FALSE(fiets.isNull());
    TXhtmlEdit* edit = openDefinitie(winkel);
    ASSERT_NE(edit, nullptr);
    tree().SelectElement(fiets, false);
    Settle();
    auto* treeView = FindChild<QTreeView>(tree(), QString());
    ASSERT_NE(treeView, nullptr);
    const QRect fietsRow = treeView->visualRect(treeView->currentIndex());
    tree().SelectElement(winkel, false);
    Settle();
    edit = openDefinitie(winkel);
    ASSERT_NE(edit, nullptr);

    bool stayed = false;
    bool outlived = false;
    WhenDialogOpens([&](QDialog& opened) {
        QPointer<QDialog> dialog(&opened);
        auto* rich = static_cast<TXhtmlEditDialog*>(&opened);
        EXPECT_TRUE(waitUntil([&] { return rich->IsContentPosted(); }));
        // A click on another element in the tree, and the window's close box.
        click(treeView->viewport(), fietsRow.center());
        Settle();
        window->close();
        Settle();
        stayed = !dialog.isNull() && dialog->isVisible() && grid().ModelElement() == winkel && window->isVisible();
        // Another part of the program shows another element meanwhile: the row under the dialog goes, the dialog
        // stays.
        tree().SelectElement(fiets, false);
        Settle();
        outlived = !dialog.isNull() && dialog->isVisible();
        if (!dialog.isNull()) {
            dialog->reject();
        }
    });
    openDialog(edit);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(outlived);
    Settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(grid().ModelElement(), fiets);
}

// Keys typed right after Alt+Down, all of them queued before the first is handled: the window system sends them to
// the window under the editor until the editor is active, and to the editor from then on. Each lands in the text, in
// order, at the start where the editor puts its cursor, however long the page takes to load.
TEST_F(XhtmlEditWindow, KeysTypedAtOnceLandInTheTextInOrder) {
    const DomNode winkel = objecttype(QStringLiteral("Winkel"));
    ASSERT_FALSE(winkel.isNull());
    const DomNode definitie = winkel.selectSingleNode(QStringLiteral("mim:definitie"));
    ASSERT_FALSE(definitie.isNull());
    const struct {
        const char* name;
        const char* content; // xhtml:body content of the definition; empty: none
        bool toTheEditor;    // where the keys go: the editor once shown, or the window under it
        const char* typed;
        const char* stored;
    } cases[] = {
        {"empty, to the window", "", false, "NIEUW tekst", "NIEUW tekst"},
        {"filled, to the window", "<xhtml:p>Bestaande tekst.</xhtml:p>", false, "NIEUW ", "NIEUW Bestaande tekst."},
        {"empty, to the editor", "", true, "NIEUW tekst", "NIEUW tekst"},
        {"filled, to the editor", "<xhtml:p>Bestaande tekst.</xhtml:p>", true, "NIEUW ", "NIEUW Bestaande tekst."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.content != '\0') {
            SetXhtml(definitie, QString::fromUtf8(c.content));
        } else {
            ReplaceContent(definitie, {});
        }
        TXhtmlEdit* edit = openDefinitie(winkel);
        ASSERT_NE(edit, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        edit->SetFocusToEdit();
        const QString typed = QString::fromUtf8(c.typed);
        const QString stored = QString::fromUtf8(c.stored);

        QString shown;
        WhenDialogOpens([&](QDialog& opened) {
            auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
            EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
            waitUntil([&] { return script(dialog, QStringLiteral("quill.getText()")).toString() == stored + u'\n'; });
            shown = script(dialog, QStringLiteral("quill.getText()")).toString();
            dialog.OKButton->click();
        });
        QueuedInput input(*window);
        input.key(Qt::Key_Down, Qt::AltModifier);
        if (c.toTheEditor) {
            WhenEditorShown([typed](TXhtmlEditDialog& dialog) { QueuedInput(dialog).text(typed); });
        } else {
            input.text(typed);
        }
        ASSERT_TRUE(waitUntil([&] { return !shown.isNull(); }));
        Settle();
        EXPECT_EQ(shown, stored + u'\n');
        EXPECT_EQ(XhtmlPlainText(definitie), stored);
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
}

// While the editor is open, whatever would let go of the model asks nothing and changes nothing: a recent file, the
// open that follows the file dialog, a new model, closing the model or the window. The model and the element the
// editor edits stay, and OK then stores what was typed. (The window's keys and menus: XhtmlEditXTest, on a real X
// server.)
TEST_F(XhtmlEditWindow, WhileTheEditorIsOpenTheModelIsNotLetGo) {
    const DomNode winkel = objecttype(QStringLiteral("Winkel"));
    ASSERT_FALSE(winkel.isNull());
    const DomNode definitie = winkel.selectSingleNode(QStringLiteral("mim:definitie"));
    SetXhtml(definitie, QStringLiteral("<xhtml:p>Bestaande tekst.</xhtml:p>"));
    TXhtmlEdit* edit = openDefinitie(winkel);
    ASSERT_NE(edit, nullptr);
    const QString other = dir->filePath(QStringLiteral("Ander.xml"));
    QFile::remove(other);
    ASSERT_TRUE(QFile::copy(RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel-relatiesoort.xml")), other));
    const DomDocument model = window->ModelDoc();
    const QString fileName = window->FileName();
    // Any question about letting go of the model would be answered yes.
    dialogs.answers = QList<bool>(8, true);

    bool stayed = false;
    WhenDialogOpens([&](QDialog& opened) {
        auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
        EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
        QTest::keyClick(dialog.windowHandle(), 'N', Qt::ShiftModifier);
        QTest::keyClick(dialog.windowHandle(), 'u');
        QTest::keyClick(dialog.windowHandle(), ' ');
        EXPECT_TRUE(waitUntil([&] {
            return script(dialog, QStringLiteral("quill.getText()")).toString().startsWith(QStringLiteral("Nu B"));
        }));

        window->MRUItemClick(other);
        window->FileOpenActionAccept(other, 0);
        FindChild<QAction>(*window, QStringLiteral("FileNewAction"))->trigger();
        EXPECT_FALSE(window->CloseModel());
        FindChild<QAction>(*window, QStringLiteral("FileExitAction"))->trigger();
        Settle();
        stayed =
            dialog.isVisible() && window->isVisible() && window->ModelDoc() == model && window->FileName() == fileName;
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        dialog.OKButton->click();
    });
    openDialog(edit);
    Settle();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(window->ModelDoc(), model);
    EXPECT_TRUE(definitie.isSameOrDescendantOf(window->ModelDoc().documentElement()));
    EXPECT_EQ(XhtmlPlainText(definitie), QStringLiteral("Nu Bestaande tekst."));
    EXPECT_TRUE(window->IsModelChanged());

    // Should a road have got through, the next tests still find the model they expect.
    if (window->ModelDoc() != model) {
        dialogs.answers = QList<bool>(8, false);
        window->OpenModel(fileName, mtXML);
    }
}

} // namespace
