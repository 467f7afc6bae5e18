/*
 * Shows the model document as a tree in a QTreeView over a TModelTreeModel, with a toolbar, a
 * context menu and keyboard actions, and a delegate that draws each node's caption markup. The
 * view's selection model drives the frame: selectionChanged goes to ModelTreeChange, which emits
 * OnSelectElement and sets which edit actions are enabled, and currentChanged goes to
 * ModelTreeCurrentChanged, which records the element that was left on the back stack. Edit
 * commands call the TModelTreeEditor and then report the change through the current TModelChanges,
 * which the tree model also listens to. Back and Forward set FIgnoreSelectionStacks around their
 * own reselection so that it does not rewrite the history.
 */
#include "ModelTreeFrame.h"

#include "Constants.h"
#include "Dialogs.h"
#include "Errors.h"
#include "XmlHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace trevolo {

namespace {

// Row height is at least DefaultNodeHeight; CaptionMargin pads the caption on each side. For
// example, a caption 15 pixels high gives 15 + 2 * 6 = 27, which is taller than 25, so the row is
// 27 high.
constexpr int DefaultNodeHeight = 25;
constexpr int CaptionMargin = 6;
// Captions whose laid-out size is kept; a model has about as many nodes, the shown ones are far fewer.
constexpr int MaxCaptionSizes = 50000;

// Draws the caption markup (bold, italic, font colour) beside the check box and the icon of the node.
class TModelTreeDelegate : public QStyledItemDelegate {
public:
    // The frame supplies both the model and the icon provider, and they are read again on every
    // paint. The delegate is parented to the view, so it is destroyed with it.
    TModelTreeDelegate(const TModelTreeFram* frame, QObject* parent) : QStyledItemDelegate(parent), m_frame(frame) {}

    // The style first draws the background, check box and icon with an empty text. The caption
    // markup is then laid out in a QTextDocument and painted over the text rectangle.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const DomNode element = m_frame->TreeModel()->ElementAt(index);
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        // The caption is asked for with the selection state, so a selected row can get a different
        // caption.
        const QString caption = TreeCaption(element, selected);
        decorate(opt);
        // The text is cleared so that the style does not also draw plain text under the markup.
        opt.text.clear();
        QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(0, 0, 0, 0);
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(opt.font);
        document.setHtml(caption);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        // On a selected row the default text colour becomes the highlighted-text colour, so text
        // without a colour of its own stays readable on the highlight.
        context.palette.setColor(QPalette::Text,
                                 opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->save();
        // Centres the caption vertically. A text rectangle 37 high and a document 17 high give an
        // offset of (37 - 17) / 2 = 10. A document taller than the rectangle gives 0, and the clip
        // cuts off its bottom.
        const int top = textRect.top() + qMax(0, (textRect.height() - int(document.size().height())) / 2);
        painter->translate(textRect.left(), top);
        // The clip is in translated coordinates, so a caption wider than the column is cut off at
        // the column's edge.
        painter->setClipRect(QRect(0, 0, textRect.width(), textRect.height()));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Width is the style's size for the row without text, plus the caption's ideal width, plus a
    // margin on both sides. Height is the largest of DefaultNodeHeight, the padded caption height
    // and the style's height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const DomNode element = m_frame->TreeModel()->ElementAt(index);
        decorate(opt);
        opt.text.clear();
        // The header fits the column to every shown caption each time a row changes: a caption laid out once is
        // not laid out again.
        const QString caption = TreeCaption(element, false);
        // The key includes the font key, so the same caption shown in another font is measured
        // separately.
        const QString key = opt.font.key() + QLatin1Char('\n') + caption;
        QSize text = m_captionSizes.value(key);
        // A default-constructed QSize is invalid, so a key that is not in the hash means the
        // caption has not been measured yet.
        if (!text.isValid()) {
            QTextDocument document;
            document.setDocumentMargin(0);
            document.setDefaultFont(opt.font);
            document.setHtml(caption);
            text = QSize(int(document.idealWidth()), int(document.size().height()));
            // Once the cache holds more than MaxCaptionSizes entries it is emptied in one go
            // rather than trimmed; later captions are measured again as they are asked for.
            if (m_captionSizes.size() > MaxCaptionSizes) {
                m_captionSizes.clear();
            }
            m_captionSizes.insert(key, text);
        }
        // An invalid index is passed so the style adds no text of its own. The check box and the
        // icon set on opt above still count towards the base size.
        const QSize base = QStyledItemDelegate::sizeHint(opt, QModelIndex());
        const int width = base.width() + text.width() + 2 * CaptionMargin;
        const int height = qMax(DefaultNodeHeight, text.height() + 2 * CaptionMargin);
        return {width, qMax(height, base.height())};
    }

private:
    // With a provider, the node's icon comes from NodeImageIndex. Without one, the option keeps
    // whatever decoration initStyleOption took from the model. The 24×24 size matches the view's
    // icon size.
    void decorate(QStyleOptionViewItem& opt) const {
        if (const auto& provider = m_frame->IconProvider()) {
            opt.icon = provider(m_frame->NodeImageIndex(opt.index));
            opt.features |= QStyleOptionViewItem::HasDecoration;
            opt.decorationSize = QSize(24, 24);
        }
    }

