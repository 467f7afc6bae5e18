// The tree frame on the real Fietsenwinkel model: the item model stays consistent (QAbstractItemModelTester) while
// the tree opens, grows lazily, selects, goes back and forward and is edited.

#include "ModelTreeFrame.h"
#include "BaseMetadataEditFrame.h"
#include "MetadataGridFrame.h"
#include "RecordingDialogs.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TreeFixtures.h"

#include "Constants.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

QString FietsenwinkelPath() {
    return RealDataPath("models/mim-1.2/Fietsenwinkel.xml");
}

DomDocument OpenFietsenwinkel() {
    return OpenMimXmlFile(FietsenwinkelPath(), ModelTemplates());
}

// The frame's tests run on a real model.
class ModelTreeFrame : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_REAL_DATA(FietsenwinkelPath()); }
};

struct Frame {
    Frame() {
        QObject::connect(&frame, &TModelTreeFram::OnSelectElement, &frame,
                         [this](TModelTreeFram* sender, const DomNode& node, const QString& nodeType) {
                             EXPECT_EQ(sender, &frame);
                             selections.append(node);
                             nodeTypes.append(nodeType);
                         });
        frame.resize(600, 800);
    }
    void open(const DomDocument& doc) {
        frame.SetMetamodelDoc(ModelTemplates().MetamodelDoc);
        frame.SetModelDoc(doc);
    }
    QModelIndex index(const DomNode& element) const { return frame.TreeModel()->IndexOfElement(element); }
    // What a click on the node does: it becomes the current and the selected node.
    void click(const DomNode& element) {
        const QModelIndex i = frame.TreeModel()->EnsureIndexOfElement(element);
        ASSERT_TRUE(i.isValid());
        frame.ModelTree->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    }

    TModelTreeFram frame;
    DomNodeList selections;
    QStringList nodeTypes;
};

TEST_F(ModelTreeFrame, OpensWithTheRootSelectedOnceAndGrowsLazily) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    ASSERT_EQ(f.selections.size(), 1);
    EXPECT_EQ(f.selections[0], doc.documentElement());
    EXPECT_EQ(f.nodeTypes[0], "modelelement");
    EXPECT_EQ(f.frame.SelectedElement(), doc.documentElement());
    EXPECT_EQ(f.frame.TreeModel()->NodeCount(), 1);
    EXPECT_FALSE(f.frame.BackToolButton->isEnabled());
    EXPECT_FALSE(f.frame.ForwardToolButton->isEnabled());
    EXPECT_FALSE(f.frame.DeleteAction->isEnabled());

    TModelTreeModel& model = *f.frame.TreeModel();
    const QModelIndex root = model.index(0, 0);
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_EQ(model.rowCount(root), 0);
    f.frame.ModelTree->expand(root);
    const DomNodeList level1 = TreeChildElements(doc.documentElement());
    EXPECT_EQ(model.rowCount(root), level1.size());
    EXPECT_EQ(model.NodeCount(), 1 + level1.size());
    const QModelIndex domeinen = model.index(0, 0, root);
    EXPECT_EQ(model.ElementAt(domeinen).localName(), "domeinen");
    EXPECT_TRUE(model.canFetchMore(domeinen));
    EXPECT_EQ(model.rowCount(domeinen), 0);

    // The tester reads every level; the deep element and the history then work on a fully grown tree.
    {
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ExpectTreeMirrorsDocument(model);
        const DomNode deep = doc.selectNodes("//mim:Relatiesoort/mim:relatierollen/mim:Doel").value(1);
        f.frame.SelectElement(deep, true);
        EXPECT_EQ(f.frame.SelectedElement(), deep);
        f.frame.BackToolButton->trigger();
        EXPECT_EQ(f.frame.SelectedElement(), doc.documentElement());
        f.frame.ForwardToolButton->trigger();
        EXPECT_EQ(f.frame.SelectedElement(), deep);
        f.frame.SetModelDoc(DomDocument());
    }
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(f.frame.SelectedElement().isNull());
    EXPECT_FALSE(f.frame.CopyAction->isEnabled());
}

