#include "MetadataGridFrame.h"

#include "BooleanEditFrame.h"
#include "ComboEditFrame.h"
#include "ComboStringEditFrame.h"
#include "Dialogs.h"
#include "KeuzeDatatypenEditFrame.h"
#include "KeuzeRefAttribuutsoortenEditFrame.h"
#include "KeuzeRelatiedoelenEditFrame.h"
#include "RefEditFrame.h"
#include "StringEditFrame.h"
#include "XhtmlEditFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace trevolo {

namespace {
constexpr int RowHeight = 29;
constexpr int HeaderHeight = 29;
const QList<double> DefaultColumnShares = {0.30, 0.35, 0.35};

// A key that types a character, as opposed to one that moves, ends or asks for something. Shift, and AltGr (the
// window system reports a layout's third level as a group switch), only change which character: "[" on a German
// keyboard and "€" on US-International come with AltGr.
bool TypesText(const QKeyEvent& key) {
    if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 || key.text().isEmpty()) {
        return false;
    }
    // By character, not by UTF-16 unit: the two halves of an emoji are no printable characters by themselves.
    for (const uint c : key.text().toUcs4()) {
        if (!QChar::isPrint(char32_t(c))) {
            return false;
        }
    }
    return true;
}

// The widget of an editor that takes the focus given to the editor, and so its typing.
QWidget* InputWidget(QWidget* editor) {
    while (editor->focusProxy() != nullptr) {
        editor = editor->focusProxy();
    }
    return editor;
}
} // namespace

TBaseMetadataEdit* CreateMetadataEdit(TMetadataEditorKind kind) {
    switch (kind) {
    case TMetadataEditorKind::Xhtml:
        return new TXhtmlEdit;
    case TMetadataEditorKind::NonEdit: {
        auto* edit = new TStringEdit;
        edit->SetReadOnly(true);
        return edit;
    }
    case TMetadataEditorKind::Combo:
        return new TComboEdit;
    case TMetadataEditorKind::ComboString:
        return new TComboStringEdit;
    case TMetadataEditorKind::Boolean:
        return new TBooleanEdit;
    case TMetadataEditorKind::Ref:
        return new TRefEdit;
    case TMetadataEditorKind::KeuzeRelatiedoelen:
        return new TKeuzeRelatiedoelenEdit;
    case TMetadataEditorKind::KeuzeDatatypen:
        return new TKeuzeDatatypenEdit;
    case TMetadataEditorKind::KeuzeRefAttribuutsoorten:
        return new TKeuzeRefAttribuutsoortenEdit;
    case TMetadataEditorKind::String:
        break;
    }
    return new TStringEdit;
}

// The grid's drawing and its edit link: the row's own frame is the cell's editor, made when the row was built and
// only lent to the view while the row is edited.
class TMetadataGridDelegate : public QStyledItemDelegate {
public:
    explicit TMetadataGridDelegate(TMetadataGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return FGrid->PrepareEdit(index, parent);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override { FGrid->ReleaseEdit(editor, index); }
    // The frames write into the model themselves; there is nothing to hand over.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }
    // The frames forward their keys to the grid; the view's own editor keys (Tab, Enter, Esc) would differ.
    bool eventFilter(QObject*, QEvent*) override { return false; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
    }

    void Close(QWidget* editor, EndEditHint hint) { emit closeEditor(editor, hint); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        if (index.column() == TMetadataGridModel::ColValidatie) {
            // The row's rule runs once for the text and its colour: on a large model a rule may read all of it.
            InitFindingOption(option, index);
            return;
        }
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == TMetadataGridModel::ColMetagegeven) {
            option->font.setBold(true);
        } else if (index.data(TMetadataGridModel::NonEditRole).toBool()) {
            option->backgroundBrush = option->palette.button();
            const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
            option->palette.setColor(QPalette::Text, grey);
            option->palette.setColor(QPalette::HighlightedText, grey);
        }
        option->fontMetrics = QFontMetrics(option->font);
    }