    const TModelTreeFram* m_frame;
    // Mutable because sizeHint is const. One cache serves every row of the view.
    mutable QHash<QString, QSize> m_captionSizes;
};

} // namespace

TModelTreeFram::TModelTreeFram(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setIconSize(QSize(24, 24));
    // The toolbar actions start without text or icon; ApplyIcons gives them icons once a provider
    // is set, and until then only their tooltips identify them.
    BackToolButton = ToolBar1->addAction(QString());
    BackToolButton->setToolTip(QStringLiteral("Vorige selectie"));
    ForwardToolButton = ToolBar1->addAction(QString());
    ForwardToolButton->setToolTip(QStringLiteral("Volgende selectie"));
    ToolBar1->addSeparator();
    ToggleCheckboxesToolButton = ToolBar1->addAction(QString());
    ToggleCheckboxesToolButton->setToolTip(QStringLiteral("Toon/verberg checkboxen"));
    // Checkable, so Qt toggles its checked state before triggered fires, and
    // ToggleCheckboxesToolButtonClick passes that state on.
    ToggleCheckboxesToolButton->setCheckable(true);
    ClearChecksToolButton = ToolBar1->addAction(QString());
    ClearChecksToolButton->setToolTip(QStringLiteral("Deselecteer alle checkboxen"));
    layout->addWidget(ToolBar1);

    FTreeModel = new TModelTreeModel(this);
    ModelTree = new QTreeView(this);
    ModelTree->setHeaderHidden(true);
    ModelTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ModelTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ModelTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view takes every row's height from one row instead of asking sizeHint for each row.
    ModelTree->setUniformRowHeights(true);
    ModelTree->setIconSize(QSize(24, 24));
    ModelTree->setContextMenuPolicy(Qt::CustomContextMenu);
    ModelTree->setItemDelegate(new TModelTreeDelegate(this, ModelTree));
    ModelTree->setModel(FTreeModel);
    // At this point FChanges is still FOwnChanges, so the model listens to the frame's own reports
    // until SetModelChanges is called.
    FTreeModel->SetModelChanges(FChanges);
    // Alt+Up and Alt+Down belong to the move commands; while a move is not possible they do nothing, instead of
    // moving the selection as the plain arrow keys would.
    ModelTree->installEventFilter(this);
    // With ResizeToContents and no stretching, the column is as wide as the widest shown caption,
    // and a horizontal scroll bar appears when that is wider than the view.
    ModelTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ModelTree->header()->setStretchLastSection(false);
    layout->addWidget(ModelTree);

    // Each action is added to the frame with WidgetWithChildrenShortcut, so its shortcut fires
    // only while focus is inside the frame. Each starts disabled until UpdateEditActions enables
    // it for a selection. An empty hint makes the caption the tooltip.
    auto makeAction = [this](const QString& caption, const QString& hint, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, this);
        action->setStatusTip(hint);
        action->setToolTip(hint.isEmpty() ? caption : hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(false);
        addAction(action);
        return action;
    };
    CutAction = makeAction(QStringLiteral("Knippen"), QString(), QKeySequence(Qt::CTRL | Qt::Key_X));
    CopyAction = makeAction(QStringLiteral("Kopiëren"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C));
    PasteAction = makeAction(QStringLiteral("Plakken"), QString(), QKeySequence(Qt::CTRL | Qt::Key_V));
    DeleteAction = makeAction(QStringLiteral("Verwijderen"), QStringLiteral("Verwijder het geselecteerde object"),
                              QKeySequence(Qt::CTRL | Qt::Key_D));
    MoveUpAction =
        makeAction(QStringLiteral("Omhoog verplaatsen"), QStringLiteral("Verplaats het geselecteerde object omhoog"),
                   QKeySequence(Qt::ALT | Qt::Key_Up));
    MoveDownAction =
        makeAction(QStringLiteral("Omlaag verplaatsen"), QStringLiteral("Verplaats het geselecteerde object omlaag"),
                   QKeySequence(Qt::ALT | Qt::Key_Down));
    HelpMenuItem = makeAction(QStringLiteral("MIM 1.2 Standaard"), QStringLiteral("Toon de MIM 1.2 standaard"),
                              QKeySequence(Qt::CTRL | Qt::Key_F1));
    // Help stays enabled whatever is selected; HelpMenuItemClick itself handles the case with no
    // anchor.
    HelpMenuItem->setEnabled(true);

    PopupMenu = new QMenu(this);
    // PopupMenuPopup inserts the "Toevoegen" items before the first action, which is this
    // separator, so they sit apart above the edit commands.
    PopupMenu->addSeparator();
    PopupMenu->addAction(CutAction);
    PopupMenu->addAction(CopyAction);
    PopupMenu->addAction(PasteAction);
    PopupMenu->addSeparator();
    PopupMenu->addAction(DeleteAction);
    PopupMenu->addSeparator();
    PopupMenu->addAction(MoveUpAction);
    PopupMenu->addAction(MoveDownAction);
    PopupMenu->addSeparator();
    PopupMenu->addAction(HelpMenuItem);

    BackToolButton->setEnabled(false);
    ForwardToolButton->setEnabled(false);

    // Each connection has the frame as its context, so it is dropped when the frame is destroyed.
    connect(BackToolButton, &QAction::triggered, this, [this] { BackToolButtonClick(); });
    connect(ForwardToolButton, &QAction::triggered, this, [this] { ForwardToolButtonClick(); });
    connect(ToggleCheckboxesToolButton, &QAction::triggered, this, [this] { ToggleCheckboxesToolButtonClick(); });
    connect(ClearChecksToolButton, &QAction::triggered, this, [this] { ClearChecksToolButtonClick(); });
    connect(HelpMenuItem, &QAction::triggered, this, [this] { HelpMenuItemClick(); });
    connect(CutAction, &QAction::triggered, this, [this] { CutActionExecute(); });
    connect(CopyAction, &QAction::triggered, this, [this] { CopyActionExecute(); });
    connect(PasteAction, &QAction::triggered, this, [this] { PasteActionExecute(); });
    connect(DeleteAction, &QAction::triggered, this, [this] { DeleteActionExecute(); });
    connect(MoveUpAction, &QAction::triggered, this, [this] { MoveUpActionExecute(); });
    connect(MoveDownAction, &QAction::triggered, this, [this] { MoveDownActionExecute(); });
    connect(ModelTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ModelTreeChange(); });
    connect(ModelTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                ModelTreeCurrentChanged(current, previous);
            });
    connect(ModelTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The add items are rebuilt for the current selection before the menu shows.
        PopupMenuPopup();
        PopupMenu->popup(ModelTree->viewport()->mapToGlobal(pos));
    });
    connect(ModelTree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // The wrapper's icon shows whether it is open.
        ModelTree->update(index);
    });
    connect(ModelTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) { ModelTree->update(index); });
    // A node whose last child went is closed, so that it shows the closed folder and no expand button.
    connect(FTreeModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
        // Removals directly under the invisible root (an invalid parent) are ignored.
        if (parent.isValid() && FTreeModel->rowCount(parent) == 0 && ModelTree->isExpanded(parent)) {
            ModelTree->collapse(parent);
        }
    });
}

