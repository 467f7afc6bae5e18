// The grid and its frames as a user works them: rows shown, a row's editor opened after the selection, the keys of
// the in-place editor, what the frames write, and how the "Validatie" column is drawn.

#include "MetadataGridFrame.h"
#include "BooleanEditFrame.h"
#include "ComboEditFrame.h"
#include "ComboStringEditFrame.h"
#include "Constants.h"
#include "GridFixtures.h"
#include "GridTestSupport.h"
#include "GuiTestSupport.h"
#include "KeuzeDatatypenEditFrame.h"
#include "KeuzeRefAttribuutsoortenEditFrame.h"
#include "KeuzeRelatiedoelenEditFrame.h"
#include "OwnXServer.h"
#include "RecordingDialogs.h"
#include "RefEditFrame.h"
#include "StringEditForm.h"
#include "StringEditFrame.h"
#include "Validators.h"
#include "XhtmlEditFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

struct Grid {
    Grid() {
        grid.resize(700, 1000);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.SetColumnWidths();
        QObject::connect(&grid, &TMetadataGrid::OnChange, &grid,
                         [this](TMetadataGrid*, const DomNode& element) { changes.append(element); });
    }
    ~Grid() { SetRegExSyntaxCheck(previousCheck); }

    void show(const DomNode& element) {
        grid.SetModelElement(element);
        Settle();
    }
    int row(const QString& title) const {
        const int found = RowOf(grid, title);
        EXPECT_GE(found, 0) << "no row " << title.toStdString();
        return found;
    }
    // What a click on the row does: it becomes current and selected; its editor opens once events ran.
    void select(int r) {
        grid.MetadataTree->selectionModel()->setCurrentIndex(
            grid.GridModel()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
    }
    int currentRow() const { return grid.MetadataTree->currentIndex().row(); }
    // A click on the cell: at its centre, or moved from there by `offset`.
    void click(QueuedInput& input, int r, int column, const QPoint& offset = {}) {
        QTableView* view = grid.MetadataTree;
        input.click(view->viewport(), view->visualRect(grid.GridModel()->index(r, column)).center() + offset);
    }
    QString text(int r) const { return grid.EditAt(r)->MetadataElement().text(); }
    // Every row's value, in row order.
    QStringList texts() const {
        QStringList all;
        for (int r = 0; r < grid.RowCount(); ++r) {
            all.append(text(r));
        }
        return all;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (focus() == nullptr) {
            // Offscreen, closing a dialog activates no window; a window manager would give the grid's back.
            grid.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        }
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
        Settle();
    }
    QString cell(int r, int column) const {
        return grid.GridModel()->data(grid.GridModel()->index(r, column)).toString();
    }
    // Pure red pixels drawn in a cell: the colour of a critical finding.
    int redPixels(int r, int column) {
        grid.MetadataTree->viewport()->repaint();
        const QImage image = grid.MetadataTree->viewport()->grab().toImage();
        const QRect rect = grid.MetadataTree->visualRect(grid.GridModel()->index(r, column));
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                count += image.pixel(x, y) == qRgb(255, 0, 0);
            }
        }
        return count;
    }

    // Any warning fails the test: the grid and its view must agree about the open editor.
    FailOnQtWarnings warnings;
    DomDocument doc = OpenGridModel();
    TMetadataGrid grid;
    DomNodeList changes;
    RecordingDialogs dialogs;
    TRegExSyntaxCheck previousCheck = SetRegExSyntaxCheck([](const QString&) {
        return TRegExCheckResult{true, {}, {}};
    });
};

} // namespace