TEST_F(ModelTreeFrame, SelectElementReachesADeepElementBelowClosedNodes) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    const DomNode doel = doc.selectNodes("//mim:Relatiesoort/mim:relatierollen/mim:Doel").value(0);
    ASSERT_FALSE(doel.isNull());
    f.frame.SelectElement(doel, false);
    EXPECT_EQ(f.frame.SelectedElement(), doel);
    EXPECT_EQ(f.selections.last(), doel);
    int depth = 0;
    for (QModelIndex p = f.index(doel).parent(); p.isValid(); p = p.parent(), ++depth) {
        EXPECT_TRUE(f.frame.ModelTree->isExpanded(p));
    }
    EXPECT_EQ(depth, 8);
    // Where the role leads, the target role can be copied but never deleted or cut.
    EXPECT_TRUE(f.frame.CopyAction->isEnabled());
    EXPECT_FALSE(f.frame.DeleteAction->isEnabled());
    EXPECT_FALSE(f.frame.CutAction->isEnabled());

    // Metadata is no node of the tree: nothing gets selected.
    f.frame.SelectElement(doel.selectSingleNode("mim:naam"), false);
    EXPECT_TRUE(f.frame.SelectedElement().isNull());
    EXPECT_FALSE(f.frame.CopyAction->isEnabled());
}

TEST_F(ModelTreeFrame, HistoryBackAndForward) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    const DomNodeList objecttypes = doc.selectNodes("//mim:Objecttype");
    ASSERT_GE(objecttypes.size(), 3);
    const DomNode root = doc.documentElement();
    const DomNode a = objecttypes[0], b = objecttypes[1], c = objecttypes[2];
    f.click(a);
    f.click(b);
    f.click(c);
    EXPECT_EQ(f.frame.BackStackSize(), 3); // root, a, b
    EXPECT_TRUE(f.frame.BackToolButton->isEnabled());
    EXPECT_FALSE(f.frame.ForwardToolButton->isEnabled());

    f.frame.BackToolButton->trigger();
    EXPECT_EQ(f.frame.SelectedElement(), b);
    f.frame.BackToolButton->trigger();
    EXPECT_EQ(f.frame.SelectedElement(), a);
    EXPECT_EQ(f.frame.BackStackSize(), 1);
    EXPECT_EQ(f.frame.ForwardStackSize(), 2);
    EXPECT_TRUE(f.frame.ForwardToolButton->isEnabled());
    f.frame.ForwardToolButton->trigger();
    EXPECT_EQ(f.frame.SelectedElement(), b);
    f.frame.BackToolButton->trigger();
    f.frame.BackToolButton->trigger();
    EXPECT_EQ(f.frame.SelectedElement(), root);
    EXPECT_FALSE(f.frame.BackToolButton->isEnabled());

    // A selection of the user's own ends the way forward.
    f.click(c);
    EXPECT_EQ(f.frame.ForwardStackSize(), 0);
    EXPECT_FALSE(f.frame.ForwardToolButton->isEnabled());
    EXPECT_EQ(f.frame.BackStackSize(), 1);
    f.frame.BackToolButton->trigger();
    EXPECT_EQ(f.frame.SelectedElement(), root);

    // A remembered element that was deleted meanwhile selects nothing, and is taken off the stack.
    DomNode removed;
    for (const DomNode& attribute : doc.selectNodes("//mim:Attribuutsoort")) {
        if (!IsReferenced(attribute)) {
            removed = attribute;
            break;
        }
    }
    ASSERT_FALSE(removed.isNull());
    f.click(removed);
    RecordingDialogs dialogs;
    dialogs.answers = {true};
    f.frame.DeleteActionExecute();
    ASSERT_EQ(dialogs.entries.size(), 1);
    ASSERT_TRUE(removed.parentNode().isNull());
    f.click(a); // the back stack now ends with ..., removed, (the node selected after the removal)
    f.frame.BackToolButton->trigger();
    const int before = f.frame.BackStackSize();
    f.frame.BackToolButton->trigger();
    EXPECT_TRUE(f.frame.SelectedElement().isNull());
    EXPECT_EQ(f.frame.BackStackSize(), before - 1);
    // Back while nothing is selected remembers "nothing" for the way forward.
    f.frame.BackToolButton->trigger();
    EXPECT_FALSE(f.frame.SelectedElement().isNull());
    f.frame.ForwardToolButton->trigger();
    EXPECT_TRUE(f.frame.SelectedElement().isNull());
}