// A null argument falls back to the frame's own reports. A previous external source is
// disconnected first, so its resets no longer reach the frame, and passing the same source again
// leaves one connection. The frame's own reports are never connected to OnModelReset.
void TModelTreeFram::SetModelChanges(TModelChanges* changes) {
    if (changes == nullptr) {
        changes = &FOwnChanges;
    }
    if (FChanges != &FOwnChanges) {
        FChanges->disconnect(this);
    }
    FChanges = changes;
    FTreeModel->SetModelChanges(changes);
    if (changes != &FOwnChanges) {
        connect(changes, &TModelChanges::OnModelReset, this,
                [this](const DomDocument& modelDoc) { SetModelDoc(modelDoc); });
    }
}

int TModelTreeFram::NodeImageIndex(const QModelIndex& index) const {
    // An expanded node whose children are all gone counts as closed.
    const bool open = ModelTree->isExpanded(index) && FTreeModel->rowCount(index) > 0;
    return TreeImageIndex(FTreeModel->ElementAt(index), open);
}

// The shortcut of an enabled action takes the key before it arrives as a key press, so this only
// catches Alt+Up and Alt+Down while the move action is disabled. The modifiers must match exactly,
// so Alt+Shift+Up passes through.
bool TModelTreeFram::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ModelTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TModelTreeFram::~TModelTreeFram() {
    // The view must not report selection changes of a model that is going away.
    ModelTree->selectionModel()->disconnect(this);
}

