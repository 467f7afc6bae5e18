/*
 * Implements the model tree as a lazily built Qt item model. Each node holds its element, the
 * child elements that TreeChildElements picked, and the child rows made so far. FNodesByElement
 * maps each raw libxml element to its node, and lookups, change reports and re-initialisation all
 * go through it. Rows are made level by level through CreateChildren, which fetchMore,
 * EnsureIndexOfElement and FetchAll call. After a change report, ReinitializeNode brings existing
 * rows back in line with the document. Check state lives only in the nodes, never in the document.
 */
#include "ModelTreeModel.h"

#include "ModelChanges.h"

#include <QSet>

namespace trevolo {

namespace {

// Every node of the built tree below and including root, parents before their children, in document order. The
// visit may build a node's children: they are taken after it.
template <typename Node, typename Visit> void VisitPreOrder(Node* root, Visit&& visit) {
    // An explicit stack gives a pre-order walk. Children are pushed in reverse so the first child
    // is popped first: for a root with A and B, B then A are pushed, and A and its subtree are
    // visited before B. Because a node's Nodes are read after visit returns, rows that visit
    // creates are walked too.
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        visit(node);
        for (auto it = node->Nodes.rbegin(); it != node->Nodes.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
}

} // namespace

// Parent does not own its node; Nodes owns the child nodes. Row must equal the node's position in
// its parent's Nodes, and Renumber restores this after every change to Nodes.
struct TModelTreeModel::TModelNodeData {
    DomNode Element;
    DomNodeList Children; // the elements that become child rows, read when the node is initialised
    TModelNodeData* Parent = nullptr;
    int Row = 0;
    std::vector<std::unique_ptr<TModelNodeData>> Nodes; // the child rows made so far
    // As long as this is false, hasChildren answers from Children and rowCount reports zero rows.
    // A node that is not yet created always has a non-empty Children list.
    bool Created = false;                               // the child rows have been made
    bool Checked = false;
};

TModelTreeModel::TModelTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TModelTreeModel::~TModelTreeModel() = default;

void TModelTreeModel::SetModelDoc(const DomDocument& modelDoc) {
    // The reset starts before any node is destroyed, so views drop indexes whose internal pointers
    // are about to dangle.
    beginResetModel();
    FNodesByElement.clear();
    FRoot.reset();
    FModelDoc = modelDoc;
    // A null document, or one without a document element, leaves no root, so the model shows no
    // rows.
    if (!FModelDoc.isNull() && !FModelDoc.documentElement().isNull()) {
        FRoot = NewNode(FModelDoc.documentElement(), nullptr);
    }
    endResetModel();
}

std::unique_ptr<TModelTreeModel::TModelNodeData> TModelTreeModel::NewNode(const DomNode& element,
                                                                          TModelNodeData* parent) {
    auto node = std::make_unique<TModelNodeData>();
    node->Element = element;
    node->Children = TreeChildElements(element);
    node->Parent = parent;
    // A node without children has all of its (no) rows; later additions then arrive as inserted rows.
    node->Created = node->Children.isEmpty();
    // This overwrites an earlier entry for the same element. That is how the new row of a moved
    // element takes over, and why Forget checks that the entry is still its own.
    FNodesByElement.insert(element.raw(), node.get());
    return node;
}

// Forget only unregisters the node and its subtree. The caller frees them by erasing the owning
// unique_ptr.
void TModelTreeModel::Forget(TModelNodeData* node) {
    for (const auto& child : node->Nodes) {
        Forget(child.get());
    }
    // A cut element pasted elsewhere may already have its new row; that one stays known.
    auto found = FNodesByElement.find(node->Element.raw());
    if (found != FNodesByElement.end() && found.value() == node) {
        FNodesByElement.erase(found);
    }
}

void TModelTreeModel::Renumber(TModelNodeData* node) {
    for (size_t i = 0; i < node->Nodes.size(); ++i) {
        node->Nodes[i]->Row = static_cast<int>(i);
    }
}

TModelTreeModel::TModelNodeData* TModelTreeModel::NodeAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TModelNodeData*>(index.internalPointer()) : nullptr;
}

QModelIndex TModelTreeModel::IndexOf(const TModelNodeData* node) const {
    if (node == nullptr) {
        return {};
    }
    // The index takes its row from node->Row, so it is only correct while Renumber has kept Row up
    // to date.
    return createIndex(node->Row, 0, const_cast<TModelNodeData*>(node));
}

DomNode TModelTreeModel::ElementAt(const QModelIndex& index) const {
    const TModelNodeData* node = NodeAt(index);
    return node != nullptr ? node->Element : DomNode();
}

QModelIndex TModelTreeModel::IndexOfElement(const DomNode& element) const {
    if (element.isNull()) {
        return {};
    }
    return IndexOf(FNodesByElement.value(element.raw(), nullptr));
}

// Collects the ancestors up to the root element, then makes rows downward. For element E under
// wrapper W under the root, path is [W, E]: the root's rows are made and W is found, then W's rows
// are made and E is found.
QModelIndex TModelTreeModel::EnsureIndexOfElement(const DomNode& element) {
    if (element.isNull() || !FRoot) {
        return {};
    }
    if (TModelNodeData* known = FNodesByElement.value(element.raw(), nullptr)) {
        return IndexOf(known);
    }
    // The way down from the root; an element that is not (or no longer) below the document element has none.
    DomNodeList path;
    DomNode step = element;
    while (!step.isNull() && step != FRoot->Element) {
        path.prepend(step);
        step = step.parentNode();
    }
    if (step.isNull()) {
        return {};
    }
    TModelNodeData* node = FRoot.get();
    for (const DomNode& next : path) {
        CreateChildren(node);
        TModelNodeData* child = FNodesByElement.value(next.raw(), nullptr);
        // A missing node means the step is not picked by TreeChildElements, for example metadata.
        // A node under another parent is a stale entry. In both cases there is no row.
        if (child == nullptr || child->Parent != node) {
            return {};
        }
        node = child;
    }
    return IndexOf(node);
}

void TModelTreeModel::CreateChildren(TModelNodeData* node) {
    if (node->Created) {
        return;
    }
    // The last row is never -1 here, because a node whose Children are empty is marked Created in
    // NewNode and in ReinitializeNode.
    beginInsertRows(IndexOf(node), 0, static_cast<int>(node->Children.size()) - 1);
    node->Nodes.reserve(node->Children.size());
    for (const DomNode& child : node->Children) {
        node->Nodes.push_back(NewNode(child, node));
    }
    Renumber(node);
    node->Created = true;
    endInsertRows();
}

void TModelTreeModel::FetchAll() {
    if (!FRoot) {
        return;
    }
    // CreateChildren runs before VisitPreOrder reads the node's Nodes, so one walk makes every
    // level.
    VisitPreOrder(FRoot.get(), [this](TModelNodeData* node) { CreateChildren(node); });
}

void TModelTreeModel::SetModelChanges(TModelChanges* changes) {
    if (FChanges) {
        // This drops every connection from the previous reporter to this model.
        FChanges->disconnect(this);
    }
    FChanges = changes;
    if (changes == nullptr) {
        return;
    }
    // An element below an unfetched node, or inside metadata, redraws its nearest ancestor that
    // has a row. If no ancestor has one, nothing is emitted.
    connect(changes, &TModelChanges::OnElementChanged, this, [this](const DomNode& element) {
        // The caption of the nearest node at or above the element may show what changed (a name).
        for (DomNode step = element; !step.isNull(); step = step.parentNode()) {
            if (const QModelIndex index = IndexOfElement(step); index.isValid()) {
                emit dataChanged(index, index);
                return;
            }
        }
    });
    connect(changes, &TModelChanges::OnChildrenChanged, this,
            [this](const DomNode& parent, const DomNode&) { Reinitialize(parent); });
}

void TModelTreeModel::Reinitialize(const DomNode& element) {
    if (element.isNull()) {
        return;
    }
    // An element without a node needs nothing: its rows are read from the document when it is
    // fetched.
    if (TModelNodeData* node = FNodesByElement.value(element.raw(), nullptr)) {
        ReinitializeNode(node);
    }
}

// Works in three passes: remove stale rows, place rows in document order, then recurse. For rows
// [A,B,C] and new children [C,A,D]: B is removed, giving [A,C]; C moves up to row 0, giving [C,A];
// A matches; D is inserted at row 2.
void TModelTreeModel::ReinitializeNode(TModelNodeData* node) {
    const DomNodeList children = TreeChildElements(node->Element);
    node->Children = children;
    const QModelIndex parentIndex = IndexOf(node);
    if (node->Created) {
        QSet<_xmlNode*> wanted;
        for (const DomNode& child : children) {
            wanted.insert(child.raw());
        }
        // Removing from the back keeps the indexes of rows not yet checked unchanged.
        for (int k = static_cast<int>(node->Nodes.size()) - 1; k >= 0; --k) {
            if (!wanted.contains(node->Nodes[k]->Element.raw())) {
                beginRemoveRows(parentIndex, k, k);
                Forget(node->Nodes[k].get());
                node->Nodes.erase(node->Nodes.begin() + k);
                Renumber(node);
                endRemoveRows();
            }
        }
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            if (i < static_cast<int>(node->Nodes.size()) && node->Nodes[i]->Element == children[i]) {
                continue;
            }
            TModelNodeData* existing = FNodesByElement.value(children[i].raw(), nullptr);
            // Rows before i already match children[0..i-1], so a row of this node is moved only
            // from further down. An element whose node sits under another parent gets a fresh node
            // here instead.
            if (existing != nullptr && existing->Parent == node && existing->Row > i) {
                const int from = existing->Row;
                beginMoveRows(parentIndex, from, from, parentIndex, i);
                std::unique_ptr<TModelNodeData> moving = std::move(node->Nodes[from]);
                node->Nodes.erase(node->Nodes.begin() + from);
                node->Nodes.insert(node->Nodes.begin() + i, std::move(moving));
                Renumber(node);
                endMoveRows();
            } else {
                beginInsertRows(parentIndex, i, i);
                node->Nodes.insert(node->Nodes.begin() + i, NewNode(children[i], node));
                Renumber(node);
                endInsertRows();
            }
        }
        // Edits deeper in the tree are reconciled too. Children that are not yet created only
        // refresh their Children list.
        for (const auto& child : node->Nodes) {
            ReinitializeNode(child.get());
        }
    } else if (children.isEmpty()) {
        node->Created = true;
    }
    // The caption of a wrapper counts its children.
    emit dataChanged(parentIndex, parentIndex);
}