TEST_F(ModelTreeFrame, ItemModelStaysConsistentThroughEveryEdit) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    NoFetchProxy proxy;
    proxy.setSourceModel(f.frame.TreeModel());
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TModelTreeModel& model = *f.frame.TreeModel();
    model.FetchAll();
    ExpectTreeMirrorsDocument(model);

    // Add an object type through the pop-up menu of the first domain's object types.
    const DomNode objecttypen = doc.selectNodes("//mim:Domein/mim:objecttypen").value(0);
    const int count = CountChildElements(objecttypen);
    f.frame.SelectElement(objecttypen, false);
    QList<QAction*> items = f.frame.PopupMenuPopup();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "Toevoegen \"Objecttype\"");
    EXPECT_EQ(items[0]->objectName(), "ToevoegenMenuItem_0");
    EXPECT_EQ(f.frame.PopupMenu->actions().value(0), items[0]);
    items[0]->trigger();
    const DomNode added = objecttypen.lastChild();
    EXPECT_EQ(CountChildElements(objecttypen), count + 1);
    EXPECT_EQ(f.frame.SelectedElement(), added);
    EXPECT_TRUE(f.frame.ModelTree->isExpanded(f.index(added)));
    EXPECT_TRUE(UuidForm.match(added.attribute("id")).hasMatch());
    ExpectTreeMirrorsDocument(model);

    // Move it up twice, then down once.
    f.frame.MoveUpActionExecute();
    f.frame.MoveUpActionExecute();
    EXPECT_EQ(objecttypen.childElements().value(count - 2), added);
    EXPECT_EQ(f.frame.SelectedElement(), added);
    f.frame.MoveDownActionExecute();
    EXPECT_EQ(objecttypen.childElements().value(count - 1), added);
    ExpectTreeMirrorsDocument(model);

    // Copy it into the second domain, then cut it over there as well.
    const DomNode otherObjecttypen = doc.selectNodes("//mim:Domein/mim:objecttypen").value(1);
    ASSERT_FALSE(otherObjecttypen.isNull());
    f.frame.CopyActionExecute();
    f.frame.SelectElement(otherObjecttypen, false);
    EXPECT_TRUE(f.frame.PasteAction->isEnabled());
    f.frame.PasteActionExecute();
    EXPECT_EQ(otherObjecttypen.lastChild().localName(), "Objecttype");
    EXPECT_NE(otherObjecttypen.lastChild().attribute("id"), added.attribute("id"));
    ExpectTreeMirrorsDocument(model);

    f.frame.SelectElement(added, false);
    f.frame.CutActionExecute();
    f.frame.SelectElement(otherObjecttypen, false);
    f.frame.PasteActionExecute();
    EXPECT_EQ(otherObjecttypen.lastChild(), added);
    EXPECT_FALSE(objecttypen.childElements().contains(added));
    EXPECT_TRUE(f.index(added).isValid());
    ExpectTreeMirrorsDocument(model);
    // Paste still shows enabled (the selection did not change) but the cut was used up.
    f.frame.PasteActionExecute();
    EXPECT_EQ(otherObjecttypen.lastChild(), added);

    // Delete it: asked, then gone from the document and from the tree; the next node is selected.
    RecordingDialogs dialogs;
    dialogs.answers = {true};
    f.frame.SelectElement(added, false);
    f.frame.DeleteActionExecute();
    EXPECT_TRUE(added.parentNode().isNull());
    EXPECT_FALSE(f.index(added).isValid());
    ExpectTreeMirrorsDocument(model);

    // A referenced object type is refused with the message; nothing changes.
    const DomNode referenced = ResolveHref(doc.selectNodes("//mim-ref:ObjecttypeRef[@xlink:href]").value(0));
    ASSERT_FALSE(referenced.isNull());
    dialogs.entries.clear();
    dialogs.answers = {true};
    f.frame.SelectElement(referenced, false);
    f.frame.DeleteActionExecute();
    ASSERT_EQ(dialogs.entries.size(), 2);
    EXPECT_EQ(dialogs.entries[1].text, DeleteReferencedMessage);
    EXPECT_FALSE(referenced.parentNode().isNull());
    ExpectTreeMirrorsDocument(model);
}

