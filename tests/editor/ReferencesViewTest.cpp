// The "Referenties" page on the main window: it follows the tree's selection while it is the active page, lists who
// refers to the selected element, and leads back into the tree.

#include "ReferencesView.h"
#include "../views/ViewFixtures.h"
#include "ModelTreeFrame.h"
#include "References.h"
#include "RoadSupport.h"
#include "XmlHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QString& P = ViewsIdPrefix;

class ReferencesPage : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        window = start();
        ASSERT_NE(window, nullptr);
        openThroughDialog(*window, FixturePath(QStringLiteral("views/references.xml")));
        ASSERT_TRUE(window->IsModelOpen());
        tree = window->findChild<TModelTreeFram*>(QStringLiteral("ModelTree"));
        view = window->findChild<TReferencesView*>(QStringLiteral("ReferencesView"));
        pages = window->findChild<QTabWidget*>(QStringLiteral("ViewPageControl"));
        goTo = window->findChild<QAction*>(QStringLiteral("ReferencesViewGoToLocationAction"));
        ASSERT_TRUE(tree && view && pages && goTo);
        takeDialogTexts();
    }

    void select(const QString& id) { tree->SelectElement(FindElementById(window->ModelDoc(), id), false); }

    // The rows once the page's search has reported.
    QStringList rows() {
        QDeadlineTimer deadline(60000);
        while (view->Search()->IsSearching() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(view->Search()->IsSearching());
        QStringList texts;
        for (int i = 0; i < view->ReferencesListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = view->ReferencesListView->topLevelItem(i);
            texts.append(item->text(0) + u'|' + item->text(1));
        }
        return texts;
    }

    void selectRow(int row) { view->ReferencesListView->setCurrentItem(view->ReferencesListView->topLevelItem(row)); }

    std::unique_ptr<TMainForm> window;
    TModelTreeFram* tree = nullptr;
    TReferencesView* view = nullptr;
    QTabWidget* pages = nullptr;
    QAction* goTo = nullptr;
};

const QStringList IsbnReferrers{
    "Attribuutsoort: isbn|/Domein:Collectie/Objecttype:Boek/Attribuutsoort:isbn",
    "Attribuutsoort: isbn origineel|/Domein:Collectie/Objecttype:Boek/Attribuutsoort:isbn origineel",
    "Attribuutsoort: isbn|/Domein:Collectie/Objecttype:Bundel/Attribuutsoort:isbn",
};

TEST_F(ReferencesPage, FollowsTheSelectionWhileItIsTheActivePage) {
    // Another page is active: a selection leaves the list alone; showing the page searches for the selection.
    select(P + "03");
    EXPECT_TRUE(rows().isEmpty());
    pages->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("ReferencesTabSheet")));
    EXPECT_EQ(rows(), IsbnReferrers);
    EXPECT_EQ(view->ReferencesListView->columnWidth(0), 225);
    EXPECT_EQ(view->ReferencesListView->headerItem()->text(0), QStringLiteral("Modelelement"));
    EXPECT_EQ(view->ReferencesListView->headerItem()->text(1), QStringLiteral("Locatie"));

    // Two selections in quick succession: only the last one's references are listed.
    select(P + "03");
    select(P + "10");
    EXPECT_EQ(rows(), (QStringList{"GeneralisatieObjecttypen|/Domein:Collectie/Objecttype:Boek/Generalisatie",
                                   "Relatiesoort: verschenen in|/Domein:Collectie/Objecttype:Bundel/"
                                   "Relatiesoort:verschenen in"}));

    // A wrapper has no id, and nothing refers to the package.
    tree->SelectElement(FindElementById(window->ModelDoc(), P + "05").parentNode(), false);
    EXPECT_TRUE(rows().isEmpty());
    select(P + "02");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(takeDialogTexts().isEmpty());

    // Closing the model empties the list, also while a search runs.
    select(P + "03");
    dialogs.answers = {true, true};
    window->CloseModel();
    EXPECT_FALSE(window->IsModelOpen());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ReferencesPage, FollowsTheModelsEditsOnceTheyPause) {
    pages->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("ReferencesTabSheet")));
    select(P + "03");
    ASSERT_EQ(rows(), IsbnReferrers);

    // A writer takes the reference of the second referrer away and reports it, as every writer does.
    DomNode reference =
        window->ModelDoc().selectNodes(QStringLiteral("//*[@xlink:href = '#%1']").arg(P + "03")).value(1);
    ASSERT_FALSE(reference.isNull());
    DomNode metadatum = reference.parentNode();
    metadatum.removeChild(reference);
    window->Model().Changes().NotifyElementChanged(metadatum);
    EXPECT_EQ(rows(), IsbnReferrers) << "not at once";
    QTest::qWait(800);
    EXPECT_EQ(rows(), (QStringList{IsbnReferrers[0], IsbnReferrers[2]}));

    // On another page nothing is searched.
    pages->setCurrentIndex(0);
    ASSERT_NE(pages->currentWidget(), window->findChild<QWidget*>(QStringLiteral("ReferencesTabSheet")));
    view->Clear();
    window->Model().Changes().NotifyElementChanged(metadatum);
    QTest::qWait(800);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(ReferencesPage, GoToLocationSelectsTheReferrer) {
    pages->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("ReferencesTabSheet")));
    select(P + "03");
    ASSERT_EQ(rows(), IsbnReferrers);

    goTo->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{SelectReferenceFirstMessage});

    // The button, the list's menu item and a double click all go to the row's element; the list then shows the
    // references to the element gone to (none for an attribute type).
    const QString second = P + "06";
    selectRow(1);
    goTo->trigger();
    EXPECT_EQ(tree->SelectedElement(), FindElementById(window->ModelDoc(), second));
    EXPECT_TRUE(rows().isEmpty());

    select(P + "03");
    ASSERT_EQ(rows(), IsbnReferrers);
    selectRow(2);
    ASSERT_EQ(view->ReferencesListViewPopupMenu->defaultAction(), goTo);
    view->ReferencesListViewPopupMenu->defaultAction()->trigger();
    EXPECT_EQ(tree->SelectedElement(), FindElementById(window->ModelDoc(), P + "08"));

    select(P + "03");
    ASSERT_EQ(rows(), IsbnReferrers);
    QTreeWidget* list = view->ReferencesListView;
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(tree->SelectedElement(), FindElementById(window->ModelDoc(), P + "05"));
    EXPECT_TRUE(takeDialogTexts().isEmpty());

    // A referrer that the tree shows no node for: the nearest node above it is selected.
    select(P + "10");
    ASSERT_EQ(rows().size(), 2);
    selectRow(0);
    goTo->trigger();
    const DomNode target = tree->SelectedElement();
    EXPECT_TRUE(FindElementById(window->ModelDoc(), P + "20").isSameOrDescendantOf(target));
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

} // namespace
