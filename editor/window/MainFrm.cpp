/*
 * The main window of the editor. It builds the window from FUi, ties each action to a handler, and
 * drives the open model FModel through new, open, save, export, validate and close, keeping the
 * view pages (diagram, XML, RDF, validation, references) and the hosted add-in in step with it.
 * Most handlers wrap their work in Guarded. Before replacing the model they pass CloseModel, and
 * before showing or writing derived output they pass RefusedForCriticalFindings. The order of
 * start-up matters: the constructor wires signals and runs FormCreate, the first showEvent runs
 * FormShow once, and the XML and RDF browsers are made only when their page is first shown.
 * Closing goes through CloseModel, then FormClose, so FModel, its change signals, the dialog
 * folders and the diagram text FPUML and picture FSVG are the state the handlers share.
 */
#include "MainFrm.h"

#include "AboutForm.h"
#include "AddinHost.h"
#include "BrowserView.h"
#include "CodePage.h"
#include "ConversionReportForm.h"
#include "Diagram.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileChooser.h"
#include "GrabSplitter.h"
#include "Helpers.h"
#include "ImagesForm.h"
#include "MRU.h"
#include "MetadataGridFrame.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "ModelTreeFrame.h"
#include "NewModelForm.h"
#include "ReferencesView.h"
#include "SourceText.h"
#include "SourceView.h"
#include "StartUp.h"
#include "UMLView.h"
#include "ValidationView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>

namespace trevolo {

namespace {

// The hourglass for the length of a scope, restored also when the scope ends in an exception.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors stack, so each constructor must be matched by exactly one restore; copying
    // is deleted so that a copy's destructor cannot restore a second time.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// How long the model's edits pause before the references page shows what they changed.
constexpr int ReferencesRefreshDelayMs = 500;

// The absolute folder of a chosen file, kept as the next start folder of the same dialog; a
// relative name is resolved against the current directory.
QString folderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath();
}

} // namespace