void TModelTreeFram::SetIconProvider(TIconProvider provider) {
    // Replacing the provider updates the action icons at once, and the viewport repaint updates
    // the node icons.
    FIconProvider = std::move(provider);
    ApplyIcons();
}

void TModelTreeFram::ApplyIcons() {
    // The numbers are indices into the host's icon list. Without a provider every action gets an
    // empty icon.
    const auto icon = [this](int index) { return FIconProvider ? FIconProvider(index) : QIcon(); };
    BackToolButton->setIcon(icon(44));
    ForwardToolButton->setIcon(icon(45));
    ToggleCheckboxesToolButton->setIcon(icon(38));
    ClearChecksToolButton->setIcon(icon(39));
    CutAction->setIcon(icon(48));
    CopyAction->setIcon(icon(49));
    PasteAction->setIcon(icon(50));
    DeleteAction->setIcon(icon(8));
    MoveUpAction->setIcon(icon(47));
    MoveDownAction->setIcon(icon(46));
    HelpMenuItem->setIcon(icon(43));
    ModelTree->viewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Documents and selection

void TModelTreeFram::SetMetamodelDoc(const DomDocument& metamodelDoc) {
    // The editor gets the metamodel too, so this may be called before or after SetModelDoc.
    FMetamodelDoc = metamodelDoc;
    FEditor.SetMetamodelDoc(metamodelDoc);
}

void TModelTreeFram::SetModelDoc(const DomDocument& modelDoc) {
    // The history is emptied because its elements belong to the previous document. The actions are
    // disabled before the tree model is reset.
    FSelectionBackStack.clear();
    FSelectionForwardStack.clear();
    FEditor.SetDocuments(modelDoc, FMetamodelDoc);
    UpdateEditActions(DomNode());
    UpdateNavigationButtons();

    FModelDoc = modelDoc;
    FTreeModel->SetModelDoc(modelDoc);
    // The document's root element is row 0 under the invisible root. For an empty document the
    // index is invalid and nothing is selected.
    const QModelIndex root = FTreeModel->index(0, 0);
    if (root.isValid()) {
        // Selecting the root shows the information model's metadata straight away.
        ModelTree->selectionModel()->setCurrentIndex(root, QItemSelectionModel::ClearAndSelect);
        ModelTree->setFocus();
    }
}

DomNode TModelTreeFram::SelectedElement() const {
    // Selection is single, so there is at most one selected row and the first is taken.
    const QModelIndexList selected = ModelTree->selectionModel()->selectedRows();
    return selected.isEmpty() ? DomNode() : FTreeModel->ElementAt(selected.first());
}

DomNodeList TModelTreeFram::SelectedElements() const {
    DomNodeList result;
    const DomNode selected = SelectedElement();
    if (!selected.isNull()) {
        result.append(selected);
    }
    return result;
}

DomNodeList TModelTreeFram::CheckedElements() const {
    return FTreeModel->CheckedElements();
}

void TModelTreeFram::SelectElement(const DomNode& element, bool expand) {
    // The selection is cleared first, so an element without a node leaves nothing selected.
    ModelTree->selectionModel()->clearSelection();
    const QModelIndex index = FTreeModel->EnsureIndexOfElement(element);
    if (!index.isValid()) {
        return;
    }
    // A go-to target below closed nodes is of no use unseen.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        ModelTree->expand(ancestor);
    }
    ModelTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (expand) {
        // Children are fetched before expanding, so the expanded node shows them immediately.
        if (FTreeModel->canFetchMore(index)) {
            FTreeModel->fetchMore(index);
        }
        ModelTree->expand(index);
    }
    ModelTree->scrollTo(index);
}

// Any selection not made by Back or Forward empties the forward stack, so stepping back and then
// choosing another node drops the later history. An empty selection still updates the actions,
// with a null element.
void TModelTreeFram::ModelTreeChange() {
    const DomNode element = SelectedElement();
    if (!element.isNull()) {
        emit OnSelectElement(this, element, TreeNodeType(element));
        if (!FIgnoreSelectionStacks) {
            FSelectionForwardStack.clear();
            UpdateNavigationButtons();
        }
    }
    UpdateEditActions(element);
}

