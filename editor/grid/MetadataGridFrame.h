#pragma once

// The metadata grid beside the model tree: the metadata of the selected model element, one row each, with title,
// value and finding. Every row owns an edit frame, made and filled when the element is shown; selecting a row puts
// that frame over the row's "Waarde" cell, where it writes the user's changes straight into the model. The grid
// itself writes nothing.

#include "MetadataGridModel.h"
#include "ModelChanges.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QWidget>

#include <vector>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QTableView;

namespace trevolo {

class TBaseMetadataEdit;
class TMetadataGridDelegate;
class TMetadataTreeView;

// The frame of an editor kind: the grid's editor table.
TBaseMetadataEdit* CreateMetadataEdit(TMetadataEditorKind kind);

class TMetadataGrid : public QWidget {
    Q_OBJECT
public:
    explicit TMetadataGrid(QWidget* parent = nullptr);
    ~TMetadataGrid() override;

    // Empties the grid; the main window calls it once when it is first shown.
    void Init();
    // Rebuilds every row and frame for the element (also for the one already shown); null empties the grid.
    // Raises when the model cannot be read; the grid then shows no rows.
    void SetModelElement(const DomNode& modelElement);
    const DomNode& ModelElement() const { return FModelElement; }
    // Closes an open row editor, then throws every row and frame away. The model element stays.
    void ClearGrid();
    // Columns "Metagegeven", "Waarde" and "Validatie" at 30, 35 and 35 percent of the width.
    void SetColumnWidths();

    int RowCount() const { return static_cast<int>(FNodeInfoList.size()); }
    TBaseMetadataEdit* EditAt(int row) const;
    // The frame shown over its cell now; null when no row is being edited.
    TBaseMetadataEdit* ActiveEdit() const { return FActiveEdit; }
    TMetadataGridModel* GridModel() const { return FGridModel; }
    // Where the rows' writes are reported and what the grid listens to: the open model's changes, or until then
    // the grid's own. A reset of the reported model empties the grid.
    void SetModelChanges(TModelChanges* changes);
    TModelChanges& ModelChanges() const { return *FChanges; }

    QTableView* MetadataTree = nullptr;

signals:
    // A row's frame changed the model document.
    void OnChange(trevolo::TMetadataGrid* sender, const trevolo::DomNode& metadataElement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TMetadataGridDelegate;
    friend class TMetadataTreeView;

    struct TNodeInfo {
        DomNode MetadataElem;
        TBaseMetadataEdit* Edit = nullptr; // owned
    };

    DomNode GetSelectedMetadataElement() const;
    void ShowHelp();
    void MetadataTreeChange(const QModelIndex& current);
    void MetadataTreePressed(const QModelIndex& index);
    void UMStartEdit(int row);
    // The edit link's steps: the row's frame goes over the cell, and back when the edit ends.
    TBaseMetadataEdit* PrepareEdit(const QModelIndex& index, QWidget* parent);
    void ReleaseEdit(QWidget* editor, const QModelIndex& index);
    // The view takes the editor back, whether the grid asked or the view's current cell left it.
    void EditClosing(QWidget* editor);
    void CloseActiveEdit(QAbstractItemDelegate::EndEditHint hint);
    // The open editor goes while an input method's sequence runs in it.
    void EndComposing();
    void EndEdit(bool cancel);
    void EditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void EditKeyUp(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void PostKeyToTree(int key, Qt::KeyboardModifiers modifiers);
    // A character typed on the grid goes into the current row's editor, opened for it when it was closed.
    void TypeIntoCurrentRow(const QKeyEvent& typing);
    // The same for what an input method hands the grid: the text it composed, and what it shows while composing.
    void ComposeIntoCurrentRow(const QInputMethodEvent& composing);
    // The previous (Up) or next (Down) row becomes current, and its editor opens.
    void MoveToRow(int upOrDown);
    void ApplyColumnShares();

    std::vector<TNodeInfo> FNodeInfoList;
    DomNode FModelElement;
    TMetadataGridModel* FGridModel = nullptr;
    TMetadataGridDelegate* FDelegate = nullptr;
    TBaseMetadataEdit* FActiveEdit = nullptr;
    QList<double> FColumnShares;
    // Putting back the current row of an element shown again opens no editor by itself.
    bool FRestoring = false;
    // A message about a row's help takes the focus for a while; the row's editor stays open under it.
    bool FShowingHelp = false;
    // An input method's sequence begun on the grid runs in the row's editor, while the grid keeps the focus.
    bool FComposing = false;
    TModelChanges FOwnChanges;
    TModelChanges* FChanges = &FOwnChanges;
};

} // namespace trevolo
