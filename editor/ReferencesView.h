#pragma once

// The "Referenties" page: the go-to button above the list of elements that refer to the tree's selection. The page
// runs its search (References.h) and fills the list when the latest search reports; the main window owns the
// actions.

#include "Helpers.h"
#include "References.h"

#include <QTreeWidget>
#include <QWidget>

class QAction;
class QMenu;
class QToolBar;

namespace trevolo {

// The list: "Modelelement" 225 pixels wide, "Locatie" filling the rest.
class TReferencesListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TReferencesListView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A row; it keeps the referring element.
class TReferenceItem : public QTreeWidgetItem {
public:
    explicit TReferenceItem(const TReferenceRow& row);
    const TInterfaceHolder& Data() const { return FData; }

private:
    TInterfaceHolder FData;
};

class TReferencesView : public QWidget {
    Q_OBJECT
public:
    explicit TReferencesView(QAction* goToLocationAction, QWidget* parent = nullptr);

    // Empties the list and searches the references to the element; an element without id leaves the list empty.
    void Refresh(const DomDocument& modelDoc, const DomNode& selected);
    // Empties the list; a search still running will not fill it.
    void Clear();
    // The element of the selected row; false when no row is selected.
    bool SelectedElement(DomNode& element) const;
    TReferencesSearch* Search() const { return FSearch; }

    QWidget* TopPanel = nullptr;
    QToolBar* ToolBar = nullptr;
    TReferencesListView* ReferencesListView = nullptr;
    QMenu* ReferencesListViewPopupMenu = nullptr;

private:
    void FillReferencesList(const QList<TReferenceRow>& rows);

    TReferencesSearch* FSearch = nullptr;
};

} // namespace trevolo