    // A text with line breaks would be drawn as several lines in one row.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        const QString text = value.toString();
        const QString line = OneLineText(text);
        return line != text ? line : QStyledItemDelegate::displayText(value, locale);
    }

    // What the base class would set for a cell that has only a text, with the text and colour of the finding.
    void InitFindingOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
        const TRowFinding finding = FGrid->GridModel()->Finding(index.row());
        option->index = index;
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->text = displayText(finding.Msg, option->locale);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option->backgroundBrush = QBrush();
        if (finding.IsCritical) {
            option->font.setBold(true);
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
        option->fontMetrics = QFontMetrics(option->font);
    }

private:
    TMetadataGrid* FGrid;
};

// The grid's view. It closes a row's editor itself when its current cell leaves the editor's cell (a click on another
// row, Up or Down after the value was clicked), not only when the grid asks. Either way the grid hears of it before
// the view runs the frame's pending events: a focus change among them would otherwise find the frame still counted
// as open and ask the view, which no longer holds it, to close it again.
class TMetadataTreeView : public QTableView {
public:
    explicit TMetadataTreeView(TMetadataGrid* grid) : QTableView(grid), FGrid(grid) {}

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        FGrid->EditClosing(editor);
        QTableView::closeEditor(editor, hint);
    }
    // Typing on the grid goes into the current row (the grid's event filter). Searching the rows for what was typed
    // would make another row current, and the keys after it would be written there.
    void keyboardSearch(const QString&) override {}
    // The view takes an input method only while its current cell is one it edits itself (it checks on these two
    // occasions); the grid takes what the input method composes into the current row from any cell (the grid's event
    // filter).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        setAttribute(Qt::WA_InputMethodEnabled);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        setAttribute(Qt::WA_InputMethodEnabled);
    }

private:
    TMetadataGrid* FGrid;
};

TMetadataGrid::TMetadataGrid(QWidget* parent) : QWidget(parent), FColumnShares(DefaultColumnShares) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGridModel = new TMetadataGridModel(this);
    FGridModel->SetModelChanges(FChanges);
    FDelegate = new TMetadataGridDelegate(this);
    MetadataTree = new TMetadataTreeView(this);
    MetadataTree->setObjectName(QStringLiteral("MetadataTree"));
    MetadataTree->setModel(FGridModel);
    MetadataTree->setItemDelegate(FDelegate);
    MetadataTree->setSelectionMode(QAbstractItemView::SingleSelection);
    MetadataTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selecting a row or clicking it opens its editor, and F2 opens it again after Enter or Esc (below). Not the
    // view's own triggers: its click on a selected cell waits to see whether a double click follows, and the keys
    // typed meanwhile go to the grid instead of the editor; its F2 edits the current cell, which is the row's value
    // only when that was clicked.
    MetadataTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MetadataTree->setShowGrid(true);
    MetadataTree->setWordWrap(false);
    MetadataTree->setTabKeyNavigation(false);
    // Scrolling to the current row is the grid's own (below).
    MetadataTree->setAutoScroll(false);
    MetadataTree->verticalHeader()->hide();
    MetadataTree->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MetadataTree->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView* header = MetadataTree->horizontalHeader();
    header->setFixedHeight(HeaderHeight);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(MetadataTree);

    // The input method the user chose composes on the grid too (a dead key, then a letter): its text and what it
    // shows while composing go into the current row as typed characters do (the event filter). Without it, the keys
    // of a sequence reached the grid one by one and the first character lost its accent.
    MetadataTree->setAttribute(Qt::WA_InputMethodEnabled);
    MetadataTree->installEventFilter(this);
    MetadataTree->viewport()->installEventFilter(this);
    connect(MetadataTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { MetadataTreeChange(current); });
    // A second click soon after the first reaches the view as a double click, without a press of its own.
    connect(MetadataTree, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { MetadataTreePressed(index); });
    connect(MetadataTree, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { MetadataTreePressed(index); });
    connect(header, &QHeaderView::sectionResized, this, [this] {
        // A column the user resized keeps its share of the width from then on.
        const int width = MetadataTree->viewport()->width();
        if (width <= 0 || FColumnShares.isEmpty()) {
            return;
        }
        QList<double> shares;
        for (int column = 0; column < TMetadataGridModel::ColumnCount; ++column) {
            shares.append(double(MetadataTree->columnWidth(column)) / width);
        }
        FColumnShares = shares;
    });
}