TEST(MetadataGridFrame, EveryEditorValueGetsItsFrame) {
    struct Case {
        TMetadataEditorKind kind;
        std::function<bool(TBaseMetadataEdit*)> is;
    } cases[] = {
        {TMetadataEditorKind::String,
         [](TBaseMetadataEdit* e) {
             return qobject_cast<TStringEdit*>(e) && !qobject_cast<TStringEdit*>(e)->IsReadOnly();
         }},
        {TMetadataEditorKind::NonEdit,
         [](TBaseMetadataEdit* e) {
             return qobject_cast<TStringEdit*>(e) && qobject_cast<TStringEdit*>(e)->IsReadOnly();
         }},
        {TMetadataEditorKind::Xhtml, [](TBaseMetadataEdit* e) { return qobject_cast<TXhtmlEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::Combo, [](TBaseMetadataEdit* e) { return qobject_cast<TComboEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::ComboString,
         [](TBaseMetadataEdit* e) { return qobject_cast<TComboStringEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::Boolean, [](TBaseMetadataEdit* e) { return qobject_cast<TBooleanEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::Ref, [](TBaseMetadataEdit* e) { return qobject_cast<TRefEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::KeuzeRelatiedoelen,
         [](TBaseMetadataEdit* e) { return qobject_cast<TKeuzeRelatiedoelenEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::KeuzeDatatypen,
         [](TBaseMetadataEdit* e) { return qobject_cast<TKeuzeDatatypenEdit*>(e) != nullptr; }},
        {TMetadataEditorKind::KeuzeRefAttribuutsoorten,
         [](TBaseMetadataEdit* e) { return qobject_cast<TKeuzeRefAttribuutsoortenEdit*>(e) != nullptr; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TBaseMetadataEdit> edit(CreateMetadataEdit(c.kind));
        EXPECT_TRUE(c.is(edit.get())) << int(c.kind);
        EXPECT_EQ(edit->Text(), QString()) << "unbound";
    }
}

TEST(MetadataGridFrame, ShowsTheRowsAndOpensARowsEditorAfterTheSelection) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    ASSERT_EQ(g.grid.RowCount(), MetadataElements(persoon).size());
    EXPECT_EQ(g.grid.ModelElement(), persoon);
    for (int r = 0; r < g.grid.RowCount(); ++r) {
        EXPECT_EQ(g.grid.EditAt(r)->MetadataElement(), MetadataElements(persoon)[r]);
        EXPECT_FALSE(g.grid.EditAt(r)->isVisible());
        EXPECT_EQ(g.cell(r, TMetadataGridModel::ColWaarde), g.grid.EditAt(r)->Text());
    }
    EXPECT_EQ(g.grid.ActiveEdit(), nullptr);
    // A value of several lines is drawn on one.
    EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(g.grid.MetadataTree->itemDelegate())
                  ->displayText(QStringLiteral("\n  Een\n  twee "), QLocale()),
              QStringLiteral("Een twee"));

    const int naam = g.row("Naam");
    g.grid.MetadataTree->selectionModel()->setCurrentIndex(
        g.grid.GridModel()->index(naam, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Open as soon as the selection has been handled, before any other event runs: a key already on its way
    // finds it.
    TBaseMetadataEdit* edit = g.grid.EditAt(naam);
    EXPECT_EQ(g.grid.ActiveEdit(), edit);
    EXPECT_EQ(g.focus(), edit->InputControl());
    Settle();
    ASSERT_EQ(g.grid.ActiveEdit(), edit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->geometry(),
              g.grid.MetadataTree->visualRect(g.grid.GridModel()->index(naam, TMetadataGridModel::ColWaarde)));
    EXPECT_EQ(g.focus(), edit->InputControl());

    // A wrapper or nothing empties the grid; the frames go with their rows.
    QPointer<TBaseMetadataEdit> shown = edit;
    g.grid.SetModelElement(DomNode());
    EXPECT_EQ(g.grid.RowCount(), 0);
    EXPECT_EQ(g.grid.GridModel()->rowCount(), 0);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(g.grid.ActiveEdit(), nullptr);
    g.show(g.doc.selectSingleNode(QStringLiteral("//mim:objecttypen")));
    EXPECT_EQ(g.grid.RowCount(), 0);
}

TEST(MetadataGridFrame, ClearingTheGridWithAnOpenEditorHidesItFirst) {
    Grid g;
    g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
    g.select(g.row("Naam"));
    QPointer<TBaseMetadataEdit> edit = g.grid.ActiveEdit();
    ASSERT_FALSE(edit.isNull());
    bool hiddenBeforeFreed = false;
    QObject::connect(edit.data(), &QObject::destroyed, [&] { hiddenBeforeFreed = !edit->isVisible(); });
    g.grid.ClearGrid();
    EXPECT_TRUE(edit.isNull());
    EXPECT_TRUE(hiddenBeforeFreed);
    EXPECT_EQ(g.grid.ModelElement(), Named(g.doc, "mim:Objecttype", "Persoon")) << "the element stays";
    // The view holds no editor any more: a new row can be edited.
    g.show(Named(g.doc, "mim:Objecttype", "Adres"));
    g.select(g.row("Naam"));
    EXPECT_NE(g.grid.ActiveEdit(), nullptr);
}

TEST(MetadataGridFrame, ShowingTheSameElementAgainRebuildsItsRows) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    QPointer<TBaseMetadataEdit> first = g.grid.EditAt(g.row("Naam"));
    persoon.selectSingleNode(QStringLiteral("mim:naam")).setText(QStringLiteral("Mens"));
    g.show(persoon);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(g.grid.EditAt(g.row("Naam"))->Text(), QStringLiteral("Mens"));
}

// The keys of an open row editor: Enter and Esc close it, Up and Down move to the neighbouring row unless a
// modifier is held or a drop-down list is open, Ctrl+F1 asks for help.
TEST(MetadataGridFrame, KeysOfTheRowEditor) {
    struct Case {
        const char* name;
        const char* rowTitle;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool dropDown;   // the row's list is open when the key comes
        int rowDelta;    // where the current row is afterwards
        bool editorOpen; // an editor is open afterwards (then the current row's)
    } cases[] = {
        {"Enter closes", "Naam", Qt::Key_Return, Qt::NoModifier, false, 0, false},
        {"Enter on the keypad closes", "Naam", Qt::Key_Enter, Qt::KeypadModifier, false, 0, false},
        {"Esc closes", "Naam", Qt::Key_Escape, Qt::NoModifier, false, 0, false},
        {"Down in a text box goes to the next row", "Naam", Qt::Key_Down, Qt::NoModifier, false, 1, true},
        {"Up in a text box goes to the previous row", "Naam", Qt::Key_Up, Qt::NoModifier, false, -1, true},
        {"Down on the keypad", "Naam", Qt::Key_Down, Qt::KeypadModifier, false, 1, true},
        {"Shift+Down stays", "Naam", Qt::Key_Down, Qt::ShiftModifier, false, 0, true},
        {"Ctrl+Up stays", "Naam", Qt::Key_Up, Qt::ControlModifier, false, 0, true},
        {"Alt+Up stays", "Naam", Qt::Key_Up, Qt::AltModifier, false, 0, true},
        {"Down in a closed list goes to the next row", "Indicatie abstract object", Qt::Key_Down, Qt::NoModifier, false,
         1, true},
        {"Up in a closed list goes to the previous row", "Indicatie abstract object", Qt::Key_Up, Qt::NoModifier, false,
         -1, true},
        {"Down in an open list stays in the list", "Indicatie abstract object", Qt::Key_Down, Qt::NoModifier, true, 0,
         true},
        {"Down in an open choice list stays", "Keuzen tussen attribuutsoorten", Qt::Key_Down, Qt::NoModifier, true, 0,
         true},
        {"Up in a closed choice list goes on", "Keuzen tussen attribuutsoorten", Qt::Key_Up, Qt::NoModifier, false, -1,
         true},
        {"Shift+Down in a closed list stays", "Indicatie abstract object", Qt::Key_Down, Qt::ShiftModifier, false, 0,
         true},
    };
    for (const Case& c : cases) {
        Grid g;
        g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
        const int start = g.row(QString::fromUtf8(c.rowTitle));
        g.select(start);
        TBaseMetadataEdit* edit = g.grid.ActiveEdit();
        ASSERT_NE(edit, nullptr) << c.name;
        auto* combo = qobject_cast<QComboBox*>(edit->InputControl());
        if (c.dropDown) {
            ASSERT_NE(combo, nullptr) << c.name;
            combo->showPopup();
            Settle();
            EXPECT_FALSE(edit->CanAdvance()) << c.name;
        }
        g.key(c.key, c.modifiers);
        EXPECT_EQ(g.currentRow(), start + c.rowDelta) << c.name;
        if (c.editorOpen) {
            ASSERT_NE(g.grid.ActiveEdit(), nullptr) << c.name;
            EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(g.currentRow())) << c.name;
            EXPECT_TRUE(g.grid.ActiveEdit()->isVisible()) << c.name;
        } else {
            EXPECT_EQ(g.grid.ActiveEdit(), nullptr) << c.name;
            EXPECT_EQ(g.focus(), g.grid.MetadataTree) << c.name << ": the focus goes back to the grid";
            EXPECT_FALSE(edit->isVisible()) << c.name;
        }
        if (c.dropDown) {
            EXPECT_TRUE(combo->view()->isVisible()) << c.name;
            combo->hidePopup();
        }
        EXPECT_TRUE(g.dialogs.entries.isEmpty()) << c.name;
    }
}

TEST(MetadataGridFrame, EscClosesWithoutUndoingWhatWasTyped) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    g.select(g.row("Alias"));
    QTest::keyClicks(g.focus(), QStringLiteral("PS"));
    EXPECT_EQ(persoon.selectSingleNode(QStringLiteral("mim:alias")).text(), QStringLiteral("PS"));
    EXPECT_EQ(g.changes.size(), 2) << "every keystroke is written";
    g.key(Qt::Key_Escape);
    EXPECT_EQ(g.grid.ActiveEdit(), nullptr);
    EXPECT_EQ(persoon.selectSingleNode(QStringLiteral("mim:alias")).text(), QStringLiteral("PS"));
    EXPECT_EQ(g.cell(g.row("Alias"), TMetadataGridModel::ColWaarde), QStringLiteral("PS"));
}

TEST(MetadataGridFrame, CtrlF1OpensTheItemsHelpOrSaysThereIsNone) {
    Grid g;
    RecordingUrlOpener urls;
    g.show(Named(g.doc, "mim:Objecttype", "Persoon"));

    g.select(g.row("Naam"));
    g.key(Qt::Key_F1, Qt::ControlModifier); // inside the row editor
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0].toString(),
              QStringLiteral("https://docs.geostandaarden.nl/mim/def-st-mim-20240613/#metagegeven-naam"));
    EXPECT_NE(g.grid.ActiveEdit(), nullptr) << "the editor stays";

    g.select(g.row("Keuzen tussen attribuutsoorten"));
    g.key(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(urls.opened.size(), 1);
    ASSERT_EQ(g.dialogs.entries.size(), 1);
    EXPECT_EQ(g.dialogs.entries[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(g.dialogs.entries[0].text, QStringLiteral("Over dit item is geen help beschikbaar"));

    // On the grid itself, with the editor closed.
    g.select(g.row("Alias"));
    g.key(Qt::Key_Return);
    ASSERT_EQ(g.focus(), g.grid.MetadataTree);
    g.key(Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_TRUE(urls.opened[1].toString().endsWith(QStringLiteral("#metagegeven-alias")));
    g.key(Qt::Key_F1);
    EXPECT_EQ(urls.opened.size(), 2) << "F1 alone is not the grid's";
}

TEST(MetadataGridFrame, AfterTheHelpMessageTheRowEditorHasTheFocusAgain) {
    // Messages as the real ones are: a modal window that takes the focus while it is shown.
    struct FocusTakingDialogs : IMessageDialogs {
        FocusTakingDialogs() : previous(SetMessageDialogs(this)) {}
        ~FocusTakingDialogs() override { SetMessageDialogs(previous); }
        void ShowMessage(TMsgDlgType, const QString& text) override {
            QDialog box;
            auto* ok = new QPushButton(text, &box);
            QTimer::singleShot(100, &box, &QDialog::accept);
            box.show();
            ok->setFocus();
            box.exec();
            ++shown;
        }
        bool AskYesNo(TMsgDlgType, const QString&) override { return false; }
        IMessageDialogs* previous;
        int shown = 0;
    };
    Grid g;
    g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
    const int start = g.row("Keuzen tussen attribuutsoorten");
    g.select(start);
    TBaseMetadataEdit* edit = g.grid.ActiveEdit();
    ASSERT_NE(edit, nullptr);
    FocusTakingDialogs dialogs;
    g.key(Qt::Key_F1, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(dialogs.shown, 1);
    EXPECT_EQ(g.grid.ActiveEdit(), edit) << "the editor stays open";
    EXPECT_EQ(g.focus(), edit->InputControl());
    // The next Up is the editor's: it goes to the row above.
    g.key(Qt::Key_Up);
    EXPECT_EQ(g.currentRow(), start - 1);
    EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(start - 1));
}

TEST(MetadataGridFrame, AnotherElementStartsAtItsFirstRowTheSameKeepsItsPlace) {
    Grid g;
    g.grid.resize(700, 250);
    QTableView* view = g.grid.MetadataTree;
    const DomNode naam = Named(g.doc, "mim:Attribuutsoort", "naam");
    g.show(naam);
    const int last = g.grid.RowCount() - 1;
    g.select(last);
    g.key(Qt::Key_Return);
    const int scrolled = view->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // The same element again, as after an edit: the same place and current row.
    g.show(naam);
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(g.currentRow(), last);

    // Another element of the same kind: the top, no row chosen, and a click where Naam is drawn hits Naam.
    g.show(Named(g.doc, "mim:Attribuutsoort", "kleur"));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(g.currentRow(), -1);
    EXPECT_EQ(view->rowAt(0), 0);
    const int naamRow = g.row("Naam");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(naamRow, 0)).center());
    Settle();
    ASSERT_NE(g.grid.ActiveEdit(), nullptr);
    EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(naamRow));
}

TEST(MetadataGridFrame, ACriticalFindingIsBoldRedOnceTheEditorCloses) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    const int naam = g.row("Naam");
    const int herkomst = g.row("Herkomst");
    EXPECT_EQ(g.cell(naam, TMetadataGridModel::ColValidatie), QString());
    EXPECT_EQ(g.redPixels(naam, TMetadataGridModel::ColValidatie), 0);
    EXPECT_EQ(g.cell(herkomst, TMetadataGridModel::ColValidatie), QStringLiteral("Waarde is verplicht"));
    EXPECT_EQ(g.redPixels(herkomst, TMetadataGridModel::ColValidatie), 0) << "a warning keeps the normal colour";

    g.select(naam);
    g.key(Qt::Key_A, Qt::ControlModifier);
    g.key(Qt::Key_Backspace);
    EXPECT_EQ(persoon.selectSingleNode(QStringLiteral("mim:naam")).text(), QString());
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.cell(naam, TMetadataGridModel::ColValidatie), QStringLiteral("Waarde is verplicht"));
    EXPECT_GT(g.redPixels(naam, TMetadataGridModel::ColValidatie), 10);
    EXPECT_EQ(g.redPixels(naam, TMetadataGridModel::ColWaarde), 0);
}

TEST(MetadataGridFrame, ReadOnlyRowsTakeNoTypingAndHaveTheButtonFace) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    const int identificatie = g.row("Identificatie");
    const QString before = g.doc.xml();
    g.select(identificatie);
    auto* edit = qobject_cast<TStringEdit*>(g.grid.ActiveEdit());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(g.focus(), QStringLiteral("xyz"));
    g.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no String Editor";
    EXPECT_EQ(g.doc.xml(), before);
    EXPECT_TRUE(g.changes.isEmpty());

    g.key(Qt::Key_Return);
    g.grid.MetadataTree->clearSelection(); // the button face, not the selection's colour
    const QImage image = g.grid.MetadataTree->viewport()->grab().toImage();
    const QRect cell = g.grid.MetadataTree->visualRect(g.grid.GridModel()->index(identificatie, 1));
    EXPECT_EQ(QColor(image.pixel(cell.right() - 3, cell.center().y())), g.grid.palette().color(QPalette::Button));
}

TEST(MetadataGridFrame, AltDownOpensTheStringEditorWithTitleAndText) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    DomNode alias = persoon.selectSingleNode(QStringLiteral("mim:alias"));
    alias.setText(QStringLiteral("oud"));
    g.show(persoon);
    g.select(g.row("Alias"));

    QString caption;
    QString shown;
    WhenDialogOpens([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto& editor = static_cast<TStringEditDialog&>(dialog);
        shown = editor.Text();
        editor.StringMemo->setPlainText(QStringLiteral("eerste regel\ntweede regel"));
        editor.CancelButton->click();
    });
    g.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(caption, QStringLiteral("Alias"));
    EXPECT_EQ(shown, QStringLiteral("oud"));
    EXPECT_EQ(alias.text(), QStringLiteral("oud")) << "Annuleren writes nothing";
    EXPECT_TRUE(g.changes.isEmpty());

    WhenDialogOpens([&](QDialog& dialog) {
        auto& editor = static_cast<TStringEditDialog&>(dialog);
        editor.StringMemo->setPlainText(QStringLiteral("eerste regel\ntweede regel"));
        QTest::keyClick(editor.StringMemo, Qt::Key_Return); // Enter reaches the OK button
    });
    g.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(alias.text(), QStringLiteral("eerste regel\ntweede regel"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(g.grid.ActiveEdit()->InputControl())->text(), alias.text());
    EXPECT_EQ(g.changes.size(), 1);
    EXPECT_EQ(g.currentRow(), g.row("Alias"));
}

TEST(MetadataGridFrame, LongListsShowTwelveLinesAndAScrollBar) {
    Grid g;
    // Enough object types for every list of them to be longer than twelve lines.
    DomNode objecttypen = g.doc.selectSingleNode(QStringLiteral("//mim:Domein[mim:naam = 'Kern']/mim:objecttypen"));
    for (int i = 0; i < 20; ++i) {
        DomNode objecttype = g.doc.createElementNS(ns::Mim, QStringLiteral("mim:Objecttype"));
        objecttype.setAttribute(QStringLiteral("id"), QStringLiteral("extra-%1").arg(i));
        DomNode naam = g.doc.createElementNS(ns::Mim, QStringLiteral("mim:naam"));
        naam.setText(QStringLiteral("Extra %1").arg(i, 2, 10, QLatin1Char('0')));
        objecttype.appendChild(naam);
        objecttypen.appendChild(objecttype);
    }
    struct Case {
        const char* kind;
        const char* name;
    } cases[] = {
        {"mim:KeuzeRelatiedoelen", "Betaler"}, // multi-choice
        {"mim:Attribuutsoort", "naam"},        // a reference ("Type")
    };
    for (const Case& c : cases) {
        g.show(Named(g.doc, QString::fromUtf8(c.kind), QString::fromUtf8(c.name)));
        QComboBox* combo = nullptr;
        for (int r = 0; r < g.grid.RowCount() && combo == nullptr; ++r) {
            auto* candidate = qobject_cast<QComboBox*>(g.grid.EditAt(r)->InputControl());
            if (candidate != nullptr && candidate->count() > 12) {
                g.select(r);
                combo = candidate;
            }
        }
        ASSERT_NE(combo, nullptr) << c.kind;
        combo->showPopup();
        Settle();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible()) << c.kind;
        EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << c.kind << ": " << combo->count() << " items";
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << c.kind;
        const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(rowHeight, 0);
        EXPECT_NEAR(list->viewport()->height() / double(rowHeight), 12.0, 1.0) << c.kind;
        combo->hidePopup();
        Settle();
    }
}

