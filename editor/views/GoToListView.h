#pragma once

// The lists of the validation and references pages: read-only, whole rows, no border; every row holds the element
// it leads to. A pop-up menu holds the page's go-to action as its default item, and a double click runs it too.

#include "Helpers.h"

#include <QTreeWidget>

class QAction;
class QMenu;

namespace trevolo {

// A row and the element it leads to (a null one for a row that leads nowhere).
class TGoToItem : public QTreeWidgetItem {
public:
    TGoToItem(const QStringList& texts, const DomNode& element) : QTreeWidgetItem(texts), FData(element) {}
    const TInterfaceHolder& Data() const { return FData; }

private:
    TInterfaceHolder FData;
};

class TGoToListView : public QTreeWidget {
    Q_OBJECT
public:
    TGoToListView(const QString& name, const QStringList& columns, QAction* goToAction, QWidget* parent = nullptr);

    // Replaces the rows by these (taking them over), or adds them after the rows there are, in one update.
    void SetRows(const QList<QTreeWidgetItem*>& items);
    void AddRows(const QList<QTreeWidgetItem*>& items);
    void Clear();
    // The element of the selected row; false when no row is selected.
    bool SelectedElement(DomNode& element) const;

    QMenu* PopupMenu = nullptr;
};

} // namespace trevolo