void TMetadataGrid::SetModelChanges(TModelChanges* changes) {
    if (changes == nullptr) {
        changes = &FOwnChanges;
    }
    if (FChanges != &FOwnChanges) {
        FChanges->disconnect(this);
    }
    FChanges = changes;
    FGridModel->SetModelChanges(changes);
    if (changes != &FOwnChanges) {
        // What the tree selected in the new model may have been shown already; an element of the old model goes.
        connect(changes, &TModelChanges::OnModelReset, this, [this](const DomDocument& modelDoc) {
            if (FModelElement.isNull() || modelDoc.isNull() || !(FModelElement.ownerDocument() == modelDoc)) {
                ClearGrid();
                FModelElement = DomNode();
            }
        });
    }
}

TMetadataGrid::~TMetadataGrid() {
    MetadataTree->selectionModel()->disconnect(this);
    ClearGrid();
}

void TMetadataGrid::Init() {
    ClearGrid();
}

TBaseMetadataEdit* TMetadataGrid::EditAt(int row) const {
    return row >= 0 && row < RowCount() ? FNodeInfoList[row].Edit : nullptr;
}

void TMetadataGrid::ClearGrid() {
    // The view first gives back a frame it is showing, then the frames go.
    FGridModel->Clear();
    FActiveEdit = nullptr;
    for (TNodeInfo& info : FNodeInfoList) {
        delete info.Edit;
    }
    FNodeInfoList.clear();
}

