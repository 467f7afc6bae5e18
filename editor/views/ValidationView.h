#pragma once

// The " Validatie " page: the validate and go-to buttons, the counts and the list of findings, critical ones first
// and in red. The page belongs to the main window, which owns the actions; what the rows say and how they are
// ordered is in ValidationList.h.

#include "GoToListView.h"
#include "ValidationList.h"

#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace trevolo {

// The list: four columns that keep 45/5/5/45 percent of its width on every resize.
class TValidationListView : public TGoToListView {
    Q_OBJECT
public:
    explicit TValidationListView(QAction* goToLocationAction, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ValidationResultsListViewResize();
};

// A row; its data holds the finding's element, not the finding, so it outlives the validator.
class TValidationItem : public TGoToItem {
public:
    explicit TValidationItem(const TValidationRow& row);
    bool IsCritical() const { return text(1) == QStringLiteral("Ja"); }
};

// A tool button for an action that follows the action in everything but its picture: the validate button on this page
// shows the action's own picture, where the menu and the main tool bar show the check list.
class TOwnIconToolButton : public QToolButton {
    Q_OBJECT
public:
    TOwnIconToolButton(QAction* action, QWidget* parent);
    void SetOwnIcon(const QIcon& icon);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    QIcon FOwnIcon;
};

class TValidationView : public QWidget {
    Q_OBJECT
public:
    TValidationView(QAction* validateModelAction, QAction* goToLocationAction, QWidget* parent = nullptr);

    // Replaces the rows by these, sorted, in one update.
    void SetRows(QList<TValidationRow> rows);
    // Empties the list (the count label is the caller's).
    void Clear();
    void ShowCounts(int critical, int nonCritical);
    // The element of the selected row; false when no row is selected.
    bool SelectedElement(DomNode& element) const;

    QWidget* ValidationTopPanel = nullptr;
    QToolBar* ValidationToolBar = nullptr;
    TOwnIconToolButton* ValidateModelToolButton = nullptr;
    QLabel* ErrorCountLabel = nullptr;
    TValidationListView* ValidationResultsListView = nullptr;
    QMenu* ValidationResultsListViewPopupMenu = nullptr;
};

} // namespace trevolo