TEST(MetadataGridFrame, TheStringEditorOutlivesTheRowUnderIt) {
    Grid g;
    const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
    g.show(persoon);
    g.select(g.row("Alias"));
    QPointer<TBaseMetadataEdit> frame = g.grid.ActiveEdit();
    bool survived = false;
    WhenDialogOpens([&](QDialog& dialog) {
        QPointer<QDialog> open(&dialog);
        EXPECT_TRUE(dialog.isModal());
        // Another element shown while the dialog runs: the row and its frame go.
        g.grid.SetModelElement(Named(g.doc, "mim:Objecttype", "Adres"));
        survived = frame.isNull() && !open.isNull() && open->isVisible();
        static_cast<TStringEditDialog&>(dialog).StringMemo->setPlainText(QStringLiteral("te laat"));
        dialog.accept();
    });
    g.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(survived);
    EXPECT_EQ(persoon.selectSingleNode(QStringLiteral("mim:alias")).text(), QString())
        << "a row that is gone writes nothing";
    EXPECT_EQ(g.grid.ModelElement(), Named(g.doc, "mim:Objecttype", "Adres"));
}

TEST(MetadataGridFrame, InAnOpenListWithoutAValueTheFirstDownGoesToTheFirstItem) {
    struct Case {
        const char* name;
        std::function<DomNode(const DomDocument&)> element;
        const char* row;
        int key; // what takes the item: Enter picks it, Space checks it
    } cases[] = {
        {"option list", [](const DomDocument& doc) { return doc.documentElement(); }, "Informatiemodeltype",
         Qt::Key_Return},
        {"multi-choice list", [](const DomDocument& doc) { return Named(doc, "mim:KeuzeRelatiedoelen", "Betaler"); },
         "Keuzen tussen relatiedoelen", Qt::Key_Space},
    };
    for (const Case& c : cases) {
        Grid g;
        const DomNode element = c.element(g.doc);
        DomNode doelen = element.selectSingleNode(QStringLiteral("mim:keuzeRelatiedoelen"));
        if (!doelen.isNull()) {
            while (doelen.hasChildNodes()) {
                doelen.removeChild(doelen.firstChild());
            }
        }
        g.show(element);
        const int row = g.row(QString::fromUtf8(c.row));
        ASSERT_GE(row, 0) << c.name;
        const DomNode metadatum = g.grid.EditAt(row)->MetadataElement();
        ASSERT_EQ(metadatum.text(), QString()) << c.name;
        g.select(row);
        g.key(Qt::Key_Down, Qt::AltModifier);
        auto* combo = qobject_cast<QComboBox*>(g.grid.ActiveEdit()->InputControl());
        ASSERT_NE(combo, nullptr) << c.name;
        ASSERT_GT(combo->count(), 2) << c.name;
        ASSERT_TRUE(combo->view()->isVisible()) << c.name;
        g.key(Qt::Key_Down);
        EXPECT_EQ(combo->view()->currentIndex().row(), 0) << c.name;
        g.key(c.key);
        // The first item is what the metadatum holds now.
        EXPECT_EQ(g.grid.EditAt(row)->Text(), combo->itemText(0)) << c.name;
        combo->hidePopup();
    }
}