void TModelTreeModel::SetCheckBoxesVisible(bool visible) {
    if (FCheckBoxesVisible == visible) {
        return;
    }
    FCheckBoxesVisible = visible;
    if (FRoot) {
        // Views query flags and check state again for every row, without losing expansion or
        // selection.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
}

void TModelTreeModel::ClearChecks() {
    if (!FRoot) {
        return;
    }
    // Only created nodes are visited, which is enough because a check can only be set through
    // setData on an existing row.
    VisitPreOrder(FRoot.get(), [this](TModelNodeData* node) {
        if (node->Checked) {
            node->Checked = false;
            const QModelIndex index = IndexOf(node);
            emit dataChanged(index, index, {Qt::CheckStateRole});
        }
    });
}

DomNodeList TModelTreeModel::CheckedElements() const {
    DomNodeList result;
    if (!FRoot) {
        return result;
    }
    VisitPreOrder(FRoot.get(), [&result](const TModelNodeData* node) {
        if (node->Checked) {
            result.append(node->Element);
        }
    });
    return result;
}

QModelIndex TModelTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) {
        return {};
    }
    if (!parent.isValid()) {
        // Below the invisible parent there is exactly one row, the root, and only while a document
        // element exists.
        return row == 0 && FRoot ? createIndex(0, 0, FRoot.get()) : QModelIndex();
    }
    const TModelNodeData* node = NodeAt(parent);
    if (parent.column() != 0 || row >= static_cast<int>(node->Nodes.size())) {
        return {};
    }
    return createIndex(row, 0, node->Nodes[row].get());
}

