#pragma once

// The model tree frame: the open model document as a tree, its selection history, the check boxes that pick the
// diagram view's scope, help on the selected item and the structural editing commands. The rules behind all of it
// are in ModelTree.h and ModelTreeModel.h; this frame turns gestures into calls of them.

#include "ModelChanges.h"
#include "ModelTree.h"
#include "ModelTreeModel.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QTreeView;

namespace trevolo {

class TModelTreeFram : public QWidget {
    Q_OBJECT
public:
    // Icons come by index from the shared icon list, whoever hosts the frame supplies it.
    using TIconProvider = std::function<QIcon(int)>;

    explicit TModelTreeFram(QWidget* parent = nullptr);
    ~TModelTreeFram() override;

    const DomDocument& ModelDoc() const { return FModelDoc; }
    void SetModelDoc(const DomDocument& modelDoc);
    const DomDocument& MetamodelDoc() const { return FMetamodelDoc; }
    void SetMetamodelDoc(const DomDocument& metamodelDoc);

    DomNode SelectedElement() const;
    DomNodeList SelectedElements() const;
    DomNodeList CheckedElements() const;
    // Selects the node of the element, making the levels above it as needed, and expands it when asked.
    void SelectElement(const DomNode& element, bool expand);

    // The reports of changes that the tree listens to and that its commands make: the open model's, or until then
    // the frame's own. A reset of the reported model shows the new model (or none).
    void SetModelChanges(TModelChanges* changes);
    TModelChanges& ModelChanges() const { return *FChanges; }

    // The icon of a node: a wrapper shows the open folder only while it is expanded and has children.
    int NodeImageIndex(const QModelIndex& index) const;

    void SetIconProvider(TIconProvider provider);
    const TIconProvider& IconProvider() const { return FIconProvider; }

    TModelTreeModel* TreeModel() const { return FTreeModel; }
    const TModelTreeEditor& Editor() const { return FEditor; }
    int BackStackSize() const { return static_cast<int>(FSelectionBackStack.size()); }
    int ForwardStackSize() const { return static_cast<int>(FSelectionForwardStack.size()); }

    // Components, reachable for the host window and for tests.
    QTreeView* ModelTree = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* BackToolButton = nullptr;
    QAction* ForwardToolButton = nullptr;
    QAction* ToggleCheckboxesToolButton = nullptr;
    QAction* ClearChecksToolButton = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* MoveUpAction = nullptr;
    QAction* MoveDownAction = nullptr;
    QAction* HelpMenuItem = nullptr;

    // The gestures, callable as the menu and buttons call them.
    void BackToolButtonClick();
    void ForwardToolButtonClick();
    void ToggleCheckboxesToolButtonClick();
    void ClearChecksToolButtonClick();
    void HelpMenuItemClick();
    // Rebuilds the "Toevoegen" items for the selected node; returns them, top first.
    QList<QAction*> PopupMenuPopup();
    void ToevoegenMenuItemClick(QAction* item);
    void CutActionExecute();
    void CopyActionExecute();
    void PasteActionExecute();
    void DeleteActionExecute();
    void MoveUpActionExecute();
    void MoveDownActionExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void OnSelectElement(trevolo::TModelTreeFram* sender, const trevolo::DomNode& node, const QString& nodeType);

private:
    void ModelTreeChange();
    void ModelTreeCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void UpdateNavigationButtons();
    void UpdateEditActions(const DomNode& element);
    void ApplyIcons();

    DomDocument FModelDoc;
    DomDocument FMetamodelDoc;
    TModelTreeModel* FTreeModel = nullptr;
    TModelTreeEditor FEditor;
    QList<DomNode> FSelectionBackStack;    // most recent last
    QList<DomNode> FSelectionForwardStack; // most recent last
    bool FIgnoreSelectionStacks = false;
    QList<QAction*> FToevoegenItems;
    QList<DomNode> FToevoegenTemplates;
    TIconProvider FIconProvider;
    TModelChanges FOwnChanges;
    TModelChanges* FChanges = &FOwnChanges;
};

} // namespace trevolo