TEST(MetadataGridFrame, ListFramesWriteThePickedItem) {
    Grid g;
    const DomNode attribute = Named(g.doc, "mim:Attribuutsoort", "naam");
    g.show(attribute);

    // A reference: the list opens and a click on an item writes it.
    g.select(g.row("Type"));
    auto* type = qobject_cast<TRefEdit*>(g.grid.ActiveEdit());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->ComboBox->currentText(), QStringLiteral("Integer"));
    EXPECT_EQ(type->ComboBox->maxVisibleItems(), 12);
    type->ComboBox->showPopup();
    Settle();
    QAbstractItemView* list = type->ComboBox->view();
    const int kleur = type->ComboBox->findText(QStringLiteral("Enumeratie: Kleur (Kern)"));
    ASSERT_GE(kleur, 0);
    list->setCurrentIndex(list->model()->index(kleur, 0));
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(list->isVisible());
    const DomNode written = attribute.selectSingleNode(QStringLiteral("mim:type/mim-ref:DatatypeRef"));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(ResolveHref(written), Named(g.doc, "mim:Enumeratie", "Kleur"));
    EXPECT_EQ(g.changes.size(), 1);

    // A boolean picked with the keyboard of the closed list, Shift held so the row stays.
    g.select(g.row("Indicatie materiële historie"));
    g.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(attribute.selectSingleNode(QStringLiteral("mim:indicatieMaterieleHistorie")).text(),
              QStringLiteral("true"));
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.cell(g.row("Indicatie materiële historie"), TMetadataGridModel::ColWaarde), QStringLiteral("Ja"));

    // An editable list keeps what is typed.
    g.select(g.row("Kardinaliteit"));
    g.key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(g.focus(), QStringLiteral("2..4"));
    EXPECT_EQ(attribute.selectSingleNode(QStringLiteral("mim:kardinaliteit")).text(), QStringLiteral("2..4"));
}

TEST(MetadataGridFrame, ChoiceListsToggleWithoutClosingAndSelectAllWritesOnce) {
    Grid g;
    const DomNode betaler = Named(g.doc, "mim:KeuzeRelatiedoelen", "Betaler");
    g.show(betaler);
    const int row = g.row("Keuzen tussen relatiedoelen");
    g.select(row);
    auto* edit = qobject_cast<TKeuzeRelatiedoelenEdit*>(g.grid.ActiveEdit());
    ASSERT_NE(edit, nullptr);
    TCheckedComboBox* combo = edit->CheckedComboBox;
    EXPECT_EQ(combo->CheckedText(), QStringLiteral("Adres (Kern),Persoon (Kern)"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Adres (Kern), Persoon (Kern)"));

    combo->showPopup();
    Settle();
    QAbstractItemView* list = combo->view();
    const QRect zebra = list->visualRect(list->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zebra.center());
    Settle();
    EXPECT_TRUE(list->isVisible()) << "the list stays open";
    EXPECT_EQ(betaler.selectNodes(QStringLiteral("mim:keuzeRelatiedoelen/mim:Relatiedoel")).size(), 3);
    QTest::keyClick(list, Qt::Key_Space); // the current item (zebra) again
    Settle();
    EXPECT_EQ(betaler.selectNodes(QStringLiteral("mim:keuzeRelatiedoelen/mim:Relatiedoel")).size(), 2);
    combo->hidePopup();
    EXPECT_EQ(g.changes.size(), 2);

    combo->PopupMenu->actions()[0]->trigger(); // "&Select all"
    EXPECT_EQ(combo->PopupMenu->actions()[0]->text(), QStringLiteral("&Select all"));
    EXPECT_EQ(g.changes.size(), 3) << "one change for all";
    EXPECT_EQ(betaler.selectNodes(QStringLiteral("mim:keuzeRelatiedoelen/mim:Relatiedoel")).size(), 5);
    combo->PopupMenu->actions()[2]->trigger(); // "&Invert all"
    EXPECT_FALSE(betaler.selectSingleNode(QStringLiteral("mim:keuzeRelatiedoelen")).hasChildNodes());
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.cell(row, TMetadataGridModel::ColWaarde), QString());
    EXPECT_EQ(g.cell(row, TMetadataGridModel::ColValidatie), QStringLiteral("Waarde is verplicht"));
}

TEST(MetadataGridFrame, ARowOutOfSightComesToTheCentreAndARowInSightStays) {
    Grid g;
    g.grid.resize(700, 250);
    g.show(Named(g.doc, "mim:Attribuutsoort", "naam"));
    QTableView* view = g.grid.MetadataTree;
    const int last = g.grid.RowCount() - 4;
    ASSERT_FALSE(view->viewport()->rect().contains(view->visualRect(g.grid.GridModel()->index(last, 0))));
    g.select(last);
    const QRect rect = view->visualRect(g.grid.GridModel()->index(last, 0));
    EXPECT_LE(std::abs(rect.center().y() - view->viewport()->rect().center().y()), rect.height());

    const int scrolled = view->verticalScrollBar()->value();
    const int visible = view->rowAt(view->viewport()->height() / 2) - 1;
    g.select(visible);
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(visible));
}

// The keys a fast typist sends right after a click, Tab or Shift+Tab: all of them are queued before the first is
// handled, so they land in the right row only when every editor is open and focused the moment its gesture is done.

