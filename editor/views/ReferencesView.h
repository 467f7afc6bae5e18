#pragma once

// The "Referenties" page: the go-to button above the list of elements that refer to the tree's selection. The page
// runs its search (References.h) and fills the list when the latest search reports; the main window owns the
// actions.

#include "GoToListView.h"
#include "References.h"

#include <QWidget>

class QAction;
class QMenu;
class QToolBar;

namespace trevolo {

// The list: "Modelelement" 225 pixels wide, "Locatie" filling the rest.
class TReferencesListView : public TGoToListView {
    Q_OBJECT
public:
    explicit TReferencesListView(QAction* goToLocationAction, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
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
    QMenu* ReferencesListViewPopupMenu = nullptr; // the list's

private:
    void FillReferencesList(const QList<TReferenceRow>& rows);

    TReferencesSearch* FSearch = nullptr;
};

} // namespace trevolo
