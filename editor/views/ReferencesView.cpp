/*
 * Builds the references page, with its go-to toolbar above the list. Refresh goes through Clear,
 * which cancels any running search before a new one starts. The search's Found signal feeds each
 * reported batch to FillReferencesList. The list view holds its first column at a fixed width
 * while the last column takes the rest.
 */
#include "ReferencesView.h"

#include "BrowserView.h"

#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace trevolo {

TReferencesListView::TReferencesListView(QAction* goToLocationAction, QWidget* parent)
    : TGoToListView(QStringLiteral("ReferencesListView"), {QStringLiteral("Modelelement"), QStringLiteral("Locatie")},
                    goToLocationAction, parent) {
    header()->setStretchLastSection(true);
    setColumnWidth(0, 225);
}

void TReferencesListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // Setting the width again after each resize keeps the first column at 225 pixels, however the
    // header shared out the new width.
    setColumnWidth(0, 225);
}

TReferencesView::TReferencesView(QAction* goToLocationAction, QWidget* parent)
    : QWidget(parent), FSearch(new TReferencesSearch(this)) {
    setObjectName(QStringLiteral("ReferencesView"));
    QVBoxLayout* layout = NewViewPageLayout(this);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("ReferencesTopPanel"));
    auto* top = new QVBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    ToolBar = NewViewToolBar(TopPanel, {goToLocationAction});
    ToolBar->setObjectName(QStringLiteral("ReferencesToolBar"));
    top->addWidget(ToolBar);
    layout->addWidget(TopPanel);

    ReferencesListView = new TReferencesListView(goToLocationAction, this);
    layout->addWidget(ReferencesListView, 1);
    ReferencesListViewPopupMenu = ReferencesListView->PopupMenu;
    connect(FSearch, &TReferencesSearch::Found, this, &TReferencesView::FillReferencesList);
}

void TReferencesView::Refresh(const DomDocument& modelDoc, const DomNode& selected) {
    // The previous search is cancelled before the new one starts, so its late results cannot land
    // in the new list.
    Clear();
    FSearch->Start(modelDoc, selected);
}

void TReferencesView::Clear() {
    FSearch->Cancel();
    ReferencesListView->Clear();
}

void TReferencesView::FillReferencesList(const QList<TReferenceRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const TReferenceRow& row : rows) {
        // Each row keeps its element so that SelectedElement can read it back. The new items are
        // handed to the list, which takes them over.
        items.append(new TGoToItem({row.Caption, row.Location}, row.Element));
    }
    // The rows are appended rather than replaced, so each report of the same search adds to the
    // earlier ones; only Refresh or Clear empties the list.
    ReferencesListView->AddRows(items);
}

bool TReferencesView::SelectedElement(DomNode& element) const {
    return ReferencesListView->SelectedElement(element);
}

} // namespace trevolo