void TModelTreeFram::ModelTreeCurrentChanged(const QModelIndex&, const QModelIndex& previous) {
    if (FIgnoreSelectionStacks) {
        return;
    }
    // The element that lost the current index is pushed. On the first selection, previous is
    // invalid, ElementAt gives null, and nothing is pushed.
    const DomNode left = FTreeModel->ElementAt(previous);
    if (!left.isNull()) {
        FSelectionBackStack.append(left);
        UpdateNavigationButtons();
    }
}

void TModelTreeFram::UpdateNavigationButtons() {
    BackToolButton->setEnabled(!FSelectionBackStack.isEmpty());
    ForwardToolButton->setEnabled(!FSelectionForwardStack.isEmpty());
}

void TModelTreeFram::UpdateEditActions(const DomNode& element) {
    // Without a selection, or when Enablement raises, the default-constructed enablement is
    // applied.
    TEditEnablement enablement;
    if (!element.isNull()) {
        try {
            enablement = FEditor.Enablement(element);
        } catch (const ETrevoloError& error) {
            // A child-template stylesheet that fails leaves paste off rather than breaking the selection.
            ShowError(error.message());
        }
    }
    DeleteAction->setEnabled(enablement.Delete);
    CutAction->setEnabled(enablement.Cut);
    CopyAction->setEnabled(enablement.Copy);
    PasteAction->setEnabled(enablement.Paste);
    MoveUpAction->setEnabled(enablement.MoveUp);
    MoveDownAction->setEnabled(enablement.MoveDown);
}

// ---------------------------------------------------------------------------------------------------------------
// History, check boxes, help

void TModelTreeFram::BackToolButtonClick() {
    if (FSelectionBackStack.isEmpty()) {
        return;
    }
    // With a back stack of [A, B] and C selected, Back gives a forward stack of [C] and a back
    // stack of [A], and selects B. The flag keeps the two selection handlers from also recording
    // that move.
    FSelectionForwardStack.append(SelectedElement());
    FIgnoreSelectionStacks = true;
    Guarded([this] { SelectElement(FSelectionBackStack.takeLast(), false); });
    FIgnoreSelectionStacks = false;
    UpdateNavigationButtons();
}

void TModelTreeFram::ForwardToolButtonClick() {
    if (FSelectionForwardStack.isEmpty()) {
        return;
    }
    FSelectionBackStack.append(SelectedElement());
    FIgnoreSelectionStacks = true;
    Guarded([this] { SelectElement(FSelectionForwardStack.takeLast(), false); });
    FIgnoreSelectionStacks = false;
    UpdateNavigationButtons();
}

void TModelTreeFram::ToggleCheckboxesToolButtonClick() {
    FTreeModel->SetCheckBoxesVisible(ToggleCheckboxesToolButton->isChecked());
}

void TModelTreeFram::ClearChecksToolButtonClick() {
    FTreeModel->ClearChecks();
}

void TModelTreeFram::HelpMenuItemClick() {
    const DomNode element = SelectedElement();
    // The anchor is the selected element's docAnchor editor attribute. Without a selection, or
    // with an empty anchor, only a message is shown.
    const QString anchor = element.isNull() ? QString() : GetEditorAttribute(element, QStringLiteral("docAnchor"));
    if (anchor.isEmpty()) {
        ShowInformation(QStringLiteral("Over dit item is geen help beschikbaar"));
        return;
    }
    UrlOpener().OpenUrl(QUrl(MimDocumentationAddress(anchor)));
}

// ---------------------------------------------------------------------------------------------------------------
// Editing

