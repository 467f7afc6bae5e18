#pragma once

// The main window: what its actions, menus and pages do, the set-up when it is first shown and the closing
// sequence. Its widgets are built in MainFrmUi; the open model, with everything that opens, saves and exports it,
// is the TOpenModel the window holds. Slots of the views and the add-in host are here, named after their actions,
// and are filled where those are built.

#include "Constants.h"
#include "MainFrmUi.h"
#include "OpenModel.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QDialog;
class QTimer;
class QUrl;
class QWebEngineView;

namespace trevolo {

class TAddinHost;
class TBrowserView;
class TDiagramDrawing;
class TGoToListView;
class TImagesFrm;
class TMRU;
class TMetadataGrid;
class TModelTreeFram;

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
    TMRU* MRU() const { return FMRU; }

    // The open model, for what shows or changes it (tree, grid, views, the add-in's package).
    TOpenModel& Model() { return FModel; }
    const TOpenModel& Model() const { return FModel; }
    bool IsModelOpen() const { return FModel.IsOpen(); }
    const DomDocument& ModelDoc() const { return FModel.ModelDoc(); }
    const QString& FileName() const { return FModel.FileName(); }
    TMIMSerializationType SerializationType() const { return FModel.SerializationType(); }
    // The model's file name, shown in the caption.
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
    bool IsModelChanged() const { return FModel.IsChanged(); }

    // The open and recent-file road, as the action and the menu run it (after the dialog).
    void FileOpenActionAccept(const QString& fileName, int filterIndex);
    void MRUItemClick(const QString& fileName);

    // Shows a modal window (the new-model dialog, the conversion report) and gives its result; tests replace it.
    std::function<int(QDialog&)> ExecuteModal;
    // All 21 actions in the order of the action table, and the thirteen enabled exactly while a model is open.
    const QList<QAction*>& Actions() const { return FUi.Actions; }
    const QList<QAction*>& ModelActions() const { return FUi.ModelActions; }
    void SetModelActionsEnabled(bool enabled);

    // The hosted add-in's side of the window.
    TAddinHost* AddinHost() const { return FAddinHost.get(); }

    // Where the open and save-as dialogs start.
    const QString& FileOpenDialogFolder() const { return FFileOpenDialogFolder; }
    const QString& FileSaveAsDialogFolder() const { return FFileSaveAsDialogFolder; }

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
    void ConnectActions();
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    // Shows the model that FModel has just opened or made: model actions, add-in, conversion report. The tree and the
    // grid have followed the open model's report of it.
    void ShowOpenedModel();
    // Empties the pages that show the whole model (diagram, sources, validation, references).
    void ClearViews();
    void ValidateModel();
    void ValidateGoToLocation();
    // The go-to of the validation and references lists: the nearest tree node at or above the row's element.
    void GoToLocation(const TGoToListView* list, const QString& selectFirstMessage);
    // Output for use outside the editor waits for a model without critical findings: true, with the user told, when
    // it has some.
    bool RefusedForCriticalFindings(const QString& message);
    void FileNewModel();
    void FileSaveAs();
    void FileExport();
    void ShowConversionReport();
    void ModelTreeSelectElement(TModelTreeFram* sender, const DomNode& node, const QString& nodeType);
    // The two add-in steps of opening and closing a model: pointing the modelling-tool package at the model (or at
    // nothing) and telling the running add-in that the context changed.
    void AddinModelOpened();
    void AddinModelClosed();
    // Makes a view's browser; nothing when the browser already exists. afterCreated runs once it is there.
    void CreateBrowser(TBrowserView* view, const QString& name, QWebEngineView*& browser,
                       const std::function<void()>& afterCreated);
    void UMLViewRefresh();
    void UMLViewDrawn(const QString& svg);
    void UMLViewExport();
    bool UMLWVBrowserNavigationStarting(const QUrl& url);
    void XMLViewRefresh();
    void RDFViewRefresh();
    void ReferencesViewGoToLocation();

    TMainFormUi FUi;
    TOpenModel FModel;
    bool FCreateDiagramBrowser;
    bool FStartUpStopped = false;
    bool FShown = false;
    std::function<void()> FEndOfProcessTask;
    QString FSVG;
    QString FPUML;
    QString FMainCaption;
    QString FWorkingFolder;
    QString FFileOpenDialogFolder;
    QString FFileSaveAsDialogFolder;
    QString FFileExportDialogFolder;
    QString FUMLViewExportDialogFolder;
    TMRU* FMRU = nullptr;
    QTimer* FReferencesRefresh = nullptr;
    TDiagramDrawing* FDiagramDrawing = nullptr;
    // Last, so that it goes first, while the window's parts it uses still exist.
    std::unique_ptr<TAddinHost> FAddinHost;
};

} // namespace trevolo