// A click on the row that is current opens its editor at once, also when it was closed by Enter or Esc; a click on
// the title of the row being edited starts it afresh. Either way the value is selected and typing replaces it. The
// second click comes from the first click's cell or from another, and is taken for a double click or not.
TEST(MetadataGridFrame, KeysAfterAClickOnTheCurrentRowLandInItsEditor) {
    struct Case {
        const char* name;
        int closeKey; // what ended the first edit; 0: nothing, its editor is still open
        int column;   // where the second click falls
    } cases[] = {
        {"after Enter, on the value", Qt::Key_Return, TMetadataGridModel::ColWaarde},
        {"after Enter, on the title", Qt::Key_Return, TMetadataGridModel::ColMetagegeven},
        {"after Esc, on the value", Qt::Key_Escape, TMetadataGridModel::ColWaarde},
        {"after Esc, on the title", Qt::Key_Escape, TMetadataGridModel::ColMetagegeven},
        {"while open, on the title", 0, TMetadataGridModel::ColMetagegeven},
        {"while open, on the validation", 0, TMetadataGridModel::ColValidatie},
    };
    for (const Case& c : cases) {
        for (const int firstColumn : {TMetadataGridModel::ColMetagegeven, TMetadataGridModel::ColWaarde}) {
            for (const bool doubleClick : {true, false}) {
                const std::string name = std::string(c.name) + ", first click in column " +
                                         std::to_string(firstColumn) + (doubleClick ? ", double click" : "");
                if (doubleClick && c.column != firstColumn) {
                    continue; // another cell is never the second of a double click
                }
                Grid g;
                g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
                const int naam = g.row("Naam");
                QueuedInput input(g.grid);
                g.click(input, naam, firstColumn);
                input.text(QStringLiteral("abc"));
                if (c.closeKey != 0) {
                    input.key(c.closeKey);
                }
                // On the first click's spot the second click ends a double click; a little beside it, not.
                g.click(input, naam, c.column, doubleClick ? QPoint() : QPoint(20, 0));
                input.text(QStringLiteral("XYZ"));
                Settle();
                Settle();
                EXPECT_EQ(g.text(naam), QStringLiteral("XYZ")) << name;
                EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(naam)) << name;
                EXPECT_EQ(g.focus(), g.grid.EditAt(naam)->InputControl()) << name;
                EXPECT_EQ(g.currentRow(), naam) << name;
            }
        }
    }
}

// F2 opens the current row's editor again after Enter or Esc, whichever of the row's cells was clicked.
TEST(MetadataGridFrame, F2OpensTheCurrentRowsEditorAgain) {
    for (const int closeKey : {Qt::Key_Return, Qt::Key_Escape}) {
        for (const int column :
             {TMetadataGridModel::ColMetagegeven, TMetadataGridModel::ColWaarde, TMetadataGridModel::ColValidatie}) {
            const std::string name =
                std::string(closeKey == Qt::Key_Return ? "Enter" : "Esc") + ", column " + std::to_string(column);
            Grid g;
            g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
            const int alias = g.row("Alias");
            QueuedInput input(g.grid);
            g.click(input, alias, column);
            input.text(QStringLiteral("abc"));
            input.key(closeKey);
            input.key(Qt::Key_F2);
            input.text(QStringLiteral("XYZ"));
            Settle();
            Settle();
            EXPECT_EQ(g.text(alias), QStringLiteral("XYZ")) << name;
            EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(alias)) << name;
            EXPECT_EQ(g.currentRow(), alias) << name;
        }
    }
}

// Both editable lists replace their value as a text row does, with an option or any other text; the list's own
// completion of a typed start never adds to what was typed.
TEST(MetadataGridFrame, TypingOverAnEditableListReplacesItsValue) {
    struct Case {
        const char* row;
        const char* before;
        const char* typed;
    } cases[] = {
        {"Kardinaliteit", "1", "0..*"},
        {"Kardinaliteit", "1", "1..*"},
        {"Kardinaliteit", "0..*", "0"},
        {"Kardinaliteit", "0..*", "1"},
        {"Kardinaliteit", "1", "34"},
        {"Kardinaliteit relatie bron", "1", "0..*"},
        {"Kardinaliteit relatie bron", "0..1", "0"},
        {"Naam", "woont op", "0..*"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.row) + ": " + c.typed + " over " + c.before;
        Grid g;
        const DomNode woont = Named(g.doc, "mim:Relatiesoort", "woont op");
        g.show(woont);
        const int row = g.row(QString::fromUtf8(c.row));
        g.grid.EditAt(row)->MetadataElement().setText(QString::fromUtf8(c.before));
        g.show(woont);
        QueuedInput input(g.grid);
        g.click(input, row, TMetadataGridModel::ColWaarde);
        input.text(QString::fromUtf8(c.typed));
        input.key(Qt::Key_Return);
        Settle();
        Settle();
        EXPECT_EQ(g.text(row), QString::fromUtf8(c.typed)) << name;
        EXPECT_EQ(g.cell(row, TMetadataGridModel::ColWaarde), QString::fromUtf8(c.typed)) << name;
        EXPECT_EQ(g.grid.ActiveEdit(), nullptr) << name;
    }

    // A fast run down both rows, and back up: each row holds what was typed into it last.
    Grid g;
    const DomNode woont = Named(g.doc, "mim:Relatiesoort", "woont op");
    g.show(woont);
    const int kardinaliteit = g.row("Kardinaliteit");
    const int bron = g.row("Kardinaliteit relatie bron");
    ASSERT_EQ(bron, kardinaliteit + 1);
    QueuedInput input(g.grid);
    g.click(input, kardinaliteit, TMetadataGridModel::ColMetagegeven);
    input.text(QStringLiteral("0..*"));
    input.key(Qt::Key_Down);
    input.text(QStringLiteral("1"));
    input.key(Qt::Key_Up);
    input.text(QStringLiteral("1..*"));
    input.key(Qt::Key_Down);
    input.text(QStringLiteral("0..1"));
    input.key(Qt::Key_Return);
    Settle();
    Settle();
    EXPECT_EQ(g.text(kardinaliteit), QStringLiteral("1..*"));
    EXPECT_EQ(g.text(bron), QStringLiteral("0..1"));
}

// Tab and Shift+Tab leave a row editor for the next and the previous row, as Down and Up do, from every kind of
// editor; what is typed next lands there. At the first or last row the editor stays where it is.
TEST(MetadataGridFrame, TabAndShiftTabGoToTheNextAndPreviousRow) {
    struct Case {
        const char* name;
        const char* kind;
        const char* element;
        const char* from; // the row the editor is open on
        bool back;        // Shift+Tab
        const char* to;   // the row that takes what is typed next
    } cases[] = {
        {"Tab from a text row", "mim:Objecttype", "Persoon", "Naam", false, "Begrip"},
        {"Shift+Tab from a text row", "mim:Objecttype", "Persoon", "Alias", true, "Begrip"},
        {"Tab from a closed list", "mim:Relatiesoort", "woont op", "Heeft tijdlijn registratie", false,
         "Kardinaliteit"},
        {"Tab from an editable list", "mim:Relatiesoort", "woont op", "Kardinaliteit", false,
         "Kardinaliteit relatie bron"},
        {"Shift+Tab from an editable list", "mim:Relatiesoort", "woont op", "Kardinaliteit relatie bron", true,
         "Kardinaliteit"},
        {"Shift+Tab from a read-only row", "mim:Objecttype", "Persoon", "Identificatie", true, "Identificatie"},
    };
    for (const Case& c : cases) {
        Grid g;
        g.show(Named(g.doc, QString::fromUtf8(c.kind), QString::fromUtf8(c.element)));
        const int from = g.row(QString::fromUtf8(c.from));
        const int to = g.row(QString::fromUtf8(c.to));
        const QStringList before = g.texts();
        QueuedInput input(g.grid);
        g.click(input, from, TMetadataGridModel::ColWaarde);
        if (c.back) {
            input.backtab();
        } else {
            input.key(Qt::Key_Tab);
        }
        input.text(QStringLiteral("1"));
        Settle();
        Settle();
        EXPECT_EQ(g.currentRow(), to) << c.name;
        EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(to)) << c.name;
        EXPECT_EQ(g.focus(), g.grid.EditAt(to)->InputControl()) << c.name;
        for (int r = 0; r < g.grid.RowCount(); ++r) {
            const bool readOnly = GetEditorAttribute(g.grid.EditAt(r)->MetadataElement(), QStringLiteral("editor")) ==
                                  QStringLiteral("nonEdit");
            EXPECT_EQ(g.text(r), r == to && !readOnly ? QStringLiteral("1") : before[r]) << c.name << ": row " << r;
        }
    }

    // The words of the issue: "straat", Tab, "Typo"; then Shift+Tab and "terug" over "straat".
    Grid g;
    g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
    const int naam = g.row("Naam");
    QueuedInput input(g.grid);
    g.click(input, naam, TMetadataGridModel::ColWaarde);
    input.text(QStringLiteral("straat"));
    input.key(Qt::Key_Tab);
    input.text(QStringLiteral("Typo"));
    input.backtab();
    input.text(QStringLiteral("terug"));
    Settle();
    Settle();
    EXPECT_EQ(g.text(naam), QStringLiteral("terug"));
    EXPECT_EQ(g.text(naam + 1), QStringLiteral("Typo"));
    EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(naam));
}