QList<QAction*> TModelTreeFram::PopupMenuPopup() {
    // The previous rebuild's items are taken out of the menu and deleted later. The template list
    // is cleared too, so a stale index finds nothing.
    for (QAction* item : std::as_const(FToevoegenItems)) {
        PopupMenu->removeAction(item);
        item->deleteLater();
    }
    FToevoegenItems.clear();
    FToevoegenTemplates.clear();

    const DomNode element = SelectedElement();
    // Only wrapper nodes get add items; for any other node the list is empty.
    if (element.isNull() || TreeNodeType(element) != NodeTypeWrapper) {
        return {};
    }
    Guarded([&] { FToevoegenTemplates = FEditor.GetChildTemplates(element); });
    // Each item goes to the top, so the last template of the list is the first item.
    for (int i = 0; i < FToevoegenTemplates.size(); ++i) {
        const QString title = GetEditorAttribute(FToevoegenTemplates[i], QStringLiteral("title"));
        auto* item = new QAction(QStringLiteral("Toevoegen \"%1\"").arg(title), PopupMenu);
        item->setObjectName(QStringLiteral("ToevoegenMenuItem_%1").arg(i));
        // The item's data is its index into FToevoegenTemplates, which ToevoegenMenuItemClick
        // reads back. With templates [X, Y], X is inserted at the top and then Y above it, so the
        // menu reads Y, X and FToevoegenItems is [Y, X].
        item->setData(i);
        if (FIconProvider) {
            item->setIcon(FIconProvider(AddImageIndex));
        }
        connect(item, &QAction::triggered, this, [this, item] { ToevoegenMenuItemClick(item); });
        PopupMenu->insertAction(PopupMenu->actions().value(0, nullptr), item);
        FToevoegenItems.prepend(item);
    }
    return FToevoegenItems;
}

void TModelTreeFram::ToevoegenMenuItemClick(QAction* item) {
    // Only items built by PopupMenuPopup are accepted, and only with an index that is still inside
    // the current template list.
    if (item == nullptr || !item->objectName().startsWith(QLatin1String("Toevoegen"))) {
        return;
    }
    const int i = item->data().toInt();
    const DomNode wrapper = SelectedElement();
    if (i < 0 || i >= FToevoegenTemplates.size() || wrapper.isNull()) {
        return;
    }
    const DomNode childTemplate = FToevoegenTemplates[i];
    Guarded([&] {
        // The new child is reported under its wrapper before it is selected, so the model has the
        // new row by the time SelectElement looks for it.
        const DomNode added = FEditor.Add(wrapper, childTemplate);
        FChanges->NotifyChildrenChanged(wrapper, added);
        SelectElement(added, true);
    });
}

void TModelTreeFram::CutActionExecute() {
    if (const DomNode element = SelectedElement(); !element.isNull()) {
        // Only the editor is called; nothing is reported to FChanges here.
        FEditor.Cut(element);
    }
}

void TModelTreeFram::CopyActionExecute() {
    if (const DomNode element = SelectedElement(); !element.isNull()) {
        FEditor.Copy(element);
    }
}

void TModelTreeFram::PasteActionExecute() {
    const DomNode target = SelectedElement();
    if (target.isNull()) {
        return;
    }
    Guarded([&] {
        const TModelTreeEditor::TPasteResult result = FEditor.Paste(target);
        // A null Pasted means nothing was pasted and nothing is reported.
        if (result.Pasted.isNull()) {
            return;
        }
        FChanges->NotifyChildrenChanged(target, result.Pasted);
        // When the result names a source parent, that parent's children are also reported as
        // changed, so both places in the tree are updated.
        if (!result.SourceParent.isNull()) {
            FChanges->NotifyChildrenChanged(result.SourceParent, result.Pasted);
        }
    });
}

void TModelTreeFram::DeleteActionExecute() {
    const DomNode element = SelectedElement();
    if (element.isNull()) {
        return;
    }
    Guarded([&] {
        // The parent is read before Delete, because the removed element no longer has it. The
        // change is reported only when the outcome is Deleted.
        const DomNode parent = element.parentNode();
        if (FEditor.Delete(element) == TModelTreeEditor::TDeleteOutcome::Deleted) {
            FChanges->NotifyChildrenChanged(parent, element);
        }
    });
}

void TModelTreeFram::MoveUpActionExecute() {
    const DomNode element = SelectedElement();
    if (element.isNull()) {
        return;
    }
    Guarded([&] {
        // After a move the element is selected again through SelectElement, which finds its node
        // at the new position.
        if (FEditor.MoveUp(element)) {
            FChanges->NotifyChildrenChanged(element.parentNode(), element);
            SelectElement(element, false);
        }
    });
}

void TModelTreeFram::MoveDownActionExecute() {
    const DomNode element = SelectedElement();
    if (element.isNull()) {
        return;
    }
    Guarded([&] {
        // Same as MoveUpActionExecute: report under the parent only when the editor moved the
        // element, then select it again at its new row.
        if (FEditor.MoveDown(element)) {
            FChanges->NotifyChildrenChanged(element.parentNode(), element);
            SelectElement(element, false);
        }
    });
}

} // namespace trevolo
