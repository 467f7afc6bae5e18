#pragma once

// The main window: menus, tool bar, the 21 actions, the editing area above and the five view pages below, the
// set-up when it is first shown and the closing sequence. What the actions do belongs to the model life cycle, the
// views and the add-in host; their slots are here, named after the actions, and are filled where those are built.

#include "Constants.h"
#include "ConversionReportForm.h"
#include "JavaAPI.h"
#include "ModelPipeline.h"

#include <QAction>
#include <QComboBox>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

class QDialog;
class QWebEngineView;

namespace trevolo {

class TImagesFrm;
class TMRU;
class TModelTreeFram;
class TSplitter;
class TValidationView;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and checks the version; when it is no longer supported the user is told and
    // StartUpStopped() answers true: the window is then never shown.
    explicit TMainForm(bool createDiagramBrowser = true, QWidget* parent = nullptr);
    ~TMainForm() override;

    bool StartUpStopped() const { return FStartUpStopped; }
    // Gives the menus, the tool bar, the actions and the pages their icons from the shared list.
    void SetImages(const TImagesFrm& images);
    // The task that ends the process after the window has closed; main() arms it, tests leave it empty.
    void SetEndOfProcessTask(std::function<void()> task) { FEndOfProcessTask = std::move(task); }

    const QString& MainCaption() const { return FMainCaption; }
    const QString& WorkingFolder() const { return FWorkingFolder; }
    bool IsModelOpen() const { return !FModelDoc.isNull(); }
    const DomDocument& ModelDoc() const { return FModelDoc; }
    const QString& FileName() const { return FFileName; }
    TMIMSerializationType SerializationType() const { return FSerializationType; }
    TMRU* MRU() const { return FMRU; }
    void SetFileName(const QString& fileName);

    // Loads, converts and shows a model; raises on unreadable input (no model is open then). A MIM 1.1 model is
    // converted only after the user agreed; a file that is no MIM model is reported and leaves no model open.
    void OpenModel(const QString& fileName, TMIMSerializationType type);
    // Asks about findings and unsaved changes, then clears the model and the views and disables the model actions;
    // false when the user keeps the model.
    bool CloseModel();
    // One complete validation run, not shown: whether findings exist, and of which kinds.
    bool HasValidationErrors(bool& critical, bool& nonCritical);
    // Writes the model in its own serialisation; afterwards it counts as unchanged. Raises when nothing was written
    // (the file is then as it was and the model still counts as changed).
    void SaveModel(const QString& fileName);
    // The model's text differs from the text after the last open or save.
    bool IsModelChanged() const;

    // The open and recent-file road, as the action and the menu run it (after the dialog).
    void FileOpenActionAccept(const QString& fileName, int filterIndex);
    void MRUItemClick(const QString& fileName);

    // Shows a modal window (the new-model dialog, the conversion report) and gives its result; tests replace it.
    std::function<int(QDialog&)> ExecuteModal;
    // The thirteen actions that are enabled exactly while a model is open.
    const QList<QAction*>& ModelActions() const { return FModelActions; }
    void SetModelActionsEnabled(bool enabled);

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
    QList<QAction*> Actions; // all 21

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
    QWidget* ModelTreeArea = nullptr;    // receives the model tree
    QWidget* MetadataGridArea = nullptr; // receives the metadata grid
    QWidget* TopPanelRight = nullptr;
    QWidget* ValdromeAddInPanel = nullptr;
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
    QWebEngineView* UMLWVBrowser = nullptr;
    TModelTreeFram* ModelTree = nullptr;
    TValidationView* ValidationView = nullptr;

    // Where the open, save-as, export and diagram-export dialogs start.
    QString FileOpenDialogFolder;
    QString FileSaveAsDialogFolder;
    QString FileExportDialogFolder;
    QString UMLViewExportDialogFolder;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void FileNewActionExecute();
    void FileOpenActionExecute();
    void FileSaveActionExecute();
    void FileSaveAsActionExecute();
    void FileExportActionExecute();
    void FileExitActionExecute();
    void ValidateModelActionExecute();
    void ValidateGoToLocationActionExecute();
    void ToggleValdromeSaaSActionExecute();
    void UMLViewRefreshActionExecute();
    void UMLViewExportActionExecute();
    void XMLViewRefreshActionExecute();
    void XMLViewFindActionExecute();
    void CopyAllTextFromXMLViewExecute();
    void RDFViewRefreshActionExecute();
    void RDFViewFindActionExecute();
    void CopyAllTextRDFViewExecute();
    void ReferencesViewRefreshActionExecute();
    void ReferencesViewGoToLocationActionExecute();
    void ViewPageControlChange(int index);
    void MIMStandardSubMenuItemClick();
    void MIMPrimerSubmenuItemClick();
    void MIMOntologieSubMenuItemClick();
    void AboutSubMenuItemClick();

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateLayout();
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    // Runs an action's work; a failure is shown as an error, never thrown out of the event handler.
    void Guarded(const std::function<void()>& work);
    void ValidateModel();
    void ValidateGoToLocation();
    void FileNewModel();
    void FileSaveAs();
    void FileExport();
    void ShowConversionReport();
    void ModelTreeSelectElement(TModelTreeFram* sender, const DomNode& node, const QString& nodeType);
    // The two add-in steps of opening and closing a model: telling the running add-in that the context changed
    // and pointing the modelling-tool package at the model (or at nothing). They come with the add-in host.
    void AddinModelOpened();
    void AddinModelClosed();
    // Makes a browser in the sheet; nothing when the browser already exists.
    void CreateBrowser(QWidget* sheet, QWebEngineView*& browser);

    bool FCreateDiagramBrowser;
    bool FStartUpStopped = false;
    bool FShown = false;
    std::function<void()> FEndOfProcessTask;
    QList<QAction*> FModelActions;

    DomDocument FMetamodelDoc;
    DomDocument FModelDoc;
    // Conversion messages of an import; they stay until a report has shown them.
    TMessageList FMessages;
    QString FFileName;
    TMIMSerializationType FSerializationType = mtXML;
    QByteArray FHashCode;
    TEditStructureTemplates FTemplates;
    QString FXslToSaveStructure;
    QString FXslMimXmlToRdfXml;
    QString FXslRdfXmlToMimXml;
    QString FXslMimToPuml;
    QString FXslMimToPumlPreprocess;
    QString FXslMim11ToMim12;
    QString FSVG;
    QString FPUML;
    QString FMainCaption;
    QString FWorkingFolder;
    TMRU* FMRU = nullptr;
};

} // namespace trevolo