// Up and Down after the value was clicked, and a click on another row while one is edited: the view closes the
// editor whose cell it leaves, and the grid does not close it a second time (the fixture fails on Qt's warning).
TEST(MetadataGridFrame, LeavingAClickedValueClosesItsEditorOnce) {
    Grid g;
    g.show(Named(g.doc, "mim:Objecttype", "Persoon"));
    const int naam = g.row("Naam");
    const int alias = g.row("Alias");
    QueuedInput input(g.grid);
    g.click(input, naam, TMetadataGridModel::ColWaarde);
    input.text(QStringLiteral("a"));
    input.key(Qt::Key_Down);
    input.text(QStringLiteral("b"));
    input.key(Qt::Key_Up);
    input.text(QStringLiteral("c"));
    g.click(input, alias, TMetadataGridModel::ColWaarde);
    input.text(QStringLiteral("d"));
    g.click(input, naam, TMetadataGridModel::ColWaarde);
    input.text(QStringLiteral("e"));
    input.key(Qt::Key_Return);
    Settle();
    Settle();
    EXPECT_EQ(g.text(naam), QStringLiteral("e"));
    EXPECT_EQ(g.text(naam + 1), QStringLiteral("b"));
    EXPECT_EQ(g.text(alias), QStringLiteral("d"));
    EXPECT_EQ(g.grid.ActiveEdit(), nullptr);
}

// Typing on the grid once Enter or Esc closed the editor goes into the current row, as after a click on it: the
// row's editor opens with the first key, selected, so the keys replace its value. Before, the view searched the
// rows for the first key's character, made the row it found current and lost the key; the rest went into that row.
TEST(MetadataGridFrame, KeysTypedOnTheGridLandInTheCurrentRow) {
    struct Case {
        const char* row;
        int closeKey;
        const char* typed;
    } cases[] = {
        {"Naam", Qt::Key_Return, "Weg"},
        {"Naam", Qt::Key_Escape, "weg"},
        {"Kardinaliteit", Qt::Key_Return, "0..*"},
        {"Kardinaliteit", Qt::Key_Escape, "1"},
        {"Kardinaliteit relatie bron", Qt::Key_Return, "1..*"},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.row) + (c.closeKey == Qt::Key_Return ? ", Enter, " : ", Esc, ") + c.typed;
        Grid g;
        const DomNode woont = Named(g.doc, "mim:Relatiesoort", "woont op");
        g.show(woont);
        const int row = g.row(QString::fromUtf8(c.row));
        const QStringList before = g.texts();
        QueuedInput input(g.grid);
        g.click(input, row, TMetadataGridModel::ColWaarde);
        input.key(c.closeKey);
        input.text(QString::fromUtf8(c.typed));
        input.key(Qt::Key_Return);
        Settle();
        Settle();
        EXPECT_EQ(g.currentRow(), row) << name;
        for (int r = 0; r < g.grid.GridModel()->rowCount(); ++r) {
            EXPECT_EQ(g.text(r), r == row ? QString::fromUtf8(c.typed) : before.at(r)) << name << ", row " << r;
        }
        EXPECT_EQ(g.grid.ActiveEdit(), nullptr) << name;
    }
}

// Whatever the keyboard layout: characters typed with AltGr and characters made with a dead key or a compose sequence
// land in the current row after Enter or Esc, as plain ones do. The view's own answer was to search its rows for such
// a character: another row became current, and the keys after it were written there.
TEST(MetadataGridFrame, KeysOfEveryLayoutTypedOnTheGridLandInTheCurrentRow) {
    enum Way { Plain, AltGr, Composed };
    struct Case {
        const char* name;
        const char* row;
        int closeKey;
        std::vector<std::pair<Way, const char*>> typed;
        const char* value;
    } cases[] = {
        {"German, Enter",
         "Formeel patroon",
         Qt::Key_Return,
         {{AltGr, "["}, {Plain, "1-2"}, {AltGr, "]{"}, {Plain, "5"}, {AltGr, "}"}},
         "[1-2]{5}"},
        {"German, Esc", "Patroon", Qt::Key_Escape, {{AltGr, "@"}, {Plain, "ab"}}, "@ab"},
        {"US-International, Enter", "Alias", Qt::Key_Return, {{AltGr, "€"}, {Plain, " 10"}}, "€ 10"},
        {"US-International, Esc, dead keys",
         "Alias",
         Qt::Key_Escape,
         {{Composed, "é"}, {Composed, "é"}, {Plain, "n"}},
         "één"},
        {"US-International, Enter, AltGr letters", "Naam", Qt::Key_Return, {{AltGr, "é"}, {Plain, "cru"}}, "écru"},
    };
    for (const Case& c : cases) {
        Grid g;
        g.show(Named(g.doc, "mim:Attribuutsoort", "weg"));
        const int row = g.row(QString::fromUtf8(c.row));
        const QStringList before = g.texts();
        QueuedInput input(g.grid);
        g.click(input, row, TMetadataGridModel::ColWaarde);
        input.key(c.closeKey);
        for (const auto& [way, text] : c.typed) {
            const QString typed = QString::fromUtf8(text);
            way == Plain ? input.text(typed) : way == AltGr ? input.altGr(typed) : input.composed(typed);
        }
        input.key(Qt::Key_Return);
        Settle();
        Settle();
        EXPECT_EQ(g.currentRow(), row) << c.name;
        for (int r = 0; r < g.grid.GridModel()->rowCount(); ++r) {
            EXPECT_EQ(g.text(r), r == row ? QString::fromUtf8(c.value) : before.at(r)) << c.name << ", row " << r;
        }
    }
}

