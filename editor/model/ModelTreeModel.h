#pragma once

// The model tree as an item model: one root row for the document element, and below every node the elements that
// TreeChildElements picks. Rows are made lazily, one level at a time, when the view fetches a node's children.
// After an edit a node is re-initialised: its rows are brought in line with the document again, keeping the rows
// (and so the expansion, selection and check state) of the elements that are still there.

#include "ModelTree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

struct _xmlNode;

namespace trevolo {

class TModelChanges;

class TModelTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TModelTreeModel(QObject* parent = nullptr);
    ~TModelTreeModel() override;

    // A new document (or none): the tree starts again with one root row.
    void SetModelDoc(const DomDocument& modelDoc);
    const DomDocument& ModelDoc() const { return FModelDoc; }

    DomNode ElementAt(const QModelIndex& index) const;
    // The row of an element that has one already; invalid otherwise.
    QModelIndex IndexOfElement(const DomNode& element) const;
    // The row of an element of the tree, making the rows of its ancestors' levels as needed; invalid when the element
    // is no node of the tree (metadata, removed, of another document).
    QModelIndex EnsureIndexOfElement(const DomNode& element);
    // Brings the rows of the element's node and every node below it in line with the document.
    void Reinitialize(const DomNode& element);
    // Makes the rows of every level (what expanding every node does).
    void FetchAll();
    // Listens to the reports of changes from now on (and to none for null): a changed element's row is drawn anew,
    // a parent whose children changed is re-initialised. Another model is set through SetModelDoc.
    void SetModelChanges(TModelChanges* changes);

    bool CheckBoxesVisible() const { return FCheckBoxesVisible; }
    void SetCheckBoxesVisible(bool visible);
    void ClearChecks();
    // The elements of every checked node, in tree order; also while the check boxes are hidden.
    DomNodeList CheckedElements() const;
    int NodeCount() const { return static_cast<int>(FNodesByElement.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TModelNodeData;

    TModelNodeData* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TModelNodeData* node) const;
    std::unique_ptr<TModelNodeData> NewNode(const DomNode& element, TModelNodeData* parent);
    void Forget(TModelNodeData* node);
    void CreateChildren(TModelNodeData* node);
    void ReinitializeNode(TModelNodeData* node);
    static void Renumber(TModelNodeData* node);

    DomDocument FModelDoc;
    std::unique_ptr<TModelNodeData> FRoot;
    QHash<_xmlNode*, TModelNodeData*> FNodesByElement;
    bool FCheckBoxesVisible = false;
    QPointer<TModelChanges> FChanges;
};

} // namespace trevolo
