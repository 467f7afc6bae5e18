// The grid in the main window on the real Fietsenwinkel models: what a selection in the tree shows, editing every
// kind of value as a user would, File > Save and opening the file again, and a model that was only looked at.

#include "Application.h"
#include "GridFixtures.h"
#include "GridTestSupport.h"
#include "Helpers.h"
#include "KeuzeEditFrame.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelLifecycle.h"
#include "ModelTreeFrame.h"
#include "RecordingDialogs.h"
#include "StartUp.h"
#include "StringEditFrame.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

class GridRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set before any window starts, so the web engine reads it when start-up
        // creates it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ResetResourceState();
        // User-scope native settings go into the temporary home's .config, so each test starts
        // from the same settings and none reaches the settings of the account that runs the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    }
    // Reset again after the test, so that a later test, in this file or another, does not find
    // resources this one loaded.
    void TearDown() override { ResetResourceState(); }

    // The main window as start-up makes it. From then on any warning fails the test: the grid and its view must agree
    // about the open editor. (Offscreen, the browser engine warns while it starts that it has no graphics.)
    std::unique_ptr<TMainForm> start() {
        std::unique_ptr<TMainForm> window = StartMainWindow();
        // The guard stays installed until the fixture is destroyed; as the first member it is
        // destroyed last, after the home, the dialog recorder and the folder.
        warnings = std::make_unique<FailOnQtWarnings>();
        return window;
    }

    // The window with a real model open (mim-1.2/name).
    std::unique_ptr<TMainForm> startWith(const char* name) {
        const QString path = realModel(name);
        std::unique_ptr<TMainForm> window = start();
        // The file is opened as XML (mtXML); the result is not checked here, and tests learn what
        // opened through ModelDoc.
        window->OpenModel(path, mtXML);
        return window;
    }
    // Static, so that GridRoadOnModel can check the real data before any window starts.
    static QString realModel(const char* name) {
        return RealDataPath(QStringLiteral("models/mim-1.2/") + QString::fromUtf8(name));
    }

    // A copy of a real model in the test's folder, so that File > Save writes there.
    QString copyOf(const QString& name) {
        const QString source = RealDataPath(QStringLiteral("models/mim-1.2/") + name);
        const QString target = dir.filePath(name);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and can
        // only be used in one that returns void.
        EXPECT_TRUE(QFile::copy(source, target));
        return target;
    }

    std::unique_ptr<FailOnQtWarnings> warnings;
    // Its path is the root of the QSettings folder set in SetUp.
    TemporaryHome home;
    // Records the dialogs the program shows; tests set its answers before closing a model and read
    // its entries after.
    RecordingDialogs dialogs;
    // Holds the copies of models that File > Save writes to.
    QTemporaryDir dir;
};

// Each real model opened in the window.
class GridRoadOnModel : public GridRoad, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GridRoad::SetUp();
        // The check comes before startWith, so no window is started when the real data is missing.
        SKIP_WITHOUT_REAL_DATA(realModel(GetParam()));
        window = startWith(GetParam());
    }
    void TearDown() override {
        // The window goes first, while the resource state is still as it was during the test and
        // the warning guard still watches.
        window.reset();
        GridRoad::TearDown();
    }

    std::unique_ptr<TMainForm> window;
};

// The main window's tree and grid, found by their object names, with the steps a user takes on
// them: select an element, open a row's editor, type, pick from a list, and read what a row or a
// tree item shows.
struct Window {
    explicit Window(TMainForm& w)
        : window(w), tree(*FindChild<TModelTreeFram>(w, QStringLiteral("ModelTree"))),
          grid(*FindChild<TMetadataGrid>(w, QStringLiteral("MetadataGrid"))) {}