void TMetadataGrid::SetModelElement(const DomNode& modelElement) {
    // The same element shown again (its values changed) keeps its place and its current row; another element's
    // grid starts at its first row, whatever the last one was scrolled to.
    const bool same = !modelElement.isNull() && modelElement == FModelElement;
    const int scrolledTo = same ? MetadataTree->verticalScrollBar()->value() : 0;
    const int currentRow = same ? MetadataTree->currentIndex().row() : -1;
    const bool wasEditing = same && FActiveEdit != nullptr;
    ClearGrid();
    FModelElement = modelElement;
    MetadataTree->verticalScrollBar()->setValue(0);
    if (modelElement.isNull()) {
        return;
    }
    QList<TMetadataRow> rows;
    for (const DomNode& element : MetadataElements(modelElement)) {
        const TMetadataEditorKind kind = MetadataEditorKind(element);
        TBaseMetadataEdit* edit = CreateMetadataEdit(kind);
        edit->hide();
        edit->setParent(this);
        FNodeInfoList.push_back({element, edit});
        connect(edit, &TBaseMetadataEdit::OnChange, this, [this](TBaseMetadataEdit* sender) {
            for (int row = 0; row < RowCount(); ++row) {
                if (FNodeInfoList[row].Edit == sender) {
                    // The grid's rows hear of it as every other view does.
                    FChanges->NotifyElementChanged(FNodeInfoList[row].MetadataElem);
                    emit OnChange(this, FNodeInfoList[row].MetadataElem);
                }
            }
        });
        connect(edit, &TBaseMetadataEdit::OnFocusLeave, this, [this](TBaseMetadataEdit* sender) {
            // Clicking elsewhere accepts the edit: the editor closes where it is, without taking the focus back.
            if (sender == FActiveEdit && !FShowingHelp) {
                CloseActiveEdit(QAbstractItemDelegate::NoHint);
            }
        });
        edit->SetMetadataElement(element);
        rows.append({element, kind, edit->Value()});
    }
    FGridModel->SetRows(std::move(rows));
    if (currentRow >= 0 && currentRow < RowCount()) {
        {
            const QScopedValueRollback<bool> quiet(FRestoring, true);
            MetadataTree->selectionModel()->setCurrentIndex(
                FGridModel->index(currentRow, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        if (wasEditing) {
            UMStartEdit(currentRow);
        }
    }
    if (scrolledTo > 0) {
        // The scroll range follows the new rows only once the view has laid them out.
        MetadataTree->doItemsLayout();
        MetadataTree->verticalScrollBar()->setValue(scrolledTo);
    }
}

void TMetadataGrid::SetColumnWidths() {
    FColumnShares = DefaultColumnShares;
    ApplyColumnShares();
}

void TMetadataGrid::ApplyColumnShares() {
    // Setting a width reports a resized column, which would take the half-done widths for shares.
    const QList<double> shares = FColumnShares;
    const int width = MetadataTree->viewport()->width();
    for (int column = 0; column < TMetadataGridModel::ColumnCount && column < shares.size(); ++column) {
        MetadataTree->setColumnWidth(column, int(std::floor(shares[column] * width)));
    }
    FColumnShares = shares;
}

DomNode TMetadataGrid::GetSelectedMetadataElement() const {
    const QModelIndexList selected = MetadataTree->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= RowCount()) {
        return {};
    }
    return FNodeInfoList[selected.first().row()].MetadataElem;
}

void TMetadataGrid::ShowHelp() {
    // Asked from a row editor, the editor stays open under the message and has the focus again afterwards.
    const QPointer<TBaseMetadataEdit> edit(FActiveEdit);
    {
        const QScopedValueRollback<bool> helping(FShowingHelp, true);
        const QUrl url = MetadataHelpUrl(GetSelectedMetadataElement());
        if (url.isEmpty()) {
            ShowInformation(NoHelpMessage);
        } else {
            UrlOpener().OpenUrl(url);
        }
    }
    if (!edit.isNull() && edit == FActiveEdit) {
        edit->activateWindow();
        edit->SetFocusToEdit();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Editing a row

void TMetadataGrid::MetadataTreeChange(const QModelIndex& current) {
    if (!current.isValid() || FRestoring) {
        return;
    }
    CloseActiveEdit(QAbstractItemDelegate::NoHint);
    // A row out of sight comes to the centre; one in sight stays where it is, under the mouse that clicked it.
    if (!MetadataTree->viewport()->rect().contains(MetadataTree->visualRect(current))) {
        MetadataTree->scrollTo(current, QAbstractItemView::PositionAtCenter);
    }
    // The view has handled the new current row before its listeners hear of it, so the editor opens at once: the
    // keys that follow a click, Up or Down find the new row's editor, however fast they come.
    UMStartEdit(current.row());
}

void TMetadataGrid::MetadataTreePressed(const QModelIndex& index) {
    // A press that made the row current has opened its editor already. One on the row that was current opens it
    // afresh, as a click on another row opens that row's: the editor was closed (Enter, Esc), or the press took the
    // focus from it.
    if (index.row() != MetadataTree->currentIndex().row()) {
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    if (FActiveEdit != nullptr && focus != nullptr && FActiveEdit->isAncestorOf(focus)) {
        return;
    }
    CloseActiveEdit(QAbstractItemDelegate::NoHint);
    UMStartEdit(index.row());
}

void TMetadataGrid::UMStartEdit(int row) {
    if (FActiveEdit != nullptr || row < 0 || MetadataTree->currentIndex().row() != row) {
        return;
    }
    MetadataTree->edit(FGridModel->index(row, TMetadataGridModel::ColWaarde));
}

TBaseMetadataEdit* TMetadataGrid::PrepareEdit(const QModelIndex& index, QWidget* parent) {
    TBaseMetadataEdit* edit = index.column() == TMetadataGridModel::ColWaarde ? EditAt(index.row()) : nullptr;
    if (edit == nullptr) {
        return nullptr;
    }
    edit->hide();
    edit->setParent(parent);
    edit->SetOnKeyDown(
        [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) { EditKeyDown(sender, key, shift); });
    edit->SetOnKeyUp([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) { EditKeyUp(sender, key, shift); });
    // What is typed into a row that was just opened is its new value, in every row that takes typing.
    edit->SelectText();
    FActiveEdit = edit;
    return edit;
}

void TMetadataGrid::ReleaseEdit(QWidget* editor, const QModelIndex& index) {
    auto* edit = static_cast<TBaseMetadataEdit*>(editor);
    if (FActiveEdit == edit) {
        EndComposing();
    }
    edit->hide();
    edit->SetOnKeyDown({});
    edit->SetOnKeyUp({});
    edit->setParent(this);
    if (FActiveEdit == edit) {
        FActiveEdit = nullptr;
    }
    // "Waarde" and "Validatie" show what the frame left in the model.
    if (index.isValid()) {
        FGridModel->RowChanged(index.row());
    }
}

void TMetadataGrid::EditClosing(QWidget* editor) {
    if (editor == FActiveEdit) {
        EndComposing();
        FActiveEdit = nullptr;
    }
}

void TMetadataGrid::EndComposing() {
    if (!FComposing) {
        return;
    }
    FComposing = false;
    // A sequence the row closed under ends with it, and leaves no trace in the editor: it does not go on in the row
    // that is edited next.
    QGuiApplication::inputMethod()->reset();
    QInputMethodEvent ended;
    QCoreApplication::sendEvent(InputWidget(FActiveEdit), &ended);
}

void TMetadataGrid::CloseActiveEdit(QAbstractItemDelegate::EndEditHint hint) {
    if (FActiveEdit != nullptr) {
        FDelegate->Close(FActiveEdit, hint);
    }
}

void TMetadataGrid::EndEdit(bool cancel) {
    if (FActiveEdit == nullptr) {
        return;
    }
    // Cancelling hides the editor; what it wrote stays.
    CloseActiveEdit(cancel ? QAbstractItemDelegate::RevertModelCache : QAbstractItemDelegate::NoHint);
    MetadataTree->setFocus();
}

void TMetadataGrid::TypeIntoCurrentRow(const QKeyEvent& typing) {
    // The view's own answer to a typed character is to search its rows for it: another row became current, the key
    // was lost and the ones after it went into that row.
    UMStartEdit(MetadataTree->currentIndex().row());
    if (FActiveEdit == nullptr) {
        return; // a row without an editor takes no typing
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !FActiveEdit->isAncestorOf(focus)) {
        FActiveEdit->setFocus();
        focus = QApplication::focusWidget();
    }
    if (focus != nullptr && FActiveEdit->isAncestorOf(focus)) {
        const std::unique_ptr<QEvent> typed(typing.clone());
        QCoreApplication::sendEvent(focus, typed.get());
    }
}

void TMetadataGrid::ComposeIntoCurrentRow(const QInputMethodEvent& composing) {
    // The focus leaving the grid would end the input method's sequence as if the user had finished it: the dead key
    // typed on the grid was lost, and its letter came without the accent. So the row's editor opens without the
    // focus, shows what the input method shows meanwhile, and takes the focus once the sequence is done.
    if (FActiveEdit == nullptr) {
        const int row = MetadataTree->currentIndex().row();
        TBaseMetadataEdit* edit = EditAt(row);
        if (edit == nullptr) {
            return;
        }
        // A disabled widget does not take the focus the view gives an editor it opens.
        const bool enabled = edit->isEnabled();
        edit->setEnabled(false);
        UMStartEdit(row);
        edit->setEnabled(enabled);
        if (FActiveEdit == nullptr) {
            return; // a row without an editor takes no typing
        }
    }
    QWidget* control = InputWidget(FActiveEdit);
    FComposing = !composing.preeditString().isEmpty();
    const std::unique_ptr<QEvent> composed(composing.clone());
    QCoreApplication::sendEvent(control, composed.get());
    // The input method places its windows by the cursor, which is now the editor's.
    QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    if (!FComposing) {
        // Once the input method has finished with the text it handed over: taking the focus while it hands it over
        // would make it hand over its sequence a second time.
        QMetaObject::invokeMethod(
            this,
            [this, edit = QPointer<TBaseMetadataEdit>(FActiveEdit)] {
                if (!edit.isNull() && edit == FActiveEdit && !FComposing &&
                    QApplication::focusWidget() == MetadataTree) {
                    edit->setFocus();
                }
            },
            Qt::QueuedConnection);
    }
}

void TMetadataGrid::PostKeyToTree(int key, Qt::KeyboardModifiers modifiers) {
    QCoreApplication::postEvent(MetadataTree, new QKeyEvent(QEvent::KeyPress, key, modifiers));
}

void TMetadataGrid::MoveToRow(int upOrDown) {
    // Handed over at once, not posted: the keys already on their way belong to the next row's editor.
    QKeyEvent move(QEvent::KeyPress, upOrDown, Qt::NoModifier);
    QCoreApplication::sendEvent(MetadataTree, &move);
}

void TMetadataGrid::EditKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
    const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit(false);
        key = 0;
        break;
    case Qt::Key_Escape:
        // The edit is cancelled when the key comes up.
        key = 0;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (plain && FActiveEdit != nullptr && FActiveEdit->CanAdvance()) {
            MoveToRow(key);
            key = 0;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Shift+Tab go to the next and the previous row as Down and Up do. Left to the input control they
        // would take the focus out of the grid, and the keys typed next would land in no row.
        if ((shift & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            if (FActiveEdit != nullptr && FActiveEdit->CanAdvance()) {
                const bool back = key == Qt::Key_Backtab || shift.testFlag(Qt::ShiftModifier);
                MoveToRow(back ? Qt::Key_Up : Qt::Key_Down);
            }
            key = 0;
        }
        break;
    case Qt::Key_F1:
        if (shift.testFlag(Qt::ControlModifier)) {
            PostKeyToTree(Qt::Key_F1, Qt::ControlModifier);
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TMetadataGrid::EditKeyUp(QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) {
        EndEdit(true);
        key = 0;
    }
}

bool TMetadataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MetadataTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers().testFlag(Qt::ControlModifier)) {
            ShowHelp();
            return true;
        }
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && MetadataTree->currentIndex().isValid()) {
            UMStartEdit(MetadataTree->currentIndex().row());
            return true;
        }
        if (TypesText(*key)) {
            TypeIntoCurrentRow(*key);
            return true;
        }
    }
    if (watched == MetadataTree && event->type() == QEvent::InputMethod) {
        // A character made with a dead key or a compose sequence ("é" on US-International) comes from the input
        // method as finished text, not as a key; before, the input method may show the sequence so far.
        const auto* composed = static_cast<QInputMethodEvent*>(event);
        if (FComposing || !composed->commitString().isEmpty() || !composed->preeditString().isEmpty()) {
            ComposeIntoCurrentRow(*composed);
            return true;
        }
    }
    if (watched == MetadataTree && event->type() == QEvent::InputMethodQuery && FComposing && FActiveEdit != nullptr) {
        // While the sequence runs in the row's editor, that editor answers for the grid: where its cursor is, what
        // text is around it.
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        QWidget* control = InputWidget(FActiveEdit);
        QInputMethodQueryEvent asked(query->queries());
        QCoreApplication::sendEvent(control, &asked);
        for (const Qt::InputMethodQuery item :
             {Qt::ImCursorRectangle, Qt::ImAnchorRectangle, Qt::ImInputItemClipRectangle}) {
            if (query->queries().testFlag(item)) {
                const QRectF rect = asked.value(item).toRectF();
                asked.setValue(item, rect.translated(control->mapTo(MetadataTree, QPointF())));
            }
        }
        for (int bit = 0; bit < 32; ++bit) {
            const auto item = Qt::InputMethodQuery(1U << bit);
            if (query->queries().testFlag(item)) {
                query->setValue(item, item == Qt::ImEnabled ? QVariant(true) : asked.value(item));
            }
        }
        query->accept();
        return true;
    }
    if (watched == MetadataTree->viewport() && event->type() == QEvent::Resize) {
        // The columns keep their shares of the width when the grid is resized.
        ApplyColumnShares();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trevolo
