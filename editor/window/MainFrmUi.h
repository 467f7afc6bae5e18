#pragma once

// The main window's widgets and how they are laid out: the 21 actions, the menus, the tool bar, the editing area
// above (tree, grid, add-in panel) and the view pages below. Built once by Setup; the window owns every widget
// through Qt's parents and wires the behaviour itself. Nothing here reads or changes the model.

#include <QList>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QWebEngineView;
class QWidget;

namespace trevolo {

class TImagesFrm;
class TMetadataGrid;
class TModelTreeFram;
class TReferencesView;
class TSourceView;
class TSplitter;
class TUMLView;
class TValidationView;

struct TMainFormUi {
    // Builds every widget of the window; each carries its name as object name.
    void Setup(QMainWindow& window);
    // Gives the menus, the tool bar, the actions, the tree and the pages their icons from the shared list.
    void SetImages(const TImagesFrm& images);

    // Actions, in the order of the action table.
    QAction* FileNewAction = nullptr;
    QAction* FileOpenAction = nullptr;
    QAction* FileSaveAction = nullptr;
    QAction* FileSaveAsAction = nullptr;
    QAction* FileExportAction = nullptr;
    QAction* FileExitAction = nullptr;
    QAction* ValidateModelAction = nullptr;
    QAction* ValidateGoToLocationAction = nullptr;
    QAction* ToggleValdromeSaaSAction = nullptr;
    QAction* UMLViewRefreshAction = nullptr;
    QAction* UMLViewExportAction = nullptr;
    QAction* XMLViewRefreshAction = nullptr;
    QAction* XMLViewFindAction = nullptr;
    QAction* CopyAllTextFromXMLView = nullptr;
    QAction* XMLViewExportAction = nullptr;
    QAction* RDFViewRefreshAction = nullptr;
    QAction* RDFViewFindAction = nullptr;
    QAction* CopyAllTextRDFView = nullptr;
    QAction* RDFViewExportAction = nullptr;
    QAction* ReferencesViewRefreshAction = nullptr;
    QAction* ReferencesViewGoToLocationAction = nullptr;
    QList<QAction*> Actions;      // all 21
    QList<QAction*> ModelActions; // the 13 that are enabled exactly while a model is open

    // Menus and their items.
    QMenu* FileMenuItem = nullptr;
    QMenu* RecentlyOpenedMenuItem = nullptr;
    QMenu* ToolsMenuItem = nullptr;
    QMenu* ValdromeMainMenuItem = nullptr;
    QMenu* HelpMainMenuItem = nullptr;
    QAction* MIMStandardSubMenuItem = nullptr;
    QAction* MIMPrimerSubmenuItem = nullptr;
    QAction* MIMOntologieSubMenuItem = nullptr;
    QAction* AboutSubMenuItem = nullptr;

    // Layout.
    QToolBar* ToolBar = nullptr;
    QWidget* TopPanel = nullptr;
    QWidget* TopLeftPanel = nullptr;
    QWidget* ModelTreeArea = nullptr;    // holds the model tree
    QWidget* MetadataGridArea = nullptr; // receives the metadata grid
    QWidget* TopPanelRight = nullptr;
    QWidget* ValdromeAddInPanel = nullptr; // receives the add-in's control
    QWidget* TopPanelRightRight = nullptr;
    TSplitter* Splitter2 = nullptr;
    TSplitter* Splitter3 = nullptr;
    TSplitter* Splitter4 = nullptr;
    TSplitter* ValdromeAddInSplitter = nullptr;
    QTabWidget* ViewPageControl = nullptr;
    QWidget* UMLViewTabSheet = nullptr;
    QWidget* XMLViewTabSheet = nullptr;
    QWidget* RDFViewTabSheet = nullptr;
    QWidget* ValidationTabSheet = nullptr;
    QWidget* ReferencesTabSheet = nullptr;
    QComboBox* RDFSelectionComboBox = nullptr;
    QStatusBar* StatusBar = nullptr;
    TModelTreeFram* ModelTree = nullptr;
    TMetadataGrid* MetadataGrid = nullptr;
    TValidationView* ValidationView = nullptr;
    TUMLView* UMLView = nullptr;
    TSourceView* XMLView = nullptr;
    TSourceView* RDFView = nullptr;
    TReferencesView* ReferencesView = nullptr;
    // Made on demand by the window; null until then.
    QWebEngineView* UMLWVBrowser = nullptr;
    QWebEngineView* XMLWVBrowser = nullptr;
    QWebEngineView* RDFWVBrowser = nullptr;

private:
    void CreateActions(QMainWindow& window);
    void CreateMenus(QMainWindow& window);
    void CreateToolBar(QMainWindow& window);
    void CreateLayout(QMainWindow& window);
};

} // namespace trevolo
