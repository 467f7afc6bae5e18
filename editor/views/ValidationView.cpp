/*
 * Builds the validation page: a fixed-height top panel with a tool bar for the validate and go-to
 * buttons, plus a counts label kept hidden until the first ShowCounts, above a four-column list.
 * SetRows sorts the rows with SortValidationRows and wraps each one in a TValidationItem, bold red
 * when critical. It then passes the whole set to the list in one call. TOwnIconToolButton follows
 * its action in everything except the picture, which it puts back after each change of the action.
 */
#include "ValidationView.h"

#include <QActionEvent>
#include <QHeaderView>
#include <QLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace trevolo {

TValidationListView::TValidationListView(QAction* goToLocationAction, QWidget* parent)
    : TGoToListView(
          QStringLiteral("ValidationResultsListView"),
          {QStringLiteral("Locatie"), QStringLiteral("Kritisch"), QStringLiteral("Bron"), QStringLiteral("Melding")},
          goToLocationAction, parent) {
    // With stretching off, the widths set here stay as given. Column 2 keeps its default width
    // until the first resize, and then all four columns are set from the viewport width.
    header()->setStretchLastSection(false);
    setColumnWidth(0, 150);
    setColumnWidth(1, 60);
    setColumnWidth(3, 500);
}

void TValidationListView::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first; the column widths are then taken from the
    // viewport's current width.
    QTreeWidget::resizeEvent(event);
    ValidationResultsListViewResize();
}

void TValidationListView::ValidationResultsListViewResize() {
    const int width = viewport()->width();
    // The four shares add up to 100 percent, but integer division rounds each one down. At a width
    // of 810 the columns get 364, 40, 40 and 364, which leaves 2 pixels unused.
    setColumnWidth(0, width * 45 / 100);
    setColumnWidth(1, width * 5 / 100);
    setColumnWidth(2, width * 5 / 100);
    setColumnWidth(3, width * 45 / 100);
}

// The texts go in column by column: location, Kritisch, source, message. IsCritical compares
// column 1 with "Ja", so it reads the text that was just set.
TValidationItem::TValidationItem(const TValidationRow& row)
    : TGoToItem(QStringList{row.Location, row.Kritisch, row.Source, row.Message}, row.Element) {
    for (int column = 0; column < 4; ++column) {
        // A critical row gets bold red text in every column; any other row only gets a white
        // background.
        if (IsCritical()) {
            QFont font = this->font(column);
            font.setBold(true);
            setFont(column, font);
            setForeground(column, QBrush(Qt::red));
        } else {
            setBackground(column, QBrush(Qt::white));
        }
    }
}

// Setting the default action makes the button take its text, enabled state and triggering from the
// action.
TOwnIconToolButton::TOwnIconToolButton(QAction* action, QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setDefaultAction(action);
}

void TOwnIconToolButton::SetOwnIcon(const QIcon& icon) {
    // The icon is kept so that actionEvent can put it back after the action changes.
    FOwnIcon = icon;
    setIcon(icon);
}

void TOwnIconToolButton::actionEvent(QActionEvent* event) {
    // Every change of the action (enabled, text) hands the button the action's icon again.
    QToolButton::actionEvent(event);
    // A null icon means none was set, so the button keeps showing the action's own icon.
    if (!FOwnIcon.isNull()) {
        setIcon(FOwnIcon);
    }
}

TValidationView::TValidationView(QAction* validateModelAction, QAction* goToLocationAction, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ValidationView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ValidationTopPanel = new QWidget(this);
    ValidationTopPanel->setObjectName(QStringLiteral("ValidationTopPanel"));
    // The tool bar and the label are placed by absolute position inside this panel rather than by
    // a layout. The panel's 38-pixel height matches the 38 by 38 buttons.
    ValidationTopPanel->setFixedHeight(38);
    ValidationToolBar = new QToolBar(ValidationTopPanel);
    ValidationToolBar->setObjectName(QStringLiteral("ValidationToolBar"));
    ValidationToolBar->setMovable(false);
    ValidationToolBar->setFloatable(false);
    ValidationToolBar->setContentsMargins(0, 0, 0, 0);
    ValidationToolBar->layout()->setContentsMargins(0, 0, 0, 0);
    ValidationToolBar->layout()->setSpacing(0);
    ValidationToolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    ValidationToolBar->setGeometry(0, 0, 78, 38);
    ValidationToolBar->setIconSize(QSize(24, 24));
    ValidationToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ValidateModelToolButton = new TOwnIconToolButton(validateModelAction, ValidationToolBar);
    ValidateModelToolButton->setObjectName(QStringLiteral("ValidateModelToolButton"));
    ValidateModelToolButton->setIconSize(ValidationToolBar->iconSize());
    ValidateModelToolButton->setFixedSize(38, 38);
    ValidationToolBar->addWidget(ValidateModelToolButton);
    ValidationToolBar->addAction(goToLocationAction);
    // The tool bar creates a button for the go-to action; it is given the same fixed size as the
    // validate button.
    QWidget* goToButton = ValidationToolBar->widgetForAction(goToLocationAction);
    goToButton->setFixedSize(38, 38);
    goToButton->setObjectName(QStringLiteral("ValidationGoToLocationToolButton"));

    ErrorCountLabel = new QLabel(QStringLiteral("Aantal fouten"), ValidationTopPanel);
    ErrorCountLabel->setObjectName(QStringLiteral("ErrorCountLabel"));
    QFont bold = ErrorCountLabel->font();
    bold.setBold(true);
    ErrorCountLabel->setFont(bold);
    // The label sits at x 84, just to the right of the 78-pixel-wide tool bar.
    ErrorCountLabel->move(84, 11);
    ErrorCountLabel->adjustSize();
    ErrorCountLabel->hide();
    layout->addWidget(ValidationTopPanel);

    ValidationResultsListView = new TValidationListView(goToLocationAction, this);
    layout->addWidget(ValidationResultsListView);
    ValidationResultsListViewPopupMenu = ValidationResultsListView->PopupMenu;
}

// Because rows is taken by value, the sort leaves the caller's list untouched.
void TValidationView::SetRows(QList<TValidationRow> rows) {
    SortValidationRows(rows);
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const TValidationRow& row : rows) {
        items.append(new TValidationItem(row));
    }
    ValidationResultsListView->SetRows(items);
}

void TValidationView::Clear() {
    ValidationResultsListView->Clear();
}

void TValidationView::ShowCounts(int critical, int nonCritical) {
    // The format gets the critical count first and the non-critical count second. adjustSize then
    // resizes the label to fit the new text.
    ErrorCountLabel->setText(ValidationCountsFormat.arg(critical).arg(nonCritical));
    ErrorCountLabel->adjustSize();
    ErrorCountLabel->show();
}

bool TValidationView::SelectedElement(DomNode& element) const {
    return ValidationResultsListView->SelectedElement(element);
}

} // namespace trevolo