// ExecuteModal holds how modal dialogs are run, exec() by default; FUi.Setup must come first,
// since everything after it reaches widgets through FUi.
TMainForm::TMainForm(bool createDiagramBrowser, QWidget* parent)
    : QMainWindow(parent), ExecuteModal([](QDialog& dialog) { return dialog.exec(); }),
      FCreateDiagramBrowser(createDiagramBrowser) {
    FUi.Setup(*this);
    ConnectActions();
    // The tree and the grid follow what the open model reports; the pages that show the whole model are emptied
    // when another model (or none) is open.
    FUi.ModelTree->SetModelChanges(&FModel.Changes());
    FUi.MetadataGrid->SetModelChanges(&FModel.Changes());
    // Any reset of the model, whether opening, closing or a new model, blanks every page through
    // ClearViews.
    connect(&FModel.Changes(), &TModelChanges::OnModelReset, this, [this] { ClearViews(); });
    FDiagramDrawing = new TDiagramDrawing(this);
    // Drawing ends later, on its own; Drawn and Failed both end in UMLViewDrawn, so the view is
    // always replaced, with an empty picture on failure.
    connect(FDiagramDrawing, &TDiagramDrawing::Drawn, this,
            [this](const QString& svg) { Guarded([&] { UMLViewDrawn(svg); }); });
    // The view shows the empty diagram; the diagram's text can still be exported.
    connect(FDiagramDrawing, &TDiagramDrawing::Failed, this, [this](const QString& message) {
        Guarded([&] {
            ShowError(message);
            UMLViewDrawn(QString());
        });
    });
    // The references page, while it is shown, follows the edits of the model once they pause: finding references
    // walks the whole model, too much for every keystroke.
    FReferencesRefresh = new QTimer(this);
    // Single-shot and restarted by every change, it fires once the edits stop for 500 ms: edits at
    // 0, 300 and 600 ms give one refresh at 1100 ms.
    FReferencesRefresh->setSingleShot(true);
    FReferencesRefresh->setInterval(ReferencesRefreshDelayMs);
    connect(FReferencesRefresh, &QTimer::timeout, this, [this] {
        // Checked again when the timer fires: during the delay the user may have left the page or
        // the model may have closed.
        if (IsModelOpen() && FUi.ViewPageControl->currentWidget() == FUi.ReferencesTabSheet) {
            FUi.ReferencesViewRefreshAction->trigger();
        }
    });
    // Edits made while another page is shown start no timer; showing the references page again
    // refreshes it through ViewPageControlChange.
    const auto referencesMayHaveChanged = [this] {
        if (FUi.ViewPageControl->currentWidget() == FUi.ReferencesTabSheet) {
            FReferencesRefresh->start();
        }
    };
    connect(&FModel.Changes(), &TModelChanges::OnElementChanged, this, referencesMayHaveChanged);
    connect(&FModel.Changes(), &TModelChanges::OnChildrenChanged, this, referencesMayHaveChanged);
    // The host gets the widgets it shows, hides and resizes for the add-in, and the model it
    // reports on.
    FAddinHost = std::make_unique<TAddinHost>(TAddinHost::TParts{FUi.ToggleValdromeSaaSAction, FUi.ValdromeMainMenuItem,
                                                                 FUi.ValdromeAddInPanel, FUi.ValdromeAddInSplitter,
                                                                 FUi.Splitter2, FUi.ViewPageControl},
                                              FModel);
    // The model's long work runs under the wait cursor, which is restored even when the work
    // throws, by the destructor of TWaitCursor.
    FModel.SetBusyScope([](const std::function<void()>& work) {
        TWaitCursor wait;
        work();
    });
    // Runs last, once the window and every connection exist.
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::ConnectActions() {
    // One row per action and its member handler; a new action needs only a row here, since the
    // loop below connects them all alike.
    const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
        {FUi.FileNewAction, &TMainForm::FileNewActionExecute},
        {FUi.FileOpenAction, &TMainForm::FileOpenActionExecute},
        {FUi.FileSaveAction, &TMainForm::FileSaveActionExecute},
        {FUi.FileSaveAsAction, &TMainForm::FileSaveAsActionExecute},
        {FUi.FileExportAction, &TMainForm::FileExportActionExecute},
        {FUi.FileExitAction, &TMainForm::FileExitActionExecute},
        {FUi.ValidateModelAction, &TMainForm::ValidateModelActionExecute},
        {FUi.ValidateGoToLocationAction, &TMainForm::ValidateGoToLocationActionExecute},
        {FUi.ToggleValdromeSaaSAction, &TMainForm::ToggleValdromeSaaSActionExecute},
        {FUi.UMLViewRefreshAction, &TMainForm::UMLViewRefreshActionExecute},
        {FUi.UMLViewExportAction, &TMainForm::UMLViewExportActionExecute},
        {FUi.XMLViewRefreshAction, &TMainForm::XMLViewRefreshActionExecute},
        {FUi.XMLViewFindAction, &TMainForm::XMLViewFindActionExecute},
        {FUi.CopyAllTextFromXMLView, &TMainForm::CopyAllTextFromXMLViewExecute},
        // XMLViewExportAction and RDFViewExportAction have no handler.
        {FUi.RDFViewRefreshAction, &TMainForm::RDFViewRefreshActionExecute},
        {FUi.RDFViewFindAction, &TMainForm::RDFViewFindActionExecute},
        {FUi.CopyAllTextRDFView, &TMainForm::CopyAllTextRDFViewExecute},
        {FUi.ReferencesViewRefreshAction, &TMainForm::ReferencesViewRefreshActionExecute},
        {FUi.ReferencesViewGoToLocationAction, &TMainForm::ReferencesViewGoToLocationActionExecute},
        {FUi.MIMStandardSubMenuItem, &TMainForm::MIMStandardSubMenuItemClick},
        {FUi.MIMPrimerSubmenuItem, &TMainForm::MIMPrimerSubmenuItemClick},
        {FUi.MIMOntologieSubMenuItem, &TMainForm::MIMOntologieSubMenuItemClick},
        {FUi.AboutSubMenuItem, &TMainForm::AboutSubMenuItemClick},
    };
    for (const auto& [action, handler] : handlers) {
        connect(action, &QAction::triggered, this, handler);
    }
    // Showing a page refreshes it, and choosing another RDF format refreshes the RDF page; the
    // navigation callback decides for each link in the diagram whether the browser follows it.
    connect(FUi.ViewPageControl, &QTabWidget::currentChanged, this, &TMainForm::ViewPageControlChange);
    connect(FUi.RDFSelectionComboBox, &QComboBox::currentIndexChanged, FUi.RDFViewRefreshAction, &QAction::trigger);
    FUi.UMLView->BrowserView->SetNavigationStarting(
        [this](const QUrl& url) { return UMLWVBrowserNavigationStarting(url); });
}