// The same through a real X server, with the layouts switched by setxkbmap and the keys typed by xdotool a
// millisecond apart: the window system decides how AltGr and dead keys reach the program. The keys come while the
// program reads them, as a modeller's keys come, and all at once before it reads any, as they come while it is busy:
// a composed character then still lands after the keys typed before it, in the row they typed into.
TEST(MetadataGridFrameOnX, KeysOfOtherLayoutsTypedOnTheGridLandInTheCurrentRow) {
    RUN_ON_OWN_X_SERVER();
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty()) {
        GTEST_SKIP() << "setxkbmap not found";
    }
    const QStringList german = {QStringLiteral("de")};
    const QStringList usInternational = {QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")};
    const auto typed = [](const char* text) {
        return QStringList{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"),
                           QString::fromUtf8(text)};
    };
    struct Case {
        const char* name;
        QStringList layout;
        const char* row;
        const char* closeKey;
        QStringList typing; // xdotool's commands
        const char* value;
    } cases[] = {
        {"German, Enter", german, "Formeel patroon", "Return", typed("[1-2]{5}"), "[1-2]{5}"},
        {"German, Esc", german, "Patroon", "Escape", typed("@ab€"), "@ab€"},
        {"US-International, Enter", usInternational, "Alias", "Return", typed("€ 10"), "€ 10"},
        {"US-International, Esc, dead keys", usInternational, "Alias", "Escape",
         QStringLiteral("key --delay 1 dead_acute e dead_acute e n").split(u' '), "één"},
        {"US-International, Enter, dead keys", usInternational, "Naam", "Return",
         QStringLiteral("key --delay 1 dead_diaeresis a p dead_grave e").split(u' '), "äpè"},
    };
    for (const bool atOnce : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (atOnce ? ", all at once" : ", as read");
            ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), c.layout), 0) << name;
            Grid g;
            g.show(Named(g.doc, "mim:Attribuutsoort", "weg"));
            const int row = g.row(QString::fromUtf8(c.row));
            const QStringList before = g.texts();
            QTableView* view = g.grid.MetadataTree;
            const QPoint cell =
                view->visualRect(g.grid.GridModel()->index(row, TMetadataGridModel::ColWaarde)).center();
            const QPoint global = view->viewport()->mapToGlobal(cell);
            const QList<QStringList> commands = {{QStringLiteral("mousemove"), QString::number(global.x()),
                                                  QString::number(global.y()), QStringLiteral("click"),
                                                  QStringLiteral("1")},
                                                 {QStringLiteral("key"), QString::fromLatin1(c.closeKey)},
                                                 c.typing,
                                                 {QStringLiteral("key"), QStringLiteral("Return")}};
            for (const QStringList& command : commands) {
                if (atOnce) {
                    Xdotool(command); // the program reads nothing meanwhile
                    continue;
                }
                QProcess xdotool;
                xdotool.start(QStringLiteral("xdotool"), command);
                ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; })) << name;
                EXPECT_EQ(xdotool.exitCode(), 0) << name << ": " << xdotool.readAllStandardError().toStdString();
                if (command == commands.first()) {
                    // The modeller sees the row's editor open before pressing Enter or Esc on it.
                    ASSERT_TRUE(waitUntil([&] { return g.grid.ActiveEdit() == g.grid.EditAt(row); })) << name;
                }
            }
            // The last key closes the row's editor once the ones before it were handled.
            QDeadlineTimer deadline(10000);
            while (!(g.text(row) == QString::fromUtf8(c.value) && g.grid.ActiveEdit() == nullptr) &&
                   !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            Settle();
            EXPECT_EQ(g.currentRow(), row) << name;
            for (int r = 0; r < g.grid.GridModel()->rowCount(); ++r) {
                EXPECT_EQ(g.text(r), r == row ? QString::fromUtf8(c.value) : before.at(r)) << name << ", row " << r;
            }
        }
    }
}

namespace {

// What a modeller types through the X server, as the program reads it (the program runs meanwhile).
void TypeOnX(const QStringList& command) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), command);
    ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// xdotool's keys (keysym names), `delay` milliseconds apart.
QStringList KeysOnX(const QString& keys, int delay) {
    return QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delay)} + keys.split(u' ');
}

// A click on the row's cell through the X server, which opens the row's editor.
void ClickRowOnX(Grid& g, int row, int column = TMetadataGridModel::ColWaarde) {
    QTableView* view = g.grid.MetadataTree;
    const QPoint cell = view->visualRect(g.grid.GridModel()->index(row, column)).center();
    const QPoint global = view->viewport()->mapToGlobal(cell);
    TypeOnX({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return g.grid.ActiveEdit() == g.grid.EditAt(row); }));
}

// Types the keys, then Enter, and checks that the row alone changed, to the value.
void TypeIntoRowOnX(Grid& g, int row, const QStringList& before, const QStringList& keys, const QString& value) {
    TypeOnX(keys);
    // After a dialog the keys are the row's once its box has the focus back.
    ASSERT_TRUE(waitUntil([&] {
        const QWidget* focus = QApplication::focusWidget();
        return g.grid.window()->isActiveWindow() && focus != nullptr && g.grid.ActiveEdit() != nullptr &&
               g.grid.ActiveEdit()->isAncestorOf(focus);
    }));
    TypeOnX({QStringLiteral("key"), QStringLiteral("Return")});
    // The last key closes the row's editor once the ones before it were handled.
    QDeadlineTimer deadline(10000);
    while (!(g.text(row) == value && g.grid.ActiveEdit() == nullptr) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Settle();
    EXPECT_EQ(g.currentRow(), row);
    for (int r = 0; r < g.grid.GridModel()->rowCount(); ++r) {
        EXPECT_EQ(g.text(r), r == row ? value : before.at(r)) << "row " << r;
    }
    EXPECT_EQ(g.grid.ActiveEdit(), nullptr);
}

// What an input method shows in a widget while a sequence runs.
class PreeditSeen : public QObject {
public:
    explicit PreeditSeen(QWidget* widget) { widget->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            if (const QString preedit = static_cast<QInputMethodEvent*>(event)->preeditString(); !preedit.isEmpty()) {
                texts.append(preedit);
            }
        }
        return false;
    }
};

} // namespace