    void select(const DomNode& element) {
        tree.SelectElement(element, false);
        // The grid's rows for the new element come through posted events, so they are only there
        // after Settle.
        Settle();
    }
    int row(const QString& title) const {
        // When no row has the title, the expectation fails and -1 is still returned.
        const int found = RowOf(grid, title);
        EXPECT_GE(found, 0) << "no row " << title.toStdString();
        return found;
    }
    // Selects the row and gives back the editor that opened over it.
    TBaseMetadataEdit* edit(const QString& title) {
        // The row is made current through the selection model, as the arrow keys would make it,
        // not by a click; the editor opens in posted events, hence the Settle.
        grid.MetadataTree->selectionModel()->setCurrentIndex(
            grid.GridModel()->index(row(title), 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
        EXPECT_NE(grid.ActiveEdit(), nullptr) << title.toStdString();
        return grid.ActiveEdit();
    }
    void type(const QString& title, const QString& text) {
        edit(title);
        // Ctrl+A selects the editor's whole text first, so the typed text replaces the old value
        // instead of joining it. Return then closes the editor. Each key asks for the focus widget
        // again, so every key goes to the widget that has the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
    }
    // Opens the row's list with the item current; null when the row has no list or the list no such item.
    QAbstractItemView* openAt(const QString& title, const QString& item) {
        // qobject_cast gives null when the row's input is not a combo box; findText is then
        // skipped and -1 marks the failure.
        auto* combo = qobject_cast<QComboBox*>(edit(title)->InputControl());
        const int index = combo != nullptr ? combo->findText(item) : -1;
        EXPECT_GE(index, 0) << title.toStdString() << ": " << item.toStdString();
        if (index < 0) {
            return nullptr;
        }
        // The popup is shown first, so that its list view is open for the keys that choose sends
        // to it.
        combo->showPopup();
        Settle();
        // This only moves the highlight; nothing is chosen until choose presses a key on the view.
        combo->view()->setCurrentIndex(combo->view()->model()->index(index, 0));
        return combo->view();
    }
    // Picks the item with the keyboard (a choice list: toggles it with Space), then closes the editor with Enter.
    void choose(const QString& title, const QString& item, int key = Qt::Key_Return) {
        QAbstractItemView* list = openAt(title, item);
        ASSERT_NE(list, nullptr);
        // Return takes the highlighted item and closes the list. Space toggles the item's mark,
        // and the list is then hidden by hand.
        QTest::keyClick(list, Qt::Key(key));
        if (key == Qt::Key_Space) {
            qobject_cast<QComboBox*>(grid.ActiveEdit()->InputControl())->hidePopup();
        }
        Settle();
        // The next Return goes to the editor, which has the focus again, and closes it so that the
        // value is written.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
    }
    void pick(const QString& title, const QString& item) { choose(title, item); }
    void toggle(const QString& title, const QString& item) { choose(title, item, Qt::Key_Space); }
    QString value(const QString& title) const {
        // What the grid model shows in its value column (ColWaarde) for the row, not the text in
        // the DOM.
        return grid.GridModel()->data(grid.GridModel()->index(row(title), TMetadataGridModel::ColWaarde)).toString();
    }
    QString caption(const DomNode& element) const {
        // The tree model's display text for the element's index.
        return tree.TreeModel()->data(tree.TreeModel()->IndexOfElement(element)).toString();
    }

    TMainForm& window;
    TModelTreeFram& tree;
    TMetadataGrid& grid;
};

// A missing node fails the test but is still returned, as a null node, and the caller goes on with
// it.
DomNode First(const DomDocument& doc, const QString& xpath) {
    const DomNode found = doc.selectSingleNode(xpath);
    EXPECT_FALSE(found.isNull()) << xpath.toStdString();
    return found;
}

} // namespace

// For each kind of element, the grid shows the metadata items of that kind's template in the
// metamodel, in the same order and with the same editors, and each editor's text matches the shown
// value.
TEST_P(GridRoadOnModel, ASelectionShowsTheMetadataOfItsKindInOrder) {
    Window w(*window);
    const DomDocument doc = window->ModelDoc();
    const char* name = GetParam();
    // Opening a model selects its root element.
    EXPECT_EQ(w.grid.ModelElement(), doc.documentElement()) << "opening selects the information model";
    EXPECT_GE(RowOf(w.grid, QStringLiteral("Naam")), 0) << "and shows its metadata";

    // The model's relation modelling type; template entries that carry an rmtVariant are used only
    // when it equals this value.
    const QString variant = SelectNodeText(doc.documentElement(), QStringLiteral("mim:relatiemodelleringstype"));
    for (const char* kind :
         {"mim:Objecttype", "mim:Attribuutsoort", "mim:Relatiesoort", "mim:KeuzeRelatiedoelen", "mim:KeuzeDatatypen",
          "mim:Enumeratie", "mim:GestructureerdDatatype", "mim:Gegevensgroep"}) {
        const DomNode element = First(doc, QStringLiteral("//") + QString::fromUtf8(kind));
        w.select(element);
        ASSERT_EQ(w.grid.ModelElement(), element) << name << " " << kind;

        // The kind's template in the metamodel: its metadata items, in order, with their editors.
        QStringList expected;
        // Top-level templates whose local name is the element's, with no variant or with the
        // model's variant, and their children that are marked as metadata. For mim:Attribuutsoort
        // the name compared is "Attribuutsoort".
        for (const DomNode& item : ModelTemplates().MetamodelDoc.selectNodes(
                 QStringLiteral("/*/*[local-name() = '%1'][not(@me:rmtVariant) or @me:rmtVariant = '%2']"
                                "/*[@me:nodeType = 'metadata']")
                     .arg(element.localName(), variant))) {
            // Title and editor together, so a row with the right title but the wrong kind of
            // editor also shows as a difference.
            expected.append(GetEditorAttribute(item, QStringLiteral("title")) + QStringLiteral(" / ") +
                            GetEditorAttribute(item, QStringLiteral("editor")));
        }
        QStringList shown;
        for (int r = 0; r < w.grid.RowCount(); ++r) {
            const DomNode item = w.grid.EditAt(r)->MetadataElement();
            shown.append(GetEditorAttribute(item, QStringLiteral("title")) + QStringLiteral(" / ") +
                         GetEditorAttribute(item, QStringLiteral("editor")));
            // Column 1 of the grid model must show each editor's text, so the view shows no stale
            // value.
            EXPECT_EQ(w.grid.EditAt(r)->Text(), w.grid.GridModel()->data(w.grid.GridModel()->index(r, 1)))
                << name << " " << kind;
        }
        EXPECT_EQ(shown, expected) << name << " " << kind;
    }

    // A wrapper empties the grid.
    w.select(First(doc, QStringLiteral("//mim:objecttypen")));
    // No rows for a wrapper element, and still none once the model is closed.
    EXPECT_EQ(w.grid.RowCount(), 0);
    window->CloseModel();
    EXPECT_EQ(w.grid.RowCount(), 0);
}

// Keys queued before any of them is handled (a click, typing, Down, typing, Return, Up, typing)
// each reach the row that is current when their turn comes, and no other row is written.
TEST_F(GridRoad, KeysTypedRightAfterAClickUpDownOrEnterLandInTheRightRow) {
    SKIP_WITHOUT_REAL_DATA(realModel("Fietsenwinkel.xml"));
    std::unique_ptr<TMainForm> window = startWith("Fietsenwinkel.xml");
    Window w(*window);
    const DomNode winkel = First(window->ModelDoc(), QStringLiteral("//mim:Objecttype[mim:naam = 'Winkel']"));
    w.select(winkel);
    // Two neighbouring rows that take typing and are empty.
    auto typable = [&](int r) {
        auto* edit = qobject_cast<TStringEdit*>(w.grid.EditAt(r));
        return edit != nullptr && !edit->IsReadOnly() && edit->Text().isEmpty();
    };
    int first = 0;
    // Looks for the first pair of neighbouring typable rows; when there is none, the loop stops
    // with first + 1 equal to the row count.
    while (first + 1 < w.grid.RowCount() && !(typable(first) && typable(first + 1))) {
        ++first;
    }
    ASSERT_LT(first + 1, w.grid.RowCount());
    // Each row's text before the input, to prove later that rows other than the two were left
    // alone.
    QStringList before;
    for (int r = 0; r < w.grid.RowCount(); ++r) {
        before.append(w.grid.EditAt(r)->MetadataElement().text());
    }

    // What each keystroke wrote, row by row.
    QMap<int, QStringList> written;
    // OnChange fires on each write; the element's text is recorded under each row that shows that
    // element. Typing "abc" gives "a", "ab" and "abc".
    QObject::connect(&w.grid, &TMetadataGrid::OnChange, &w.grid, [&](TMetadataGrid*, const DomNode& element) {
        for (int r = 0; r < w.grid.RowCount(); ++r) {
            if (w.grid.EditAt(r)->MetadataElement() == element) {
                written[r].append(element.text());
            }
        }
    });

    QTableView* view = w.grid.MetadataTree;
    // Posted to the window's QWindow, so none of the input is handled before the Settle calls.
    QueuedInput input(*window);
    // A click on the centre of the first cell of the row first.
    input.click(view->viewport(), view->visualRect(view->model()->index(first, 0)).center());
    input.text(QStringLiteral("abc"));
    input.key(Qt::Key_Down);
    input.text(QStringLiteral("def"));
    // Return closes the editor on the lower row; Up then makes the upper row current again and
    // opens its editor.
    input.key(Qt::Key_Return);
    input.key(Qt::Key_Up);
    // The editor that opens has its text selected, so this replaces it.
    input.text(QStringLiteral("gh"));
    // Twice, so that events posted while the queued input is handled get their turn as well.
    Settle();
    Settle();

    // "g" and "gh" replace "abc" because the reopened editor had its text selected.
    EXPECT_EQ(written.value(first), QStringList({"a", "ab", "abc", "g", "gh"}));
    EXPECT_EQ(written.value(first + 1), QStringList({"d", "de", "def"}));
    EXPECT_EQ(written.size(), 2) << "no other row was written";
    EXPECT_EQ(w.grid.EditAt(first)->MetadataElement().text(), QStringLiteral("gh"));
    EXPECT_EQ(w.grid.EditAt(first + 1)->MetadataElement().text(), QStringLiteral("def"));
    for (int r = 0; r < w.grid.RowCount(); ++r) {
        if (r != first && r != first + 1) {
            EXPECT_EQ(w.grid.EditAt(r)->MetadataElement().text(), before[r]) << r;
        }
    }
    // The editor on the upper row is still the open one after the last keys.
    EXPECT_EQ(w.grid.ActiveEdit(), w.grid.EditAt(first));
}

// Edits of each kind, saved with File > Save: after the file is opened again, each saved value is
// there, the grid shows it, and the file still validates against the schema.
TEST_F(GridRoad, EditsAreSavedAndOpenedAgain) {
    const QString source = RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel-relatiesoort.xml"));
    SKIP_WITHOUT_REAL_DATA(source);
    // A copy in the test's folder, so that saving leaves the real data unchanged.
    const QString path = copyOf(QStringLiteral("Fietsenwinkel-relatiesoort.xml"));
    std::unique_ptr<TMainForm> window = start();
    Window w(*window);
    window->OpenModel(path, mtXML);
    DomDocument doc = window->ModelDoc();
    // A freshly opened model counts as unchanged, so the first edit must be what marks it changed.
    ASSERT_FALSE(window->IsModelChanged());

    // An object type: its name (the tree's caption follows) and a boolean.
    const DomNode fiets = First(doc, QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']"));
    w.select(fiets);
    w.type(QStringLiteral("Naam"), QStringLiteral("Rijwiel"));
    EXPECT_TRUE(w.caption(fiets).contains(QStringLiteral("Rijwiel"))) << w.caption(fiets).toStdString();
    EXPECT_TRUE(window->IsModelChanged());
    // The grid shows "Ja"; after saving and opening again, the element holds "true".
    w.pick(QStringLiteral("Indicatie abstract object"), QStringLiteral("Ja"));
    EXPECT_EQ(w.value(QStringLiteral("Indicatie abstract object")), QStringLiteral("Ja"));

    // Attribute types: an option, a cardinality typed, a reference to a primitive and one to a model datatype.
    const DomNodeList attributes = fiets.selectNodes(QStringLiteral("mim:attribuutsoorten/mim:Attribuutsoort"));
    // Two attributes are needed: the first gets a primitive type and the second an enumeration.
    ASSERT_GE(attributes.size(), 2);
    // Names are kept because after opening again the nodes are new and can only be found by name.
    const QString first = SelectNodeText(attributes[0], QStringLiteral("mim:naam"));
    const QString second = SelectNodeText(attributes[1], QStringLiteral("mim:naam"));
    w.select(attributes[0]);
    w.pick(QStringLiteral("Authentiek"), QStringLiteral("Basisgegeven"));
    w.type(QStringLiteral("Kardinaliteit"), QStringLiteral("0..1"));
    w.pick(QStringLiteral("Type"), QStringLiteral("Integer"));
    EXPECT_EQ(w.value(QStringLiteral("Type")), QStringLiteral("Integer"));
    const DomNode enumeratie = First(doc, QStringLiteral("//mim:Enumeratie"));
    const QString enumName = SelectNodeText(enumeratie, QStringLiteral("mim:naam"));
    // The list names an enumeration with its domain, taken from the nearest mim:Domein ancestor:
    // "Enumeratie: <name> (<domain>)".
    const QString enumItem =
        QStringLiteral("Enumeratie: %1 (%2)")
            .arg(enumName, SelectNodeText(enumeratie, QStringLiteral("ancestor::mim:Domein/mim:naam")));
    w.select(attributes[1]);
    w.pick(QStringLiteral("Type"), enumItem);
    EXPECT_EQ(w.value(QStringLiteral("Type")), enumItem);

    // A choice between relation targets gets one more.
    const DomNode keuze = First(doc, QStringLiteral("//mim:KeuzeRelatiedoelen"));
    const QString keuzeName = SelectNodeText(keuze, QStringLiteral("mim:naam"));
    // The number of targets before the change; after opening again there must be one more.
    const int before = keuze.selectNodes(QStringLiteral("mim:keuzeRelatiedoelen/mim:Relatiedoel")).size();
    w.select(keuze);
    auto* choices =
        qobject_cast<TCheckedComboBox*>(w.grid.EditAt(w.row("Keuzen tussen relatiedoelen"))->InputControl());
    ASSERT_NE(choices, nullptr);
    // The first candidate without a mark; its text is the target added.
    const int unchecked = choices->CheckedStates().indexOf(false);
    ASSERT_GE(unchecked, 0);
    const QString added = choices->itemText(unchecked);
    w.toggle(QStringLiteral("Keuzen tussen relatiedoelen"), added);
    EXPECT_TRUE(w.value(QStringLiteral("Keuzen tussen relatiedoelen")).contains(added));

    // File > Save, and the file opened again.
    FindChild<QAction>(*window, QStringLiteral("FileSaveAction"))->trigger();
    Settle();
    EXPECT_FALSE(window->IsModelChanged());
    dialogs.answers = {true, true, true}; // go on despite the model's findings
    // CloseModel returns true once the model is closed.
    ASSERT_TRUE(window->CloseModel());
    window->OpenModel(path, mtXML);
    // Taken again, because the earlier nodes belong to the closed document.
    doc = window->ModelDoc();
    const DomNode rijwiel = First(doc, QStringLiteral("//mim:Objecttype[mim:naam = 'Rijwiel']"));
    EXPECT_EQ(SelectNodeText(rijwiel, QStringLiteral("mim:indicatieAbstractObject")), QStringLiteral("true"));
    const DomNode a1 = First(
        doc, QStringLiteral("//mim:Objecttype[mim:naam = 'Rijwiel']//mim:Attribuutsoort[mim:naam = '%1']").arg(first));
    EXPECT_EQ(SelectNodeText(a1, QStringLiteral("mim:authentiek")), QStringLiteral("Basisgegeven"));
    EXPECT_EQ(SelectNodeText(a1, QStringLiteral("mim:kardinaliteit")), QStringLiteral("0..1"));
    EXPECT_EQ(SelectNodeText(a1, QStringLiteral("mim:type/mim:Datatype")), QStringLiteral("Integer"));
    const DomNode a2 = First(
        doc, QStringLiteral("//mim:Objecttype[mim:naam = 'Rijwiel']//mim:Attribuutsoort[mim:naam = '%1']").arg(second));
    // The second attribute's type is saved as a reference; following its href must lead to the
    // enumeration, matched by name.
    const DomNode reference = a2.selectSingleNode(QStringLiteral("mim:type/mim-ref:DatatypeRef"));
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(SelectNodeText(ResolveHref(reference), QStringLiteral("mim:naam")), enumName);
    const DomNode keuzeAgain = First(doc, QStringLiteral("//mim:KeuzeRelatiedoelen[mim:naam = '%1']").arg(keuzeName));
    EXPECT_EQ(keuzeAgain.selectNodes(QStringLiteral("mim:keuzeRelatiedoelen/mim:Relatiedoel")).size(), before + 1);

    // The grid shows what was saved.
    w.select(a2);
    // After opening again, the grid shows the same list text for the type.
    EXPECT_EQ(w.value(QStringLiteral("Type")), enumItem);

    // And the file is still one our schema accepts.
    LoadSchemaCollections(SourcePath(QStringLiteral("xsd/1.2")));
    const QList<SchemaError> errors = RelatiesoortSchemas().validate(LoadDocumentFromFile(path));
    for (const SchemaError& error : errors) {
        ADD_FAILURE() << error.line << ": " << error.message.toStdString();
    }
    EXPECT_TRUE(errors.isEmpty());
}

// Text pasted from a word processor holds a vertical tab for a line break and a form feed for a page break, which no
// model file can hold; the model saves all the same, with line breaks in their place, and opens again so.
TEST_F(GridRoad, AValuePastedFromAWordProcessorIsSavedAndOpenedAgain) {
    const QString path = dir.filePath(QStringLiteral("fietsenstalling.xml"));
    // An example from the sources, not the real data, so this test needs no skip.
    ASSERT_TRUE(QFile::copy(SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")), path));
    // Read and write for the owner, so Save can write the copy whatever mode the source file had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    std::unique_ptr<TMainForm> window = start();
    Window w(*window);
    window->OpenModel(path, mtXML);
    const DomNode fiets = First(window->ModelDoc(), QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']"));
    w.select(fiets);
    w.edit(QStringLiteral("Alias"));
    // Words separated by a vertical tab and a form feed, pasted with Ctrl+V into the open Alias
    // editor.
    QGuiApplication::clipboard()->setText(QStringLiteral("eerste\vtweede\fderde"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    // Both characters become line breaks, in the DOM and in what the grid shows.
    const QString lines = QStringLiteral("eerste\ntweede\nderde");
    EXPECT_EQ(SelectNodeText(fiets, QStringLiteral("mim:alias")), lines);
    EXPECT_EQ(w.value(QStringLiteral("Alias")), lines);

    FindChild<QAction>(*window, QStringLiteral("FileSaveAction"))->trigger();
    Settle();
    // Saving shows no dialog; the texts of any recorded dialogs are printed with the failure.
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(window->IsModelChanged());
    dialogs.answers = {true, true, true};
    ASSERT_TRUE(window->CloseModel());
    window->OpenModel(path, mtXML);
    // Opening again must succeed, so the saved file can be read.
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(SelectNodeText(First(window->ModelDoc(), QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']")),
                             QStringLiteral("mim:alias")),
              lines);
}

// Selecting every model element and opening every row's editor leaves the model unchanged, both as
// IsModelChanged reports it and as text.
TEST_P(GridRoadOnModel, LookingAtEveryElementChangesNothing) {
    Window w(*window);
    const DomDocument doc = window->ModelDoc();
    const char* name = GetParam();
    // The whole document as XML text, compared with the text at the end.
    const QString before = doc.xml();
    int editors = 0;
    // Every element that the nodeType attribute marks as a model element.
    for (const DomNode& element : doc.selectNodes(QStringLiteral("//*[@me:nodeType = 'modelelement']"))) {
        w.select(element);
        ASSERT_EQ(w.grid.ModelElement(), element);
        // Every row's editor opened and left again with the keyboard.
        for (int r = 0; r < w.grid.RowCount(); ++r, ++editors) {
            w.grid.MetadataTree->selectionModel()->setCurrentIndex(
                w.grid.GridModel()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            Settle();
            ASSERT_NE(w.grid.ActiveEdit(), nullptr);
        }
        // Escape leaves the last editor without writing it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_GT(editors, 1000) << name;
    EXPECT_FALSE(window->IsModelChanged()) << name;
    EXPECT_EQ(doc.xml(), before) << name;

    // Closing asks about findings, never about unsaved changes.
    dialogs.answers = {true, true, true};
    // Cleared, so that only the dialogs shown while closing are checked.
    dialogs.entries.clear();
    ASSERT_TRUE(window->CloseModel());
    for (const RecordingDialogs::Entry& entry : std::as_const(dialogs.entries)) {
        // The question about unsaved changes must not appear among them.
        EXPECT_NE(entry.text, CloseUnsavedQuestion) << name;
    }
}

// Each test of GridRoadOnModel runs once for each of these two real models.
INSTANTIATE_TEST_SUITE_P(RealModels, GridRoadOnModel,
                         ::testing::Values("Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"));