void TMainForm::SetImages(const TImagesFrm& images) {
    setWindowIcon(images.Icon(3));
    FUi.SetImages(images);
}

// ---------------------------------------------------------------------------------------------------------------
// Window events

void TMainForm::FormCreate() {
    // The message is only shown: construction goes on, and FStartUpStopped records that start-up
    // stopped.
    if (!IsVersionSupported()) {
        ShowInformation(VersionNotSupportedMessage);
        FStartUpStopped = true;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent comes again whenever the window is shown again; FShown lets FormShow run only the
    // first time, when the window can already parent dialogs.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // Under a debugger nothing is downloaded; a failed download is only reported, and start-up
    // goes on with what is there.
    if (!IsDebuggerAttached() && !DownloadResources()) {
        ShowError(ResourcesNotFetchedMessage);
    }
    try {
        RegisterExternalDocuments();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    FMainCaption = MainCaptionText();

    FWorkingFolder = trevolo::WorkingFolder();
    try {
        PrepareExamples(FWorkingFolder, ExamplesSourceFolder());
    } catch (const ETrevoloError& error) {
        // Without the examples the program works all the same.
        ShowError(error.message());
    }

    // Parented to the window, the list is deleted with it, and its destructor saves the items; its
    // menu is rebuilt whenever the list changes.
    FMRU = new TMRU(this);
    FMRU->SetParentMenuItem(FUi.RecentlyOpenedMenuItem);
    FMRU->SetRegistryPath(RecentFilesRegistryPath);
    FMRU->SetOnClick([this](TMRU*, const QString& fileName) { MRUItemClick(fileName); });

    // All four dialogs start in the working folder; from then on each remembers the folder of its
    // own last choice.
    FFileOpenDialogFolder = FWorkingFolder;
    FFileSaveAsDialogFolder = FWorkingFolder;
    FFileExportDialogFolder = FWorkingFolder;
    FUMLViewExportDialogFolder = FWorkingFolder;

    // A splitter shows a bar only between two visible widgets, so the bar stays hidden by hiding the empty add-in
    // panel: of the window colour, like the area beside it, it looks the same hidden or shown.
    FUi.ValdromeAddInPanel->hide();
    // Off until a model is open; ShowOpenedModel turns them on and CloseModel off again.
    SetModelActionsEnabled(false);
    setWindowTitle(FMainCaption);

    try {
        // After the download, so that the server copies are the ones compiled.
        FModel.LoadResources();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    // The tree reports a chosen node through OnSelectElement, handled by ModelTreeSelectElement.
    connect(FUi.ModelTree, &TModelTreeFram::OnSelectElement, this, &TMainForm::ModelTreeSelectElement);
    // A selection that leaves no node selected (the selected node was deleted) shows nothing either.
    connect(FUi.ModelTree->ModelTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (FUi.ModelTree->SelectedElement().isNull()) {
            FUi.MetadataGrid->ClearGrid();
        }
    });
    FUi.MetadataGrid->Init();

    // With no browser engine, no diagram browser is made even when FCreateDiagramBrowser asks for
    // one, so UMLWVBrowser stays null and UMLViewRefresh does nothing.
    if (const QString browserProblem = BrowserEngineStartProblem(); !browserProblem.isEmpty()) {
        ShowError(browserProblem);
    } else if (FCreateDiagramBrowser) {
        CreateBrowser(FUi.UMLView->BrowserView, QStringLiteral("UMLWVBrowser"), FUi.UMLWVBrowser, {});
    }
    // The split is sized once all panels exist, and again on every resize.
    FormResize();
    FUi.MetadataGrid->SetColumnWidths();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize() {
    // A resize can arrive while FUi.Setup is still building the window, before the splitter
    // exists.
    if (FUi.Splitter2 == nullptr) {
        return; // not built yet
    }
    // Window 800 high with a 25-high menu bar gives clientHeight 775; with a splitter 700 high, a
    // handle 5 wide and top 400, rest is 295, and neither part goes below 0.
    const int clientHeight = height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
    const int top = qMax(0, EditingAreaHeight(clientHeight, FUi.ToolBar->height(), FUi.StatusBar->height()));
    const int rest = qMax(0, FUi.Splitter2->height() - FUi.Splitter2->handleWidth() - top);
    FUi.Splitter2->setSizes({top, rest});
}

void TMainForm::closeEvent(QCloseEvent* event) {
    try {
        // False when the user chose not to close the model: ignoring the event keeps the window
        // open.
        if (!CloseModel()) {
            event->ignore();
            return;
        }
    } catch (const ETrevoloError& error) {
        // Only telling the add-in comes after the model was let go: the window closes all the same.
        ShowError(error.message());
    }
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    // From here the process has 2000 ms; the task was prepared by main() and starts last.
    FAddinHost->StopAddinOnClose();
    FModel.Release();
    // Clearing the combo emits currentIndexChanged, which triggers RDFViewRefreshAction; it comes
    // after the model was released.
    FUi.RDFSelectionComboBox->clear();
    if (FEndOfProcessTask) {
        FEndOfProcessTask();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The open model

void TMainForm::SetFileName(const QString& fileName) {
    FModel.SetFileName(fileName);
    // The title reads "caption - [file]"; an empty name still gives "caption - []".
    setWindowTitle(FMainCaption + QStringLiteral(" - [") + fileName + u']');
}

void TMainForm::SetModelActionsEnabled(bool enabled) {
    for (QAction* action : FUi.ModelActions) {
        action->setEnabled(enabled);
    }
}

bool TMainForm::HasValidationErrors(bool& critical, bool& nonCritical) {
    return FModel.HasValidationErrors(critical, nonCritical);
}

// Only critical findings refuse; non-critical ones are ignored here. True, after showing the
// message, when the caller must stop.
bool TMainForm::RefusedForCriticalFindings(const QString& message) {
    bool critical = false;
    bool nonCritical = false;
    HasValidationErrors(critical, nonCritical);
    if (critical) {
        ShowError(message);
    }
    return critical;
}

bool TMainForm::CloseModel() {
    // When the user keeps the model, nothing changes and the caller stops.
    if (!FModel.ConfirmClose()) {
        return false;
    }
    SetFileName(QString());
    // The add-in is told before the model closes and told again after, with the model actions
    // already off.
    FAddinHost->AddinModelReleasing();
    FModel.Close();
    SetModelActionsEnabled(false);
    AddinModelClosed();
    return true;
}

void TMainForm::ClearViews() {
    // The drawing under way is cancelled first, so that a picture of the old model cannot reach
    // the blanked diagram page through Drawn.
    FDiagramDrawing->Cancel();
    FUi.UMLView->BrowserView->ShowBlank();
    FPUML.clear();
    FSVG.clear();
    FUi.XMLView->BrowserView->ShowBlank();
    FUi.RDFView->BrowserView->ShowBlank();
    FUi.ValidationView->Clear();
    FUi.ReferencesView->Clear();
    FUi.ValidationView->ErrorCountLabel->hide();
}

void TMainForm::OpenModel(const QString& fileName, TMIMSerializationType type) {
    // The name is set before opening and cleared again when the open fails, so a failed open
    // leaves no name and no views switched on.
    SetFileName(fileName);
    if (!FModel.Open(fileName, type)) {
        SetFileName(QString());
        return;
    }
    ShowOpenedModel();
}

void TMainForm::ShowOpenedModel() {
    // Shared by open and new: the tree gets the metamodel, the actions come on, the add-in is
    // told, and any messages from converting the file are shown.
    FUi.ModelTree->SetMetamodelDoc(FModel.MetamodelDoc());
    SetModelActionsEnabled(true);
    AddinModelOpened();
    ShowConversionReport();
}

void TMainForm::ShowConversionReport() {
    const TMessageList taken = FModel.TakeMessages();
    // No messages, no report.
    if (taken.isEmpty()) {
        return;
    }
    QList<TConversionMessage> messages;
    // The line and column of a message are those of its xsl:message in the program's own stylesheet: no place in
    // the modeller's file, which the message names by its elements instead.
    for (const auto& message : taken) {
        messages.append({message->getErrorCode(), 0, 0, message->getText()});
    }
    TConversionReportFrm report(this, messages);
    // The report lives on the stack: closing it must not delete it.
    report.setAttribute(Qt::WA_DeleteOnClose, false);
    ExecuteModal(report);
}

void TMainForm::SaveModel(const QString& fileName) {
    FModel.Save(fileName);
}

void TMainForm::AddinModelOpened() {
    FAddinHost->AddinModelOpened();
}

void TMainForm::AddinModelClosed() {
    FAddinHost->AddinModelClosed();
}

void TMainForm::CreateBrowser(TBrowserView* view, const QString& name, QWebEngineView*& browser,
                              const std::function<void()>& afterCreated) {
    // A browser already made is kept and afterCreated is not run; callers therefore refresh
    // directly when the browser exists.
    if (browser != nullptr) {
        return;
    }
    view->CreateBrowser();
    browser = view->Browser();
    // The pointer stays null and afterCreated is not run, so every later refresh of this page
    // returns at once.
    if (browser == nullptr) {
        return; // no browser engine in this process
    }
    browser->setObjectName(name);
    if (afterCreated) {
        afterCreated();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Help and about

void TMainForm::MIMStandardSubMenuItemClick() {
    UrlOpener().OpenUrl(MimStandardUrl);
}

void TMainForm::MIMPrimerSubmenuItemClick() {
    UrlOpener().OpenUrl(MimPrimerUrl);
}

void TMainForm::MIMOntologieSubMenuItemClick() {
    UrlOpener().OpenUrl(MimOntologieUrl);
}

void TMainForm::AboutSubMenuItemClick() {
    auto* about = new TAboutFrm(this);
    about->exec();
}

void TMainForm::FileExitActionExecute() {
    close();
}

// ---------------------------------------------------------------------------------------------------------------
// Open, new and close

void TMainForm::FileOpenActionExecute() {
    // The request goes in and comes back filled: FileName and FilterIndex are read after Execute.
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Open;
    request.Title = OpenDialogTitle;
    request.Filter = OpenDialogFilter;
    request.FilterIndex = OpenDialogAllModelsEntry;
    request.DefaultExt = QStringLiteral("xml");
    request.InitialDir = FFileOpenDialogFolder;
    if (FileChooser().Execute(request, this)) {
        FileOpenActionAccept(request.FileName, request.FilterIndex);
    }
}

void TMainForm::FileOpenActionAccept(const QString& fileName, int filterIndex) {
    Guarded([&] {
        // Closing comes first; when the user keeps the old model, nothing else happens, not even
        // the folder being remembered.
        if (!CloseModel()) {
            return;
        }
        FFileOpenDialogFolder = folderOf(fileName);
        SetFileName(fileName);
        const TMIMSerializationType type = SerializationTypeFromFilterIndex(filterIndex, fileName);
        // Added to the recent list before opening, so a file that then fails to open is listed all
        // the same.
        FMRU->AddItem(fileName);
        OpenModel(fileName, type);
        FUi.ValidateModelAction->trigger(); // nothing when no model ended up open
    });
}

void TMainForm::MRUItemClick(const QString& fileName) {
    Guarded([&] {
        if (!CloseModel()) {
            return;
        }
        // The recent list knows no dialog filter, so the type follows the extension alone; the
        // open dialog's folder stays as it was.
        OpenModel(fileName, SerializationTypeFromExtension(fileName));
        FUi.ValidateModelAction->trigger();
    });
}

void TMainForm::FileNewActionExecute() {
    Guarded([this] { FileNewModel(); });
}

void TMainForm::FileNewModel() {
    // The old model is closed before the dialog; cancelling the dialog then leaves no model open.
    if (!CloseModel()) {
        return;
    }
    TNewModelDialog dialog(this);
    if (ExecuteModal(dialog) != QDialog::Accepted) {
        return;
    }
    const bool created = FModel.New(dialog.NaamEdit->text(), dialog.RelatiemodelleringstypeCombobox->currentText(),
                                    dialog.SerializationType());
    // A new model has no file, whether or not it was made, so its first save goes to Save As.
    SetFileName(QString());
    if (created) {
        ShowOpenedModel();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save, save as and export

void TMainForm::FileSaveActionExecute() {
    // Without a file name, saving is Save As; that handler wraps its own work in Guarded.
    if (FileName().isEmpty()) {
        FileSaveAsActionExecute();
        return;
    }
    Guarded([this] { SaveModel(FileName()); });
}

void TMainForm::FileSaveAsActionExecute() {
    Guarded([this] { FileSaveAs(); });
}

void TMainForm::FileSaveAs() {
    // The filter and default extension follow the serialization type of the open model.
    const TSaveAsFilter filter = SaveAsFilter(SerializationType());
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Title = SaveAsDialogTitle;
    request.Filter = filter.Filter;
    request.DefaultExt = filter.DefaultExt;
    request.InitialDir = FFileSaveAsDialogFolder;
    // The dialog reopens, in the folder just chosen, as long as the user declines to replace the
    // file; cancelling it leaves without saving.
    do {
        if (!FileChooser().Execute(request, this)) {
            return;
        }
        FFileSaveAsDialogFolder = folderOf(request.FileName);
        request.InitialDir = FFileSaveAsDialogFolder;
    } while (!ConfirmReplaceFile(request.FileName));
    // The new name is taken only once the model is in the file: a failed save leaves the model with its old file.
    SaveModel(request.FileName);
    SetFileName(request.FileName);
    FMRU->AddItem(request.FileName);
}

void TMainForm::FileExportActionExecute() {
    Guarded([this] { FileExport(); });
}

void TMainForm::FileExport() {
    TFileDialogRequest request =
        SaveDialogRequest(ExportDialogTitle, ExportDialogFilter, ExportDefaultExtensions(), FFileExportDialogFolder);
    QString path;
    do {
        if (!FileChooser().Execute(request, this)) {
            return;
        }
        // Checked after each choice of name, so a refusal comes only once the user has picked a
        // file.
        if (RefusedForCriticalFindings(ExportRefusedMessage)) {
            return;
        }
        FFileExportDialogFolder = folderOf(request.FileName);
        request.InitialDir = FFileExportDialogFolder;
        // The export writes the name with its extension in lower case: that is the file asked about.
        path = ExportFileName(request.FileName);
    } while (!ConfirmReplaceFile(path));
    // The type comes from the chosen filter and the name, as on opening.
    FModel.Export(path, SerializationTypeFromFilterIndex(request.FilterIndex, request.FileName));
}

// ---------------------------------------------------------------------------------------------------------------
// Validation view

void TMainForm::ValidateModelActionExecute() {
    Guarded([this] { ValidateModel(); });
}

void TMainForm::ValidateModel() {
    {
        // Showing the page this way is no page change: it must not validate a second time.
        const QSignalBlocker blocker(FUi.ViewPageControl);
        FUi.ViewPageControl->setCurrentWidget(FUi.ValidationTabSheet);
    }
    // Cleared first, so when no validator comes back the list stays empty and the counts are left
    // as they were.
    FUi.ValidationView->Clear();
    const std::unique_ptr<TCombinedValidator> validator = FModel.Validate();
    if (!validator) {
        return;
    }
    FUi.ValidationView->SetRows(MakeValidationRows(validator->ValidationResults()));
    FUi.ValidationView->ShowCounts(validator->CriticalErrorCount(), validator->NonCriticalErrorCount());
}

void TMainForm::ValidateGoToLocationActionExecute() {
    Guarded([this] { ValidateGoToLocation(); });
}

void TMainForm::ValidateGoToLocation() {
    GoToLocation(FUi.ValidationView->ValidationResultsListView, SelectValidationResultFirstMessage);
}

// Shared by the validation and references lists: no selection gives a hint, a selection with no
// place in the tree gives an error, and otherwise the tree selects the target.
void TMainForm::GoToLocation(const TGoToListView* list, const QString& selectFirstMessage) {
    DomNode element;
    if (!list->SelectedElement(element)) {
        ShowInformation(selectFirstMessage);
        return;
    }
    const DomNode target = ValidationGoToTarget(element);
    if (target.isNull()) {
        ShowError(LocationNotFoundMessage);
        return;
    }
    FUi.ModelTree->SelectElement(target, false);
}

// Each page refreshes when shown. The XML and RDF browsers are made on the first visit and refresh
// from afterCreated; if one cannot be made, its page stays blank.
void TMainForm::ViewPageControlChange(int index) {
    const QWidget* page = FUi.ViewPageControl->widget(index);
    if (page == FUi.UMLViewTabSheet) {
        FUi.UMLViewRefreshAction->trigger();
    } else if (page == FUi.XMLViewTabSheet) {
        if (FUi.XMLWVBrowser != nullptr) {
            FUi.XMLViewRefreshAction->trigger();
        } else {
            CreateBrowser(FUi.XMLView->BrowserView, QStringLiteral("XMLWVBrowser"), FUi.XMLWVBrowser,
                          [this] { FUi.XMLViewRefreshAction->trigger(); });
        }
    } else if (page == FUi.RDFViewTabSheet) {
        if (FUi.RDFWVBrowser != nullptr) {
            FUi.RDFViewRefreshAction->trigger();
        } else {
            CreateBrowser(FUi.RDFView->BrowserView, QStringLiteral("RDFWVBrowser"), FUi.RDFWVBrowser,
                          [this] { FUi.RDFViewRefreshAction->trigger(); });
        }
    } else if (page == FUi.ValidationTabSheet) {
        FUi.ValidateModelAction->trigger();
    } else if (page == FUi.ReferencesTabSheet) {
        FUi.ReferencesViewRefreshAction->trigger();
    }
}

void TMainForm::ModelTreeSelectElement(TModelTreeFram*, const DomNode& node, const QString& nodeType) {
    // Only model elements fill the grid; any other node empties it.
    if (nodeType != NodeTypeModelElement) {
        FUi.MetadataGrid->ClearGrid();
    } else {
        Guarded([&] { FUi.MetadataGrid->SetModelElement(node); });
    }
    // The references page follows the selection at once, without the edit delay.
    if (FUi.ViewPageControl->currentWidget() == FUi.ReferencesTabSheet) {
        FUi.ReferencesViewRefreshAction->trigger();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// UML view

void TMainForm::UMLViewRefreshActionExecute() {
    Guarded([this] { UMLViewRefresh(); });
}

void TMainForm::UMLViewRefresh() {
    // Without a browser there is nothing to show the diagram in; start-up has said why.
    if (FUi.UMLWVBrowser == nullptr || !IsModelOpen()) {
        return;
    }
    if (RefusedForCriticalFindings(DiagramRefusedMessage)) {
        return;
    }
    // The wait cursor covers building the diagram text only; the drawing itself goes on after this
    // returns.
    TWaitCursor wait;
    // Cancelled before the text is replaced, so a drawing of the older text cannot overwrite this
    // one.
    FDiagramDrawing->Cancel();
    FPUML.clear();
    FSVG.clear();
    try {
        FPUML = MakeScopeDiagram(ModelDoc(), FUi.UMLView->Scope(), FUi.ModelTree->SelectedElement(),
                                 FUi.ModelTree->CheckedElements());
    } catch (const ETrevoloError& error) {
        // The view shows the empty diagram.
        ShowError(error.message());
        UMLViewDrawn(QString());
        return;
    }
    // PlantUML may take seconds over a large model: the window answers meanwhile, and shows the picture once it is
    // there. The diagram shown until then is the one of the last refresh.
    FDiagramDrawing->Start(FPUML);
}

// An empty svg shows the page of an empty diagram; FSVG keeps what is shown.
void TMainForm::UMLViewDrawn(const QString& svg) {
    FSVG = svg;
    FUi.UMLView->BrowserView->ShowPage(DiagramPageHtml(FSVG));
}

bool TMainForm::UMLWVBrowserNavigationStarting(const QUrl& url) {
    // True lets the browser follow the link; diagram links are handled here and never followed,
    // and one whose element is not found does nothing.
    const TDiagramLink link = DiagramLinkTarget(ModelDoc(), url.toString());
    if (!link.IsDiagramLink) {
        return true;
    }
    if (!link.Element.isNull()) {
        Guarded([&] { FUi.ModelTree->SelectElement(link.Element, false); });
    }
    return false;
}

void TMainForm::UMLViewExportActionExecute() {
    Guarded([this] { UMLViewExport(); });
}

void TMainForm::UMLViewExport() {
    TFileDialogRequest request = SaveDialogRequest(DiagramExportDialogTitle, DiagramExportDialogFilter,
                                                   DiagramExportExtensions(), FUMLViewExportDialogFolder);
    QString path;
    do {
        if (!FileChooser().Execute(request, this)) {
            return;
        }
        if (RefusedForCriticalFindings(DiagramRefusedMessage)) {
            return;
        }
        FUMLViewExportDialogFolder = folderOf(request.FileName);
        request.InitialDir = FUMLViewExportDialogFolder;
        // The filter index is cast to TDiagramFormat below, so only 1 up to the number of
        // extensions goes on; any other index writes nothing and shows nothing.
        if (request.FilterIndex < 1 || request.FilterIndex > DiagramExportExtensions().size()) {
            return;
        }
        // Nothing to write: no question about a file that would not be touched.
        if (FPUML.trimmed().isEmpty()) {
            ShowError(NoDiagramToExportMessage);
            return;
        }
        path = DiagramExportFileName(request.FileName, request.FilterIndex);
    } while (!ConfirmReplaceFile(path));
    ExportDiagram(FPUML, path, static_cast<TDiagramFormat>(request.FilterIndex));
}

// ---------------------------------------------------------------------------------------------------------------
// XML and RDF views

void TMainForm::XMLViewRefreshActionExecute() {
    Guarded([this] { XMLViewRefresh(); });
}

void TMainForm::XMLViewRefresh() {
    // No check on critical findings here, unlike the RDF page; when building the text fails, the
    // page shows empty code.
    if (FUi.XMLWVBrowser == nullptr || !IsModelOpen()) {
        return;
    }
    QString text;
    try {
        text = XmlViewText(ModelDoc(), FUi.ModelTree->SelectedElement());
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    FUi.XMLView->BrowserView->ShowCodePage(BuildCodeViewHtml(text, QStringLiteral("xml")));
}

void TMainForm::RDFViewRefreshActionExecute() {
    Guarded([this] { RDFViewRefresh(); });
}

void TMainForm::RDFViewRefresh() {
    if (FUi.RDFWVBrowser == nullptr || !IsModelOpen()) {
        return;
    }
    if (RefusedForCriticalFindings(RdfViewRefusedMessage)) {
        return;
    }
    const QString format = FUi.RDFView->SelectedFormat();
    // The language follows the format beforehand, so a failure still shows an empty page of the
    // right language.
    TSourceText text{QString(), RdfViewLanguage(format)};
    try {
        text = RdfViewText(ModelDoc(), format);
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    FUi.RDFView->BrowserView->ShowCodePage(BuildCodeViewHtml(text.Text, text.Language));
}

void TMainForm::XMLViewFindActionExecute() {
    FUi.XMLView->BrowserView->Find();
}

void TMainForm::CopyAllTextFromXMLViewExecute() {
    FUi.XMLView->BrowserView->CopyAllText();
}

void TMainForm::RDFViewFindActionExecute() {
    FUi.RDFView->BrowserView->Find();
}

void TMainForm::CopyAllTextRDFViewExecute() {
    FUi.RDFView->BrowserView->CopyAllText();
}

// ---------------------------------------------------------------------------------------------------------------
// References view

void TMainForm::ReferencesViewRefreshActionExecute() {
    // Refreshes from the whole model and the tree's current selection; both the delayed refresh
    // and a new selection end here.
    Guarded([this] { FUi.ReferencesView->Refresh(ModelDoc(), FUi.ModelTree->SelectedElement()); });
}

void TMainForm::ReferencesViewGoToLocationActionExecute() {
    Guarded([this] { ReferencesViewGoToLocation(); });
}

void TMainForm::ReferencesViewGoToLocation() {
    GoToLocation(FUi.ReferencesView->ReferencesListView, SelectReferenceFirstMessage);
}

// ---------------------------------------------------------------------------------------------------------------
// The hosted add-in

void TMainForm::ToggleValdromeSaaSActionExecute() {
    // Showing and hiding the add-in is left wholly to the host.
    Guarded([this] { FAddinHost->ToggleValdromeSaaSActionExecute(); });
}

} // namespace trevolo
