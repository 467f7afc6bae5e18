/*
 * Lays out the references page as a toolbar over a two-column list, both sharing the go-to action
 * with the context menu and double-click. Refresh cancels any running TReferencesSearch, empties
 * the list and starts a new search. The search's Found signal hands rows to FillReferencesList,
 * which adds one TReferenceItem per row. Each item keeps its referring element, which
 * SelectedElement gives back.
 */
#include "ReferencesView.h"

#include "BrowserView.h"

#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace trevolo {

TReferencesListView::TReferencesListView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ReferencesListView"));
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setHeaderLabels({QStringLiteral("Modelelement"), QStringLiteral("Locatie")});
    header()->setStretchLastSection(true);
    setColumnWidth(0, 225);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// The width is set again after the base class has handled the resize, so column 0 stays at 225
// pixels.
void TReferencesListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    setColumnWidth(0, 225);
}

// The first column is the caption and the second the location. The element is kept for
// SelectedElement.
TReferenceItem::TReferenceItem(const TReferenceRow& row)
    : QTreeWidgetItem(QStringList{row.Caption, row.Location}), FData(row.Element) {}

TReferencesView::TReferencesView(QAction* goToLocationAction, QWidget* parent)
    : QWidget(parent), FSearch(new TReferencesSearch(this)) {
    setObjectName(QStringLiteral("ReferencesView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("ReferencesTopPanel"));
    auto* top = new QVBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    ToolBar = NewViewToolBar(TopPanel, {goToLocationAction});
    ToolBar->setObjectName(QStringLiteral("ReferencesToolBar"));
    top->addWidget(ToolBar);
    layout->addWidget(TopPanel);

    ReferencesListView = new TReferencesListView(this);
    layout->addWidget(ReferencesListView, 1);

    ReferencesListViewPopupMenu = new QMenu(this);
    ReferencesListViewPopupMenu->setObjectName(QStringLiteral("ReferencesListViewPopupMenu"));
    ReferencesListViewPopupMenu->addAction(goToLocationAction);
    ReferencesListViewPopupMenu->setDefaultAction(goToLocationAction);
    // An item view reports the request in viewport coordinates, so the point is mapped from the
    // viewport, not the list.
    connect(ReferencesListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        ReferencesListViewPopupMenu->popup(ReferencesListView->viewport()->mapToGlobal(point));
    });
    // A double-click does the same as the go-to action in the toolbar and menu.
    connect(ReferencesListView, &QTreeWidget::itemDoubleClicked, goToLocationAction, &QAction::trigger);
    connect(FSearch, &TReferencesSearch::Found, this, &TReferencesView::FillReferencesList);
}

void TReferencesView::Refresh(const DomDocument& modelDoc, const DomNode& selected) {
    // Clearing first cancels the previous search, so its late results cannot land in the new list.
    Clear();
    FSearch->Start(modelDoc, selected);
}

void TReferencesView::Clear() {
    FSearch->Cancel();
    // Repainting is held off while the items are removed.
    ReferencesListView->setUpdatesEnabled(false);
    ReferencesListView->clear();
    ReferencesListView->setUpdatesEnabled(true);
}

// Rows are appended to what the list holds, so each Found adds to the rows already there. An empty
// row list adds nothing.
void TReferencesView::FillReferencesList(const QList<TReferenceRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const TReferenceRow& row : rows) {
        items.append(new TReferenceItem(row));
    }
    ReferencesListView->setUpdatesEnabled(false);
    ReferencesListView->addTopLevelItems(items);
    ReferencesListView->setUpdatesEnabled(true);
}

bool TReferencesView::SelectedElement(DomNode& element) const {
    const QList<QTreeWidgetItem*> selected = ReferencesListView->selectedItems();
    if (selected.isEmpty()) {
        return false;
    }
    // The cast holds because FillReferencesList adds only TReferenceItem rows. With single
    // selection, the first item is the only one.
    element = static_cast<const TReferenceItem*>(selected.first())->Data().Intf();
    return true;
}

} // namespace trevolo
