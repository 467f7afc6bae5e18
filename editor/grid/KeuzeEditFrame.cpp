/*
 * Lets a metadatum hold any set of its choices, shown as a combo box whose list items carry check
 * boxes. The box keeps its items in its own item model. A click or Space in the open list, or an
 * entry of its context menu, changes check states there and emits CheckedChanged. TKeuzeEdit turns
 * that signal into one Write of every item's state into its TKeuzeValue, and the closed box paints
 * the checked texts instead of a current item.
 */
#include "KeuzeEditFrame.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace trevolo {

TCheckedComboBox::TCheckedComboBox(QWidget* parent) : QComboBox(parent) {
    // Twelve lines that scroll, whatever the style would do with the list (see the reference editor). The list's
    // scroll bar is settled when the list is made, by the style it has then: so before anything below makes it.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(12);
    FItems = new QStandardItemModel(this);
    setModel(FItems);
    // The plain item delegate draws the check boxes, whatever the style does with combo box lists.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Clicks land on the list's viewport and keys on the list itself, so both are watched.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);

    PopupMenu = new QMenu(this);
    connect(PopupMenu->addAction(QStringLiteral("&Select all")), &QAction::triggered, this, [this] { SelectAll(); });
    connect(PopupMenu->addAction(QStringLiteral("&Deselect all")), &QAction::triggered, this,
            [this] { DeselectAll(); });
    connect(PopupMenu->addAction(QStringLiteral("&Invert all")), &QAction::triggered, this, [this] { InvertAll(); });
    view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->exec(view()->viewport()->mapToGlobal(pos)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->exec(mapToGlobal(pos)); });
}

void TCheckedComboBox::SetItems(const QStringList& texts, const QList<bool>& checked) {
    FItems->clear();
    QList<QStandardItem*> items;
    items.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* item = new QStandardItem(texts[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A state missing because checked is shorter than texts counts as unchecked.
        item->setCheckState(checked.value(i) ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    // One column filled at once: a list of thousands of candidates is not inserted row by row.
    FItems->appendColumn(items);
    // No current item: the list opens with nothing highlighted, and the first Down or Up lands on
    // the first row.
    setCurrentIndex(-1);
    update();
}

// One state per row, in the order SetItems received the texts; this is what the frame hands to the
// value's SetChecked.
QList<bool> TCheckedComboBox::CheckedStates() const {
    QList<bool> states;
    states.reserve(FItems->rowCount());
    for (int row = 0; row < FItems->rowCount(); ++row) {
        states.append(FItems->item(row)->checkState() == Qt::Checked);
    }
    return states;
}

QString TCheckedComboBox::CheckedText() const {
    QStringList texts;
    for (int row = 0; row < FItems->rowCount(); ++row) {
        if (FItems->item(row)->checkState() == Qt::Checked) {
            texts.append(FItems->item(row)->text());
        }
    }
    // Joined by a bare comma, e.g. checked "A" and "C" of A, B, C give "A,C"; nothing checked
    // gives an empty text.
    return texts.join(u',');
}

bool TCheckedComboBox::IsDroppedDown() const {
    return view()->isVisible();
}

void TCheckedComboBox::SetChecked(int index, bool checked) {
    // An index outside the rows finds no item: nothing changes and no signal goes out.
    if (QStandardItem* item = FItems->item(index)) {
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        update();
        emit CheckedChanged();
    }
}

// mark gets each row's current state and returns the new one; the signal goes out once after all
// rows, so the frame writes once.
void TCheckedComboBox::SetAll(const std::function<bool(bool)>& mark) {
    for (int row = 0; row < FItems->rowCount(); ++row) {
        QStandardItem* item = FItems->item(row);
        item->setCheckState(mark(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
    update();
    emit CheckedChanged();
}

void TCheckedComboBox::SelectAll() {
    SetAll([](bool) { return true; });
}

void TCheckedComboBox::DeselectAll() {
    SetAll([](bool) { return false; });
}

void TCheckedComboBox::InvertAll() {
    SetAll([](bool checked) { return !checked; });
}

void TCheckedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The closed box shows the checked texts, not the current item's, with no icon.
    option.currentText = CheckedText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TCheckedComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A click or Space toggles the item and leaves the list open, where the combo box would pick it and close.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                // Toggles the row: checked becomes unchecked and the reverse, and SetChecked sends
                // the change on.
                SetChecked(index.row(), FItems->item(index.row())->checkState() != Qt::Checked);
            }
            // Taken even off the items, so a left click never lets the combo box pick and close.
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QModelIndex index = view()->currentIndex();
        if (index.isValid()) {
            SetChecked(index.row(), FItems->item(index.row())->checkState() != Qt::Checked);
        }
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------------

TKeuzeEdit::TKeuzeEdit(TKeuzeKind kind, QWidget* parent) : TBaseMetadataEdit(parent), FKind(kind) {
    CheckedComboBox = new TCheckedComboBox(this);
    CheckedComboBox->setObjectName(QStringLiteral("CheckedComboBox"));
    CheckedComboBox->setFrame(false);
    SetInputControl(CheckedComboBox);
    // The box's constructor already made the list after setting its style sheet, so the filter can
    // go on here rather than after filling.
    StartListAtFirstItem(CheckedComboBox);
    connect(CheckedComboBox, &TCheckedComboBox::CheckedChanged, this, [this] {
        // Every change writes all the states at once; OnChange follows only when the value reports
        // a change.
        Write([this] { return KeuzeValue() != nullptr && KeuzeValue()->SetChecked(CheckedComboBox->CheckedStates()); });
    });
}

bool TKeuzeEdit::CanAdvance() const {
    // While the list is open, Up, Down and Tab stay with the list.
    return !CheckedComboBox->IsDroppedDown();
}

std::shared_ptr<TMetadataValue> TKeuzeEdit::CreateValue() {
    // The kind given at construction goes to each new value, e.g. TKeuzeKind::Datatypen from
    // TKeuzeDatatypenEdit.
    return std::make_shared<TKeuzeValue>(FKind);
}

void TKeuzeEdit::FillFromValue() {
    const QStringList texts = KeuzeValue()->ItemTexts();
    CheckedComboBox->SetItems(texts, KeuzeValue()->Checked());
    FitDropDownWidth(CheckedComboBox, texts);
}

} // namespace trevolo