QModelIndex TModelTreeModel::parent(const QModelIndex& child) const {
    const TModelNodeData* node = NodeAt(child);
    // The root's Parent is null, so its parent index is invalid, as Qt expects for a top-level
    // row.
    return node != nullptr ? IndexOf(node->Parent) : QModelIndex();
}

int TModelTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return FRoot ? 1 : 0;
    }
    if (parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(NodeAt(parent)->Nodes.size());
}

int TModelTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TModelTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<bool>(FRoot);
    }
    if (parent.column() != 0) {
        return false;
    }
    const TModelNodeData* node = NodeAt(parent);
    return node->Created ? !node->Nodes.empty() : !node->Children.isEmpty();
}

bool TModelTreeModel::canFetchMore(const QModelIndex& parent) const {
    const TModelNodeData* node = NodeAt(parent);
    // An invalid parent has no node, so this is false for it. The root row itself is made in
    // SetModelDoc.
    return node != nullptr && parent.column() == 0 && !node->Created;
}

void TModelTreeModel::fetchMore(const QModelIndex& parent) {
    if (TModelNodeData* node = NodeAt(parent); node != nullptr && parent.column() == 0) {
        CreateChildren(node);
    }
}

QVariant TModelTreeModel::data(const QModelIndex& index, int role) const {
    const TModelNodeData* node = NodeAt(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return TreeCaption(node->Element, false);
    case Qt::CheckStateRole:
        // Returning no value for the check state role makes the view draw no check box.
        if (FCheckBoxesVisible && TreeNodeHasCheckBox(node->Element)) {
            return node->Checked ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    default:
        return {};
    }
}

bool TModelTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TModelNodeData* node = NodeAt(index);
    if (node == nullptr || role != Qt::CheckStateRole || !TreeNodeHasCheckBox(node->Element)) {
        return false;
    }
    // Any value other than Qt::Checked, including PartiallyChecked, unchecks the node.
    node->Checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TModelTreeModel::flags(const QModelIndex& index) const {
    const TModelNodeData* node = NodeAt(index);
    if (node == nullptr) {
        return Qt::NoItemFlags;
    }
    // ItemIsEditable is not set, so captions cannot be edited in place.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FCheckBoxesVisible && TreeNodeHasCheckBox(node->Element)) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

} // namespace trevolo
