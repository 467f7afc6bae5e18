/*
 * A flat, single-selection list whose rows are TGoToItem objects, each holding the element it
 * leads to. The go-to action passed in is reached from the custom context menu and by a double
 * click. SetRows and AddRows turn painting off around the item changes. SelectedElement hands the
 * caller the element of the selected row, so the action's handler can go to it.
 */
#include "GoToListView.h"

#include <QAction>
#include <QMenu>

namespace trevolo {

TGoToListView::TGoToListView(const QString& name, const QStringList& columns, QAction* goToAction, QWidget* parent)
    : QTreeWidget(parent) {
    setObjectName(name);
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setHeaderLabels(columns);
    setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(name + QStringLiteral("PopupMenu"));
    PopupMenu->addAction(goToAction);
    PopupMenu->setDefaultAction(goToAction);
    // customContextMenuRequested gives the point in viewport coordinates, so it is mapped from the
    // viewport, not from the list.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PopupMenu->popup(viewport()->mapToGlobal(point)); });
    // The double-clicked item is not passed on; the action's handler has to find the row itself,
    // for instance through SelectedElement.
    connect(this, &QTreeWidget::itemDoubleClicked, goToAction, &QAction::trigger);
}

void TGoToListView::SetRows(const QList<QTreeWidgetItem*>& items) {
    // With updates off while the items go in, the list repaints once rather than once per row.
    setUpdatesEnabled(false);
    clear();
    addTopLevelItems(items);
    setUpdatesEnabled(true);
}

void TGoToListView::AddRows(const QList<QTreeWidgetItem*>& items) {
    setUpdatesEnabled(false);
    addTopLevelItems(items);
    setUpdatesEnabled(true);
}

void TGoToListView::Clear() {
    SetRows({});
}

bool TGoToListView::SelectedElement(DomNode& element) const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return false;
    }
    // The cast does not check the type: every row must be a TGoToItem, as FillReferencesList makes
    // them. Under single selection the first item is the only one.
    element = static_cast<const TGoToItem*>(selected.first())->Data().Intf();
    return true;
}

} // namespace trevolo