// Texts that no single key types, from a compose file of the test's own: a word, a flag of two characters, markup, a
// control character and a page break. Each lands whole where it is typed, as a paste would (the control character goes,
// the page break is a new line where a value holds lines), also typed on the grid with no editor open, and also when
// the keys come all at once. Before, such a text came as one key: the grid dropped a key whose text was no printable
// character (a flag's two halves, the control character), and the browser of the rich-text editor ended the program.
TEST(MetadataGridFrameOnX, ComposedTextsOfAnyLengthLandWhole) {
    const QTemporaryDir dir;
    RUN_ON_OWN_X_SERVER(ComposeFileSession(dir));
    UseLayoutWithComposeKey({QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")});
    struct Case {
        const char* name;
        const char* row;
        const char* first; // after the click on the value; none when the keys go into the row's editor
        const char* keys;
        const char* value;
        bool inDialog = false; // the keys go into the dialog that `first` opens, once it has the focus
    } cases[] = {
        {"a row's box", "Alias", nullptr, "Multi_key j w Multi_key j f", "abcd🇳🇱"},
        {"the grid after Esc", "Alias", "Escape", "Multi_key j c Multi_key j f", "xy🇳🇱"},
        {"the grid after Enter", "Naam", "Return", "Multi_key j m Multi_key j w", "<b>&amp;abcd"},
        {"the String Editor", "Alias", "alt+Down", "ctrl+a Multi_key j p Multi_key j f Return", "een\ntwee🇳🇱", true},
    };
    for (const int delay : {150, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (delay > 1 ? ", as read" : ", all at once"));
            Grid g;
            g.show(Named(g.doc, "mim:Attribuutsoort", "weg"));
            const int row = g.row(QString::fromUtf8(c.row));
            const QStringList before = g.texts();
            ClickRowOnX(g, row);
            QString keys = c.first != nullptr ? QString::fromLatin1(c.first) + u' ' + QString::fromLatin1(c.keys)
                                              : QString::fromLatin1(c.keys);
            if (c.inDialog) {
                // Typed once the dialog has the focus: until then the window system sends the keys to the window
                // under it, which the dialog blocks, and Qt drops them there.
                WhenDialogOpens([&](QDialog& dialog) {
                    ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
                    TypeOnX(KeysOnX(QString::fromLatin1(c.keys), delay));
                });
                keys = QString::fromLatin1(c.first);
            }
            TypeIntoRowOnX(g, row, before, KeysOnX(keys, delay), QString::fromUtf8(c.value));
        }
    }
}

// Dead keys and compose sequences under the input method the user chose, as a desktop sets it up (ibus with a
// keyboard engine, XIM), and under the program's own composing: typed on the grid with no editor open, every
// character lands whole in the current row, and what the input method shows while a sequence runs shows in that row.
// The keys come as a modeller types them, a fifth of a second apart. Before, the grid took no input method once its
// title cell was current, so the keys of a sequence reached it one by one, and where it took one, opening the row's
// editor ended the sequence begun on the grid: either way the row's first character lost its accent.
struct InputMethodSetUp {
    const char* name;
    const char* inputMethod; // QT_IM_MODULE; none for the program's own composing
    const char* engine;      // ibus's engine
    QStringList layout;      // setxkbmap's arguments
    bool showsSequence;      // what the input method shows while a sequence runs
};

void PrintTo(const InputMethodSetUp& setUp, std::ostream* out) {
    *out << setUp.name;
}

class MetadataGridFrameOnXInputMethod : public ::testing::TestWithParam<InputMethodSetUp> {};

TEST_P(MetadataGridFrameOnXInputMethod, DeadKeysAndComposeSequencesLandWholeInTheCurrentRow) {
    const InputMethodSetUp& setUp = GetParam();
    TOwnXSession session;
    session.InputMethod = QString::fromLatin1(setUp.inputMethod);
    RUN_ON_OWN_X_SERVER(session);
    if (*setUp.engine != 0) {
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("ibus"), {QStringLiteral("engine"), QString::fromLatin1(setUp.engine)}),
            0);
    }
    UseLayoutWithComposeKey(setUp.layout);
    const int value = TMetadataGridModel::ColWaarde;
    const int title = TMetadataGridModel::ColMetagegeven;
    struct Case {
        const char* name;
        const char* row;
        int clicked;
        const char* first; // after the click; none when the keys go into the row's editor at once
        const char* keys;
        const char* value;
    } cases[] = {
        {"Esc, dead keys", "Alias", value, "Escape", "dead_acute e dead_acute e n", "één"},
        {"Enter, dead keys", "Herkomst definitie", value, "Return", "dead_grave e dead_circumflex i", "èî"},
        {"Esc, two dead keys and a brace", "Naam", value, "Escape", "dead_acute e dead_circumflex o braceleft", "éô{"},
        {"in the editor a click opened", "Naam", value, nullptr, "dead_acute e dead_circumflex o braceleft", "éô{"},
        {"Esc, a compose sequence", "Alias", value, "Escape", "Multi_key o quotedbl x", "öx"},
        {"the title clicked, Esc", "Alias", title, "Escape", "dead_acute e Multi_key o quotedbl x", "éöx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        g.show(Named(g.doc, "mim:Attribuutsoort", "weg"));
        const int row = g.row(QString::fromUtf8(c.row));
        const QStringList before = g.texts();
        PreeditSeen seen(g.grid.EditAt(row)->InputControl());
        ClickRowOnX(g, row, c.clicked);
        if (c.first != nullptr) {
            TypeOnX({QStringLiteral("key"), QString::fromLatin1(c.first)});
            ASSERT_TRUE(waitUntil([&] { return g.grid.ActiveEdit() == nullptr; }));
        }
        QStringList keys = QString::fromUtf8(c.keys).split(u' ');
        if (setUp.showsSequence && keys.first().startsWith(QStringLiteral("dead_"))) {
            // The dead key alone: the row shows it, in its editor.
            TypeOnX({QStringLiteral("key"), keys.takeFirst()});
            EXPECT_TRUE(waitUntil([&] { return !seen.texts.isEmpty(); }));
            EXPECT_EQ(g.grid.ActiveEdit(), g.grid.EditAt(row));
        }
        TypeIntoRowOnX(g, row, before, KeysOnX(keys.join(u' '), 200), QString::fromUtf8(c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    InputMethods, MetadataGridFrameOnXInputMethod,
    ::testing::Values(
        InputMethodSetUp{"IbusUsInternational",
                         "ibus",
                         "xkb:us:intl:eng",
                         {QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")},
                         true},
        InputMethodSetUp{"IbusGerman", "ibus", "xkb:de::deu", {QStringLiteral("de")}, true},
        InputMethodSetUp{
            "Xim", "xim", "", {QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")}, false},
        InputMethodSetUp{
            "OwnComposing", "", "", {QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")}, false}),
    [](const ::testing::TestParamInfo<InputMethodSetUp>& info) { return std::string(info.param.name); });

namespace {

// The ways a character reaches a text box: the clipboard, a drop, an input method's commit (Ctrl+Shift+U and the
// like) and a key that carries it as its text.
struct TextRoute {
    const char* name;
    std::function<void(QWidget* box, const QString& text)> put;
};

const TextRoute TextRoutes[] = {
    {"pasted",
     [](QWidget* box, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
     }},
    {"dropped",
     [](QWidget* box, const QString& text) {
         // A text edit takes drops on its viewport.
         auto* area = qobject_cast<QAbstractScrollArea*>(box);
         QWidget* target = area != nullptr ? area->viewport() : box;
         QMimeData data;
         data.setText(text);
         const QPointF at(target->width() - 2, target->height() / 2);
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &enter);
         QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &move);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(target, &drop);
     }},
    {"committed by an input method",
     [](QWidget* box, const QString& text) {
         QInputMethodEvent commit;
         commit.setCommitString(text);
         QCoreApplication::sendEvent(box, &commit);
     }},
    {"typed",
     [](QWidget* box, const QString& text) {
         for (const QChar c : text) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
             QCoreApplication::sendEvent(box, &press);
         }
     }},
};

// A line from a word processor: a line break (vertical tab), a page break (form feed) and a stray control character.
const QString FromAWordProcessor = QStringLiteral("een\vtwee\fdrie") + QChar(1);

} // namespace

// What the boxes take in holds only characters a model file can hold, and they show it so: a string row, which may
// hold lines, and its "String Editor" take a vertical tab and a form feed as a line break; the one-line value of an
// editable list drops them. The stray control character goes everywhere.
TEST(MetadataGridFrame, ControlCharactersNeverEnterAValueOrABox) {
    for (const TextRoute& route : TextRoutes) {
        SCOPED_TRACE(route.name);
        // Keys that carry a control character type nothing; every other way brings the whole text.
        const bool keys = QLatin1String(route.name) == QLatin1String("typed");
        const QString lines = keys ? QStringLiteral("eentweedrie") : QStringLiteral("een\ntwee\ndrie");
        Grid g;
        const DomNode persoon = Named(g.doc, "mim:Objecttype", "Persoon");
        const DomNode alias = persoon.selectSingleNode(QStringLiteral("mim:alias"));
        g.show(persoon);

        // The row's box.
        g.select(g.row("Alias"));
        auto* box = qobject_cast<QLineEdit*>(g.grid.ActiveEdit()->InputControl());
        ASSERT_NE(box, nullptr);
        route.put(box, FromAWordProcessor);
        EXPECT_EQ(alias.text(), lines);
        EXPECT_EQ(box->text(), lines) << "the box shows what the model holds";
        QTest::keyClick(box, Qt::Key_Exclam, Qt::NoModifier);
        EXPECT_EQ(alias.text(), lines + u'!') << "typing goes on after what came in";

        // The "String Editor" of that row.
        QString shown;
        WhenDialogOpens([&](QDialog& dialog) {
            auto& editor = static_cast<TStringEditDialog&>(dialog);
            editor.StringMemo->clear();
            route.put(editor.StringMemo, FromAWordProcessor);
            shown = editor.StringMemo->toPlainText();
            editor.OKButton->click();
        });
        g.key(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(shown, lines);
        EXPECT_EQ(alias.text(), lines);
        EXPECT_EQ(box->text(), lines);

        // An editable list's one-line value.
        const DomNode naam = Named(g.doc, "mim:Attribuutsoort", "naam");
        g.show(naam);
        g.select(g.row("Kardinaliteit"));
        auto* combo = qobject_cast<QComboBox*>(g.grid.ActiveEdit()->InputControl());
        ASSERT_NE(combo, nullptr);
        combo->lineEdit()->clear();
        route.put(combo->lineEdit(), QStringLiteral("0..\v*\f"));
        EXPECT_EQ(naam.selectSingleNode(QStringLiteral("mim:kardinaliteit")).text(), QStringLiteral("0..*"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("0..*"));
        EXPECT_TRUE(g.dialogs.entries.isEmpty());
    }
}