TEST_F(ModelTreeFrame, ToevoegenItemsComeInReverseTemplateOrder) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    f.frame.SelectElement(doc.selectNodes("//mim:Domein/mim:datatypen").value(0), false);
    QStringList captions;
    for (QAction* item : f.frame.PopupMenuPopup()) {
        captions.append(item->text());
    }
    EXPECT_EQ(captions,
              (QStringList{"Toevoegen \"Primitief datatype\"", "Toevoegen \"Gestructureerd datatype\"",
                           "Toevoegen \"Enumeratie\"", "Toevoegen \"Codelijst\"", "Toevoegen \"Referentielijst\""}));
    // Opening the menu again rebuilds, never stacks, the items; a model element offers none.
    EXPECT_EQ(f.frame.PopupMenuPopup().size(), 5);
    f.frame.SelectElement(doc.documentElement(), false);
    EXPECT_TRUE(f.frame.PopupMenuPopup().isEmpty());
    EXPECT_EQ(f.frame.PopupMenu->actions().value(0)->isSeparator(), true);
}

TEST_F(ModelTreeFrame, HelpOpensTheAnchorOrSaysThereIsNone) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    RecordingDialogs dialogs;
    RecordingUrlOpener opener;
    f.frame.HelpMenuItem->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    // The page of the Help menu's "MIM 1.2 Standaard", at the element's anchor.
    EXPECT_EQ(opener.opened[0].toString(), "https://docs.geostandaarden.nl/mim/def-st-mim-20240613/#informatiemodel-0");
    EXPECT_EQ(opener.opened[0].adjusted(QUrl::RemoveFragment).toString(), MimStandardUrl.toString());

    f.frame.SelectElement(doc.selectSingleNode("/*/mim:domeinen"), false);
    f.frame.HelpMenuItem->trigger();
    f.frame.SelectElement(DomNode(), false);
    f.frame.HelpMenuItem->trigger();
    EXPECT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(dialogs.entries.size(), 2);
    for (const auto& entry : dialogs.entries) {
        EXPECT_EQ(entry.type, TMsgDlgType::mtInformation);
        EXPECT_EQ(entry.text, "Over dit item is geen help beschikbaar");
    }
}

TEST_F(ModelTreeFrame, CheckBoxesPickModelElements) {
    Frame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    TModelTreeModel& model = *f.frame.TreeModel();
    model.FetchAll();
    const DomNode first = doc.selectNodes("//mim:Objecttype").value(0);
    const DomNode second = doc.selectNodes("//mim:Objecttype").value(1);
    const DomNode wrapper = first.parentNode();

    EXPECT_FALSE(model.data(f.index(first), Qt::CheckStateRole).isValid());
    f.frame.ToggleCheckboxesToolButton->trigger();
    ASSERT_TRUE(f.frame.ToggleCheckboxesToolButton->isChecked());
    EXPECT_EQ(model.data(f.index(first), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(f.index(wrapper), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.flags(f.index(wrapper)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.setData(f.index(wrapper), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(f.index(second), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(f.index(first), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(f.frame.CheckedElements(), (DomNodeList{first, second}));

    f.frame.ToggleCheckboxesToolButton->trigger(); // hidden, still checked
    EXPECT_FALSE(model.data(f.index(first), Qt::CheckStateRole).isValid());
    EXPECT_EQ(f.frame.CheckedElements(), (DomNodeList{first, second}));
    f.frame.ClearChecksToolButton->trigger();
    EXPECT_TRUE(f.frame.CheckedElements().isEmpty());
}

} // namespace

namespace {

// The frame in an active window, so that keys reach it as they reach the program's tree.
struct ShownFrame : Frame {
    ShownFrame() {
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        frame.ModelTree->setFocus();
        QTest::keyClick(frame.ModelTree, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ModelTreeFrame, AWrapperWithoutChildrenIsClosedWhateverHappenedBefore) {
    struct Case {
        const char* name;
        // Leaves the wrapper without children, or opened while it has none.
        std::function<void(ShownFrame&, const DomNode& wrapper)> empty;
        // Whether the view keeps its node open: "*" opens every node below, the empty ones too, and only the icon
        // and the missing expand button show that nothing is below.
        bool mayStayOpen = false;
    };
    const Case cases[] = {
        {"its last child deleted",
         [](ShownFrame& f, const DomNode& wrapper) {
             f.frame.SelectElement(wrapper.childElements().first(), false);
             ASSERT_TRUE(f.frame.ModelTree->isExpanded(f.index(wrapper)));
             ASSERT_EQ(f.frame.NodeImageIndex(f.index(wrapper)), WrapperExpandedImageIndex);
             RecordingDialogs dialogs;
             dialogs.answers = {true};
             f.frame.DeleteActionExecute();
             ASSERT_EQ(CountChildElements(wrapper), 0);
         }},
        {"its last child cut and pasted elsewhere",
         [](ShownFrame& f, const DomNode& wrapper) {
             const DomNode moved = wrapper.childElements().first();
             DomNode elsewhere;
             for (const DomNode& other : wrapper.ownerDocument().selectNodes("//mim:attribuutsoorten")) {
                 if (other != wrapper) {
                     elsewhere = other;
                     break;
                 }
             }
             ASSERT_FALSE(elsewhere.isNull());
             f.frame.SelectElement(moved, false);
             f.frame.CutActionExecute();
             f.frame.SelectElement(elsewhere, false);
             f.frame.PasteActionExecute();
             ASSERT_EQ(CountChildElements(wrapper), 0);
         }},
        {"opened with all below it by *",
         [](ShownFrame& f, const DomNode& wrapper) {
             RecordingDialogs dialogs;
             dialogs.answers = {true};
             f.frame.SelectElement(wrapper.childElements().first(), false);
             f.frame.DeleteActionExecute();
             f.frame.SelectElement(wrapper.parentNode(), false);
             f.key(Qt::Key_Asterisk);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownFrame f;
        const DomDocument doc = OpenFietsenwinkel();
        f.open(doc);
        const DomNode wrapper = One(doc, "//mim:Attribuutsoort[mim:naam = 'Rekeningnummer']").parentNode();
        ASSERT_EQ(CountChildElements(wrapper), 1);
        c.empty(f, wrapper);
        const QModelIndex index = f.index(wrapper);
        ASSERT_TRUE(index.isValid());
        EXPECT_FALSE(f.frame.TreeModel()->hasChildren(index));
        if (!c.mayStayOpen) {
            EXPECT_FALSE(f.frame.ModelTree->isExpanded(index));
        }
        EXPECT_EQ(f.frame.NodeImageIndex(index), WrapperCollapsedImageIndex);
        EXPECT_EQ(f.frame.TreeModel()->data(index).toString(),
                  "<b><font color=\"gray\">Attribuutsoorten [0]</font></b>");
    }
}

TEST_F(ModelTreeFrame, AltUpAndDownMoveOrDoNothing) {
    ShownFrame f;
    const DomDocument doc = OpenFietsenwinkel();
    f.open(doc);
    const DomNode objecttypen = doc.selectNodes("//mim:Domein/mim:objecttypen").value(0);
    ASSERT_GE(CountChildElements(objecttypen), 2);
    const DomNode first = objecttypen.childElements().first();
    const DomNode last = objecttypen.childElements().last();
    const QString before = objecttypen.xml();

    // A move that is not possible leaves the element and the selection where they are.
    f.frame.SelectElement(first, false);
    ASSERT_FALSE(f.frame.MoveUpAction->isEnabled());
    f.key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(f.frame.SelectedElement(), first);
    f.frame.SelectElement(last, false);
    ASSERT_FALSE(f.frame.MoveDownAction->isEnabled());
    f.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(f.frame.SelectedElement(), last);
    EXPECT_EQ(objecttypen.xml(), before);

    // A possible one moves the element, which stays selected.
    f.key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(f.frame.SelectedElement(), last);
    EXPECT_EQ(objecttypen.childElements().value(CountChildElements(objecttypen) - 2), last);
}

namespace {

int RowOf(const TMetadataGrid& grid, const QString& title) {
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (GetEditorAttribute(grid.EditAt(row)->MetadataElement(), QStringLiteral("title")) == title) {
            return row;
        }
    }
    return -1;
}

} // namespace

// The tree and the grid of one model listen to one report of changes: every kind of edit reaches both, their item
// models stay consistent, and the answers kept for the model follow the edits (a name made equal to another one is
// found at once, and found no more when the other goes).
TEST_F(ModelTreeFrame, EveryEditReachesTreeAndGridThroughTheReportOfChanges) {
    const DomDocument doc = OpenFietsenwinkel();
    TModelChanges changes;
    Frame f;
    f.frame.SetMetamodelDoc(ModelTemplates().MetamodelDoc);
    f.frame.SetModelChanges(&changes);
    TMetadataGrid grid;
    grid.SetModelChanges(&changes);
    changes.NotifyReset(doc);
    ASSERT_EQ(f.frame.SelectedElement(), doc.documentElement());
    ASSERT_NE(KeptAnswers(doc), nullptr);

    TModelTreeModel& tree = *f.frame.TreeModel();
    tree.FetchAll();
    NoFetchProxy proxy;
    proxy.setSourceModel(&tree);
    QAbstractItemModelTester treeTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester gridTester(grid.GridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    const DomNodeList objecttypen = doc.selectNodes("//mim:Domein/mim:objecttypen/mim:Objecttype");
    ASSERT_GE(objecttypen.size(), 3);
    // The name given to one object type is that of another that nothing refers to (so it can be deleted).
    DomNode other;
    for (const DomNode& objecttype : objecttypen) {
        if (!IsReferenced(objecttype)) {
            other = objecttype;
            break;
        }
    }
    ASSERT_FALSE(other.isNull());
    DomNodeList rest = objecttypen;
    rest.removeAll(other);
    const DomNode renamed = rest[0];
    const DomNode copied = rest[1];
    const QString otherName = other.selectSingleNode("mim:naam").text();
    const DomNode wrapper = renamed.parentNode();
    // The grid shows one object type throughout; whatever changes elsewhere may change its findings.
    grid.SetModelElement(renamed);
    ASSERT_GT(grid.RowCount(), 0);
    const auto naamFinding = [&grid] {
        return grid.GridModel()->data(grid.GridModel()->index(RowOf(grid, "Naam"), 2));
    };

    struct Case {
        const char* edit;
        std::function<void()> run;
        bool treeRows; // the tree's rows change, not only a caption
    };
    const Case cases[] = {
        {"a name typed in the grid",
         [&] {
             auto* line = qobject_cast<QLineEdit*>(grid.EditAt(RowOf(grid, "Naam"))->InputControl());
             ASSERT_NE(line, nullptr);
             line->selectAll();
             QTest::keyClicks(line, otherName);
         },
         false},
        {"an object type added in the tree",
         [&] {
             f.frame.SelectElement(wrapper, false);
             const QList<QAction*> items = f.frame.PopupMenuPopup();
             ASSERT_EQ(items.size(), 1);
             items[0]->trigger();
         },
         true},
        {"an object type copied and pasted",
         [&] {
             f.frame.SelectElement(copied, false);
             f.frame.CopyActionExecute();
             f.frame.SelectElement(wrapper, false);
             f.frame.PasteActionExecute();
         },
         true},
        {"an object type moved up",
         [&] {
             f.frame.SelectElement(wrapper.childElements().last(), false);
             f.frame.MoveUpActionExecute();
         },
         true},
        {"an object type deleted",
         [&] {
             RecordingDialogs dialogs;
             dialogs.answers = {true};
             f.frame.SelectElement(wrapper.childElements().last(), false);
             f.frame.DeleteActionExecute();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const quint64 generation = changes.Generation();
        QSignalSpy treeCaptions(&tree, &QAbstractItemModel::dataChanged);
        QSignalSpy treeInserted(&tree, &QAbstractItemModel::rowsInserted);
        QSignalSpy treeRemoved(&tree, &QAbstractItemModel::rowsRemoved);
        QSignalSpy treeMoved(&tree, &QAbstractItemModel::rowsMoved);
        QSignalSpy gridCells(grid.GridModel(), &QAbstractItemModel::dataChanged);
        c.run();
        EXPECT_FALSE(gridCells.isEmpty());
        EXPECT_GT(changes.Generation(), generation);
        EXPECT_FALSE(treeCaptions.isEmpty());
        EXPECT_EQ(treeInserted.size() + treeRemoved.size() + treeMoved.size() > 0, c.treeRows);
        ExpectTreeMirrorsDocument(tree);
    }

    // The renamed object type shares its name with the first: found from the kept answers, and gone with the first.
    EXPECT_EQ(renamed.selectSingleNode("mim:naam").text(), otherName);
    EXPECT_EQ(naamFinding().toString(), "De naam van een Objecttype moet uniek zijn over het hele informatiemodel");
    RecordingDialogs dialogs;
    dialogs.answers = {true};
    f.frame.SelectElement(other, false);
    f.frame.DeleteActionExecute();
    ASSERT_TRUE(other.parentNode().isNull());
    EXPECT_EQ(naamFinding().toString(), "");
    // Another model: the tree shows it, the grid is empty, and the old model's answers are no longer kept.
    changes.NotifyReset(DomDocument());
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(KeptAnswers(doc), nullptr);
}
