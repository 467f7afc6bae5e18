/*
 * Builds and runs the program's main window: a table of actions, the menus and tool bar that show
 * them, a splitter layout with the model tree and five view tabs, and the model's life cycle from
 * open to close. Construction only builds widgets and checks the version; the first show loads
 * resources, templates and the recent-files list, and SetImages later gives each action its icon
 * from the ImageIndex property set here. The open model lives in FModelDoc; FHashCode, taken at
 * open and save, tells whether it changed, and FModelActions are enabled only while a model is
 * open. User commands run through Guarded, so a failure becomes an error message instead of
 * leaving the event handler.
 */
#include "MainFrm.h"

#include "AboutForm.h"
#include "Application.h"
#include "CombinedValidator.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FileChooser.h"
#include "GrabSplitter.h"
#include "Helpers.h"
#include "ImagesForm.h"
#include "MRU.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "ModelTreeFrame.h"
#include "NewModelForm.h"
#include "StartUp.h"
#include "ValidationView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace trevolo {

namespace {

// The part of a hint before "|" is the tool tip, the part after it the status-bar text; without "|" both are the
// whole hint.
void applyHint(QAction* action, const QString& hint) {
    // For example "Nieuw|Maakt een nieuw MIM model" gives the tool tip "Nieuw" and the status text
    // "Maakt een nieuw MIM model", while "Valideren" gives "Valideren" for both; only the first
    // "|" splits.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// Every panel has a vertical layout without margins or spacing, so a single child fills it;
// windowColour fills it with the Base role.
QWidget* newPanel(QWidget* parent, const QString& name, bool windowColour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    if (windowColour) {
        panel->setAutoFillBackground(true);
        panel->setBackgroundRole(QPalette::Base);
    }
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// The name of the dynamic property that carries an icon index from the build to SetImages, which
// runs after construction.
const char* const ImageIndexProperty = "ImageIndex";

// The hourglass for the length of a scope, restored also when the scope ends in an exception.
class TWaitCursor {
public:
    // Pushed onto the override-cursor stack and popped by the destructor, so nested uses restore
    // the cursor underneath.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The absolute folder of the file, so that the next dialog opens where the last one ended.
QString folderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath();
}

} // namespace

// ExecuteModal starts as a plain exec(); the conversion report and the new-model dialog run
// through it.
TMainForm::TMainForm(bool createDiagramBrowser, QWidget* parent)
    : QMainWindow(parent), ExecuteModal([](QDialog& dialog) { return dialog.exec(); }),
      FCreateDiagramBrowser(createDiagramBrowser) {
    setObjectName(QStringLiteral("MainForm"));
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    resize(1851, 694);
    // Actions come first because the menus, tool bar and validation view take them; FormCreate,
    // which may stop start-up, comes last.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateLayout();
    FormCreate();
}

TMainForm::~TMainForm() = default;

// ---------------------------------------------------------------------------------------------------------------
// Building the window

void TMainForm::CreateActions() {
    struct Spec {
        QAction* TMainForm::*field;
        const char* name;
        const char* caption;
        int icon;
        QKeySequence shortcut;
        bool needsModel;
        const char* hint;
        void (TMainForm::*slot)();
    };
    // Each row gives the member it fills, the object name, caption, icon index, shortcut, whether
    // the action needs an open model, the hint and the handler.
    const Spec specs[] = {
        {&TMainForm::FileNewAction, "FileNewAction", "&Nieuw", 7, QKeySequence(Qt::CTRL | Qt::Key_N), false,
         "Nieuw|Maakt een nieuw MIM model", &TMainForm::FileNewActionExecute},
        {&TMainForm::FileOpenAction, "FileOpenAction", "&Openen...", 0, QKeySequence(Qt::CTRL | Qt::Key_O), false,
         "Openen|Opent een bestaand MIM model", &TMainForm::FileOpenActionExecute},
        {&TMainForm::FileSaveAction, "FileSaveAction", "Op&slaan", 1, QKeySequence(Qt::CTRL | Qt::Key_S), true,
         "Opslaan|Slaat geopend MIM model op", &TMainForm::FileSaveActionExecute},
        {&TMainForm::FileSaveAsAction, "FileSaveAsAction", "Opslaan &als...", 2, QKeySequence(), true,
         "Opslaan als|Sla het geopende model op onder een andere naam", &TMainForm::FileSaveAsActionExecute},
        {&TMainForm::FileExportAction, "FileExportAction", "&Exporteren", 19, QKeySequence(), true,
         "Exporteren|Exporteer het geopende model naar een ander MIM serialisatie type",
         &TMainForm::FileExportActionExecute},
        {&TMainForm::FileExitAction, "FileExitAction", "&Afsluiten", 6, QKeySequence(), false,
         "Afsluiten|Trevolo afsluiten", &TMainForm::FileExitActionExecute},
        {&TMainForm::ValidateModelAction, "ValidateModelAction", "Valideren", 18, QKeySequence(), true, "Valideren",
         &TMainForm::ValidateModelActionExecute},
        {&TMainForm::ValidateGoToLocationAction, "ValidateGoToLocationAction", "Ga naar locatie", 32, QKeySequence(),
         true, "Ga naar validatie locatie", &TMainForm::ValidateGoToLocationActionExecute},
        {&TMainForm::ToggleValdromeSaaSAction, "ToggleValdromeSaaSAction", "Valdrome SaaS", 24, QKeySequence(), false,
         "Activeer/deactiveer Valdrome SaaS functionaliteit", &TMainForm::ToggleValdromeSaaSActionExecute},
        {&TMainForm::UMLViewRefreshAction, "UMLViewRefreshAction", "Ververs UML diagram", 18, QKeySequence(), true,
         "Ververs UML diagram", &TMainForm::UMLViewRefreshActionExecute},
        {&TMainForm::UMLViewExportAction, "UMLViewExportAction", "Exporteer UML diagram...", 19, QKeySequence(), true,
         "Exporteer UML diagram naar een file", &TMainForm::UMLViewExportActionExecute},
        {&TMainForm::XMLViewRefreshAction, "XMLViewRefreshAction", "Ververs XML", 18, QKeySequence(), true,
         "Ververs XML View", &TMainForm::XMLViewRefreshActionExecute},
        {&TMainForm::XMLViewFindAction, "XMLViewFindAction", "Zoeken in XML...", 36, QKeySequence(), false,
         "Zoeken in XML...", &TMainForm::XMLViewFindActionExecute},
        {&TMainForm::CopyAllTextFromXMLView, "CopyAllTextFromXMLView", "Kopieer alle tekst", 49, QKeySequence(), false,
         "Kopieer alle tekst", &TMainForm::CopyAllTextFromXMLViewExecute},
        // The two view exports have no handler and stand on no menu or tool bar.
        {&TMainForm::XMLViewExportAction, "XMLViewExportAction", "Exporteer XML...", 19, QKeySequence(), true,
         "Exporteer XML|Exporteer naar XML formaat", nullptr},
        {&TMainForm::RDFViewRefreshAction, "RDFViewRefreshAction", "Ververs RDF", 18, QKeySequence(), true,
         "Ververs RDF View", &TMainForm::RDFViewRefreshActionExecute},
        {&TMainForm::RDFViewFindAction, "RDFViewFindAction", "Zoeken in RDF...", 36, QKeySequence(), false,
         "Zoeken in RDF...", &TMainForm::RDFViewFindActionExecute},
        {&TMainForm::CopyAllTextRDFView, "CopyAllTextRDFView", "Kopieer alle tekst", 49, QKeySequence(), false,
         "Kopieer alle tekst", &TMainForm::CopyAllTextRDFViewExecute},
        {&TMainForm::RDFViewExportAction, "RDFViewExportAction", "Exporteer RDF...", 19, QKeySequence(), true,
         "Exporteer RDF View", nullptr},
        {&TMainForm::ReferencesViewRefreshAction, "ReferencesViewRefreshAction", "Ververs Referenties", 18,
         QKeySequence(), true, "Ververs Referenties View", &TMainForm::ReferencesViewRefreshActionExecute},
        {&TMainForm::ReferencesViewGoToLocationAction, "ReferencesViewGoToLocationAction", "Ga naar locatie", 32,
         QKeySequence(), true, "Ga naar de locatie van de referentie",
         &TMainForm::ReferencesViewGoToLocationActionExecute},
    };
    // For each row the action is created, stored into its member through the pointer-to-member and
    // collected in Actions, and in FModelActions too when it needs a model; a row without a
    // handler is connected to nothing.
    for (const Spec& spec : specs) {
        auto* action = new QAction(QString::fromUtf8(spec.caption), this);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setShortcut(spec.shortcut);
        action->setProperty(ImageIndexProperty, spec.icon);
        applyHint(action, QString::fromUtf8(spec.hint));
        if (spec.slot != nullptr) {
            connect(action, &QAction::triggered, this, spec.slot);
        }
        if (spec.needsModel) {
            FModelActions.append(action);
        }
        this->*spec.field = action;
        Actions.append(action);
    }
    // Only the Valdrome SaaS action is checkable.
    ToggleValdromeSaaSAction->setCheckable(true);
    addActions(Actions); // shortcuts work wherever the focus is in the window
}

void TMainForm::CreateMenus() {
    FileMenuItem = menuBar()->addMenu(QStringLiteral("&MIM model"));
    FileMenuItem->setObjectName(QStringLiteral("FileMenuItem"));
    FileMenuItem->addActions({FileNewAction, FileOpenAction, FileSaveAction, FileSaveAsAction});
    FileMenuItem->addSeparator();
    // The submenu stays empty here; FormShow hands it to the recent-files list, which fills it.
    RecentlyOpenedMenuItem = FileMenuItem->addMenu(QStringLiteral("&Recent bewerkte modellen"));
    RecentlyOpenedMenuItem->setObjectName(QStringLiteral("RecentlyOpenedMenuItem"));
    RecentlyOpenedMenuItem->menuAction()->setToolTip(QStringLiteral("Recent bewerkte modellen"));
    RecentlyOpenedMenuItem->menuAction()->setStatusTip(QStringLiteral("Recent bewerkte modellen"));
    // The index is kept as a property on the submenu's own action so SetImages can give it an icon
    // as well.
    RecentlyOpenedMenuItem->menuAction()->setProperty(ImageIndexProperty, 51);
    FileMenuItem->addSeparator();
    FileMenuItem->addAction(FileExportAction);
    FileMenuItem->addSeparator();
    FileMenuItem->addAction(FileExitAction);

    ToolsMenuItem = menuBar()->addMenu(QStringLiteral("&Tools"));
    ToolsMenuItem->setObjectName(QStringLiteral("ToolsMenuItem"));
    ToolsMenuItem->addActions({ValidateModelAction, ToggleValdromeSaaSAction});

    ValdromeMainMenuItem = menuBar()->addMenu(QStringLiteral("&Valdrome SaaS"));
    ValdromeMainMenuItem->setObjectName(QStringLiteral("ValdromeMainMenuItem"));
    ValdromeMainMenuItem->menuAction()->setToolTip(QStringLiteral("Valdrome menu"));
    ValdromeMainMenuItem->menuAction()->setStatusTip(QStringLiteral("Valdrome menu"));
    // The Valdrome menu is built hidden and gets no items here.
    ValdromeMainMenuItem->menuAction()->setVisible(false);

    HelpMainMenuItem = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMainMenuItem->setObjectName(QStringLiteral("HelpMainMenuItem"));
    MIMStandardSubMenuItem = HelpMainMenuItem->addAction(QStringLiteral("&MIM 1.2 &Standaard"), this,
                                                         &TMainForm::MIMStandardSubMenuItemClick);
    MIMPrimerSubmenuItem =
        HelpMainMenuItem->addAction(QStringLiteral("MIM 1.2 &Primer"), this, &TMainForm::MIMPrimerSubmenuItemClick);
    MIMOntologieSubMenuItem = HelpMainMenuItem->addAction(QStringLiteral("MIM 1.2 &Ontologie"), this,
                                                          &TMainForm::MIMOntologieSubMenuItemClick);
    HelpMainMenuItem->addSeparator();
    AboutSubMenuItem =
        HelpMainMenuItem->addAction(QStringLiteral("Over &Trevolo"), this, &TMainForm::AboutSubMenuItemClick);
    // The three help pages share icon index 43; the about item gets 37.
    for (QAction* item : {MIMStandardSubMenuItem, MIMPrimerSubmenuItem, MIMOntologieSubMenuItem}) {
        item->setProperty(ImageIndexProperty, 43);
    }
    AboutSubMenuItem->setProperty(ImageIndexProperty, 37);
}

void TMainForm::CreateToolBar() {
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar->setIconSize(QSize(TImagesFrm::IconSize, TImagesFrm::IconSize));
    ToolBar->setFixedHeight(38);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->addActions({FileNewAction, FileOpenAction, FileSaveAction, FileSaveAsAction});
    ToolBar->addSeparator();
    ToolBar->addAction(FileExportAction);
    ToolBar->addSeparator();
    ToolBar->addActions({ValidateModelAction, ToggleValdromeSaaSAction});
    ToolBar->addSeparator();
    ToolBar->addAction(FileExitAction);
    for (QAction* action : ToolBar->actions()) {
        // Only real buttons get the fixed 39 by 38 size; separators are skipped, as is any action
        // without a widget.
        if (QWidget* button = ToolBar->widgetForAction(action); button != nullptr && !action->isSeparator()) {
            button->setFixedSize(39, 38);
        }
    }
}

void TMainForm::CreateLayout() {
    // Splitter2 splits the window vertically into the editing area above and the view tabs below;
    // Splitter4 splits the top into the tree-and-metadata part and the add-in part, and Splitter3
    // splits the former again.
    Splitter2 = new TSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    setCentralWidget(Splitter2);

    TopPanel = newPanel(Splitter2, QStringLiteral("TopPanel"), false);
    Splitter4 = new TSplitter(Qt::Horizontal, TopPanel);
    Splitter4->setObjectName(QStringLiteral("Splitter4"));
    TopPanel->layout()->addWidget(Splitter4);

    TopLeftPanel = newPanel(Splitter4, QStringLiteral("TopLeftPanel"), false);
    Splitter3 = new TSplitter(Qt::Horizontal, TopLeftPanel);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    TopLeftPanel->layout()->addWidget(Splitter3);
    ModelTreeArea = newPanel(Splitter3, QStringLiteral("ModelTreeArea"), true);
    ModelTree = new TModelTreeFram(ModelTreeArea);
    ModelTree->setObjectName(QStringLiteral("ModelTree"));
    ModelTreeArea->layout()->addWidget(ModelTree);
    MetadataGridArea = newPanel(Splitter3, QStringLiteral("MetadataGridArea"), true);
    Splitter3->addWidget(ModelTreeArea);
    Splitter3->addWidget(MetadataGridArea);
    // Initial widths are 1000 - 8 - 650 = 342 pixels for the tree and 650 for the metadata area;
    // with stretch only on index 0, a wider splitter grows the tree.
    Splitter3->setSizes({1000 - 8 - 650, 650});
    Splitter3->setStretchFactor(0, 1);

    TopPanelRight = newPanel(Splitter4, QStringLiteral("TopPanelRight"), true);
    ValdromeAddInSplitter = new TSplitter(Qt::Horizontal, TopPanelRight);
    ValdromeAddInSplitter->setObjectName(QStringLiteral("ValdromeAddInSplitter"));
    TopPanelRight->layout()->addWidget(ValdromeAddInSplitter);
    ValdromeAddInPanel = newPanel(ValdromeAddInSplitter, QStringLiteral("ValdromeAddInPanel"), true);
    TopPanelRightRight = newPanel(ValdromeAddInSplitter, QStringLiteral("TopPanelRightRight"), true);
    ValdromeAddInSplitter->addWidget(ValdromeAddInPanel);
    ValdromeAddInSplitter->addWidget(TopPanelRightRight);
    // The add-in splitter, like Splitter4 below, starts its right side at 1 pixel and gives all
    // extra width to it.
    ValdromeAddInSplitter->setSizes({650, 1});
    ValdromeAddInSplitter->setStretchFactor(1, 1);

    Splitter4->addWidget(TopLeftPanel);
    Splitter4->addWidget(TopPanelRight);
    Splitter4->setSizes({1000, 1});
    Splitter4->setStretchFactor(1, 1);

    ViewPageControl = new QTabWidget(Splitter2);
    ViewPageControl->setObjectName(QStringLiteral("ViewPageControl"));
    ViewPageControl->setDocumentMode(true);
    ViewPageControl->setIconSize(QSize(TImagesFrm::IconSize, TImagesFrm::IconSize));
    // Active tab bold in grey, the others regular; every tab 34 pixels high.
    ViewPageControl->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 34px; font-size: 16px; padding: 0 10px; }"
                       "QTabBar::tab:selected { font-weight: bold; color: palette(mid); }"
                       "QTabBar::tab:!selected { font-weight: normal; color: palette(window-text); }"
                       "QTabBar::tab:disabled { color: palette(mid); }"));
    // The five sheets are added in the order UML, XML, RDF, Validatie, Referenties; SetImages
    // relies on these indexes 0 to 4 for the tab icons.
    UMLViewTabSheet = newPanel(ViewPageControl, QStringLiteral("UMLViewTabSheet"), true);
    XMLViewTabSheet = newPanel(ViewPageControl, QStringLiteral("XMLViewTabSheet"), true);
    RDFViewTabSheet = newPanel(ViewPageControl, QStringLiteral("RDFViewTabSheet"), true);
    ValidationTabSheet = newPanel(ViewPageControl, QStringLiteral("ValidationTabSheet"), true);
    ReferencesTabSheet = newPanel(ViewPageControl, QStringLiteral("ReferencesTabSheet"), true);
    ViewPageControl->addTab(UMLViewTabSheet, QStringLiteral(" UML "));
    ViewPageControl->addTab(XMLViewTabSheet, QStringLiteral(" XML "));
    ViewPageControl->addTab(RDFViewTabSheet, QStringLiteral(" RDF "));
    ViewPageControl->addTab(ValidationTabSheet, QStringLiteral(" Validatie "));
    ViewPageControl->addTab(ReferencesTabSheet, QStringLiteral("Referenties"));
    ViewPageControl->setCurrentIndex(0);
    // The validation view is given the validate and go-to-location actions so it can offer them on
    // its page.
    ValidationView = new TValidationView(ValidateModelAction, ValidateGoToLocationAction, ValidationTabSheet);
    ValidationTabSheet->layout()->addWidget(ValidationView);
    // Connected after the tabs and the current index are set, so building them triggers no
    // validation.
    connect(ViewPageControl, &QTabWidget::currentChanged, this, &TMainForm::ViewPageControlChange);

    RDFSelectionComboBox = new QComboBox(RDFViewTabSheet);
    RDFSelectionComboBox->setObjectName(QStringLiteral("RDFSelectionComboBox"));
    RDFSelectionComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* rdfBar = new QHBoxLayout();
    rdfBar->setContentsMargins(4, 4, 4, 4);
    rdfBar->addWidget(RDFSelectionComboBox);
    rdfBar->addStretch();
    // The cast holds because newPanel gave the sheet a QVBoxLayout; the stretch after the bar
    // keeps the format selector at the top.
    static_cast<QVBoxLayout*>(RDFViewTabSheet->layout())->addLayout(rdfBar);
    static_cast<QVBoxLayout*>(RDFViewTabSheet->layout())->addStretch();

    Splitter2->addWidget(TopPanel);
    Splitter2->addWidget(ViewPageControl);
    // Only the tab area takes extra height by stretch; FormResize sets the split explicitly
    // afterwards.
    Splitter2->setStretchFactor(1, 1);

    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusBar->setSizeGripEnabled(true);
}

void TMainForm::SetImages(const TImagesFrm& images) {
    // The window icon comes from index 3 of the image list.
    setWindowIcon(images.Icon(3));
    // An action without the property (an invalid QVariant) is left without an icon.
    auto assign = [&images](QAction* action) {
        const QVariant index = action->property(ImageIndexProperty);
        if (index.isValid()) {
            action->setIcon(images.Icon(index.toInt()));
        }
    };
    for (QAction* action : Actions) {
        assign(action);
    }
    // The validate action appears with the check-list picture on the menu and the tool bar.
    ValidateModelAction->setIcon(images.Icon(31));
    for (QAction* item : {RecentlyOpenedMenuItem->menuAction(), MIMStandardSubMenuItem, MIMPrimerSubmenuItem,
                          MIMOntologieSubMenuItem, AboutSubMenuItem}) {
        assign(item);
    }
    const TImagesFrm* shared = &images;
    // The tree keeps a pointer to images, so the image list must outlive the tree; StartTrevolo
    // passes the one parented to the application.
    ModelTree->SetIconProvider([shared](int index) { return shared->Icon(index); });
    // Pairs with the tab order of CreateLayout: UML 16, XML 12, RDF 17, Validatie 31, Referenties
    // 43.
    const int pageIcons[] = {16, 12, 17, 31, 43};
    for (int page = 0; page < 5; ++page) {
        ViewPageControl->setTabIcon(page, images.Icon(pageIcons[page]));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Window events

void TMainForm::FormCreate() {
    // The flag is read through StartUpStopped by StartTrevolo, which then drops the window before
    // it is ever shown.
    if (!IsVersionSupported()) {
        ShowInformation(VersionNotSupportedMessage);
        FStartUpStopped = true;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FShown keeps FormShow to the first show; hiding and showing the window again does not repeat
    // it.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // The resource download is skipped while a debugger is attached; a failed download is reported
    // and start-up carries on.
    if (!IsDebuggerAttached() && !DownloadResources()) {
        ShowError(ResourcesNotFetchedMessage);
    }
    try {
        RegisterExternalDocuments();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    // Messages collected before the first model is opened are dropped.
    FMessages.clear();
    FMainCaption = MainCaptionText();

    FWorkingFolder = trevolo::WorkingFolder();
    try {
        PrepareExamples(FWorkingFolder, ExamplesSourceFolder());
    } catch (const ETrevoloError& error) {
        // Without the examples the program works all the same.
        ShowError(error.message());
    }

    // The recent-files list exists only from the first show on; FileOpenActionAccept and
    // FileSaveAs call FMRU and so rely on it.
    FMRU = new TMRU(this);
    FMRU->SetParentMenuItem(RecentlyOpenedMenuItem);
    FMRU->SetRegistryPath(RecentFilesRegistryPath);
    FMRU->SetOnClick([this](TMRU*, const QString& fileName) { MRUItemClick(fileName); });

    // All four dialog folders start at the working folder and then each follows its own dialog.
    FileOpenDialogFolder = FWorkingFolder;
    FileSaveAsDialogFolder = FWorkingFolder;
    FileExportDialogFolder = FWorkingFolder;
    UMLViewExportDialogFolder = FWorkingFolder;

    // A splitter shows a bar only between two visible widgets, so the bar stays hidden by hiding the empty add-in
    // panel: of the window colour, like the area beside it, it looks the same hidden or shown.
    ValdromeAddInPanel->hide();
    SetModelActionsEnabled(false);
    setWindowTitle(FMainCaption);

    // These load in order inside one try: a failure is shown and leaves the texts after it unset.
    try {
        FTemplates = TEditStructureTemplates::Load();
        FMetamodelDoc = FTemplates.MetamodelDoc;
        FXslToSaveStructure = GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
        FXslMimXmlToRdfXml = GetResourceText(QStringLiteral("XSLT_MIM_XML_TO_RDF_XML"));
        FXslRdfXmlToMimXml = GetResourceText(QStringLiteral("XSLT_RDF_XML_TO_MIM_XML"));
        FXslMimToPuml = GetResourceText(QStringLiteral("XSLT_MIM_TO_PUML"));
        FXslMimToPumlPreprocess = GetResourceText(QStringLiteral("XSLT_MIM_TO_PUML_PREPROCESS"));
        FXslMim11ToMim12 = GetResourceText(QStringLiteral("XSLT_MIM11_TO_MIM12"));
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    }
    connect(ModelTree, &TModelTreeFram::OnSelectElement, this, &TMainForm::ModelTreeSelectElement);

    if (FCreateDiagramBrowser) {
        CreateBrowser(UMLViewTabSheet, UMLWVBrowser);
    }

    // Each caption is shown in the selector and its format name is stored as the item's data;
    // index 0, RDF/XML, is selected.
    const std::pair<const char*, const char*> formats[] = {
        {"RDF/XML", "rdf-xml"},      {"Turtle (TTL)", "turtle"}, {"N-Triples (NT)", "n-triples"},
        {"N-Quads (NQ)", "n-quads"}, {"TriG", "trig"},
    };
    RDFSelectionComboBox->clear();
    for (const auto& [caption, format] : formats) {
        RDFSelectionComboBox->addItem(QString::fromLatin1(caption), QString::fromLatin1(format));
    }
    RDFSelectionComboBox->setCurrentIndex(0);
    // Applies the split for the window's size now that the window is shown.
    FormResize();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize() {
    // resizeEvent can arrive before the layout and bars exist; until then the split is left alone.
    if (Splitter2 == nullptr || ToolBar == nullptr || StatusBar == nullptr) {
        return;
    }
    const int clientHeight = height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
    const int top = qMax(0, EditingAreaHeight(clientHeight, ToolBar->height(), StatusBar->height()));
    // For example, with Splitter2 600 pixels high, a handle of 5 and a top of 300, the tab area
    // gets 600 - 5 - 300 = 295; both sizes are clamped at zero.
    const int rest = qMax(0, Splitter2->height() - Splitter2->handleWidth() - top);
    Splitter2->setSizes({top, rest});
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A declined close question keeps the window open and the model loaded; FormClose runs only
    // for an accepted close.
    if (!CloseModel()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    // From here the process has 2000 ms; the task was prepared by main() and starts last.
    FMetamodelDoc = DomDocument();
    FModelDoc = DomDocument();
    ModelTree->SetModelDoc(DomDocument());
    FTemplates = TEditStructureTemplates();
    FMessages.clear();
    RDFSelectionComboBox->clear();
    // The end-of-process task, when one was set, is called last, after the documents are released.
    if (FEndOfProcessTask) {
        FEndOfProcessTask();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Model state

void TMainForm::SetFileName(const QString& fileName) {
    FFileName = fileName;
    // An empty name leaves the caption followed by " - []"; "a.xml" gives the caption followed by
    // " - [a.xml]".
    setWindowTitle(FMainCaption + QStringLiteral(" - [") + fileName + u']');
}

void TMainForm::SetModelActionsEnabled(bool enabled) {
    for (QAction* action : FModelActions) {
        action->setEnabled(enabled);
    }
}

bool TMainForm::IsModelChanged() const {
    // Without a model nothing counts as changed; otherwise the document's hash is compared with
    // the one taken at the last open or save.
    return IsModelOpen() && DocumentHash(FModelDoc) != FHashCode;
}

bool TMainForm::HasValidationErrors(bool& critical, bool& nonCritical) {
    // Both outputs are reset first, so with no model they come back false along with the result.
    critical = false;
    nonCritical = false;
    if (!IsModelOpen()) {
        return false;
    }
    TCombinedValidator validator(FModelDoc, FXslToSaveStructure);
    {
        // The wait cursor covers only the validation run, not the validator's construction.
        TWaitCursor wait;
        validator.ValidateAll();
    }
    critical = validator.CriticalErrorCount() > 0;
    nonCritical = validator.NonCriticalErrorCount() > 0;
    return critical || nonCritical;
}

// Returns false only when the user answers a close question with no, and the model then stays
// open; otherwise, with or without a model, everything tied to a model is reset and true is
// returned.
bool TMainForm::CloseModel() {
    if (IsModelOpen()) {
        bool critical = false;
        bool nonCritical = false;
        try {
            HasValidationErrors(critical, nonCritical);
        } catch (const ETrevoloError& error) {
            // A run that broke off vouches for nothing: the user is told, and asked as for critical findings.
            ShowError(error.message());
            critical = true;
        }
        // Each question in turn must be answered yes; warnings get the warning icon, the rest the
        // confirmation icon.
        for (const TQuestion& question : CloseQuestions(critical, nonCritical, IsModelChanged())) {
            if (!MessageDialogs().AskYesNo(question.Warning ? TMsgDlgType::mtWarning : TMsgDlgType::mtConfirmation,
                                           question.Text)) {
                return false;
            }
        }
    }
    SetFileName(QString());
    FModelDoc = DomDocument();
    ModelTree->SetModelDoc(DomDocument());
    // The metadata grid is emptied here once it exists.
    if (UMLWVBrowser != nullptr) {
        UMLWVBrowser->setUrl(QUrl(QStringLiteral("about:blank")));
    }
    FPUML.clear();
    FSVG.clear();
    ValidationView->Clear();
    ValidationView->ErrorCountLabel->hide();
    SetModelActionsEnabled(false);
    AddinModelClosed();
    return true;
}

void TMainForm::OpenModel(const QString& fileName, TMIMSerializationType type) {
    // The name is set before reading so it is in the title while the file is read; the EModelError
    // and declined paths below clear it again.
    SetFileName(fileName);
    FModelDoc = DomDocument();
    if (!QFileInfo(fileName).isFile()) {
        throw EInOutError(QStringLiteral("Het bestand %1 bestaat niet (meer).").arg(fileName));
    }
    // ReadModelFile is given a copy of type; FSerializationType takes actualType only once the
    // model is in place.
    TMIMSerializationType actualType = type;
    DomDocument mimXml;
    try {
        // The callback asks whether to convert a MIM 1.1 file; declining yields a null document.
        mimXml = ReadModelFile(fileName, actualType, &FMessages, [] {
            return MessageDialogs().AskYesNo(TMsgDlgType::mtConfirmation, ConvertMim11Question);
        });
    } catch (const EModelError& error) {
        ShowError(error.message());
        SetFileName(QString());
        return;
    } catch (const EXmlLoadError& error) {
        // The load error is thrown again with the file name, for Guarded to show.
        throw EXmlLoadError(QStringLiteral("Het bestand %1 kon niet worden gelezen als model: %2")
                                .arg(fileName, error.message()));
    }
    if (mimXml.isNull()) {
        // The MIM 1.1 conversion was declined.
        SetFileName(QString());
        return;
    }
    const DomDocument modelDoc = ToModelDocument(mimXml, FTemplates);
    FSerializationType = actualType;
    FModelDoc = modelDoc;
    // The hash is taken of the converted document, so a model just opened counts as unchanged.
    FHashCode = DocumentHash(FModelDoc);
    ModelTree->SetMetamodelDoc(FMetamodelDoc);
    ModelTree->SetModelDoc(FModelDoc);
    SetModelActionsEnabled(true);
    AddinModelOpened();
    // The report comes last, after the model is in the tree and the add-in step has run.
    ShowConversionReport();
}

void TMainForm::ShowConversionReport() {
    if (FMessages.isEmpty()) {
        return;
    }
    QList<TConversionMessage> messages;
    // The messages are copied into plain values and FMessages is emptied before the dialog runs,
    // so the next read starts with none.
    for (const auto& message : std::as_const(FMessages)) {
        messages.append({message->getErrorCode(), message->getLine(), message->getColumn(), message->getText()});
    }
    FMessages.clear();
    TConversionReportFrm report(this, messages);
    // The report lives on the stack, so closing it must not delete it.
    report.setAttribute(Qt::WA_DeleteOnClose, false);
    ExecuteModal(report);
}

void TMainForm::SaveModel(const QString& fileName) {
    // The hash is updated only when WriteModelFile returns; a throw leaves the model counted as
    // changed.
    WriteModelFile(FModelDoc, fileName, FSerializationType);
    FHashCode = DocumentHash(FModelDoc);
}

void TMainForm::AddinModelOpened() {
    // With the add-in host: IAddin::ContextItemChanged(repository, "", 5) when the add-in runs, and the package
    // object's PackageElement := the model's document element.
}

void TMainForm::AddinModelClosed() {
    // With the add-in host: the package object's PackageElement := nothing, and
    // IAddin::ContextItemChanged(repository, "", 0) when the add-in runs.
}

void TMainForm::CreateBrowser(QWidget* sheet, QWebEngineView*& browser) {
    // Called again for the same pointer, this makes no second browser; otherwise the reference is
    // set to the new view.
    if (browser != nullptr) {
        return;
    }
    browser = new QWebEngineView(sheet);
    browser->setContextMenuPolicy(Qt::NoContextMenu);
    sheet->layout()->addWidget(browser);
    browser->setUrl(QUrl(QStringLiteral("about:blank")));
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
    // The about dialog is made with the main window as parent and run modally.
    auto* about = new TAboutFrm(this);
    about->exec();
}

void TMainForm::FileExitActionExecute() {
    close();
}

// ---------------------------------------------------------------------------------------------------------------
// Filled by the model life cycle (open, new, save, export), the views, validation and the add-in host.

void TMainForm::Guarded(const std::function<void()>& work) {
    // ETrevoloError is caught before std::exception, so the program's own message is shown;
    // anything else passes on.
    try {
        work();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Open, new and close

void TMainForm::FileOpenActionExecute() {
    // FilterIndex goes in as the all-models entry and is read back after the dialog with the
    // user's choice.
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Open;
    request.Title = OpenDialogTitle;
    request.Filter = OpenDialogFilter;
    request.FilterIndex = OpenDialogAllModelsEntry;
    request.DefaultExt = QStringLiteral("xml");
    request.InitialDir = FileOpenDialogFolder;
    if (FileChooser().Execute(request, this)) {
        FileOpenActionAccept(request.FileName, request.FilterIndex);
    }
}

void TMainForm::FileOpenActionAccept(const QString& fileName, int filterIndex) {
    // CloseModel comes first: a declined close leaves the folder, title and list untouched. The
    // file enters the recent list before it is read, so a file that fails to open is still listed.
    Guarded([&] {
        if (!CloseModel()) {
            return;
        }
        FileOpenDialogFolder = folderOf(fileName);
        SetFileName(fileName);
        const TMIMSerializationType type = SerializationTypeFromFilterIndex(filterIndex, fileName);
        FMRU->AddItem(fileName);
        OpenModel(FFileName, type);
        ValidateModelAction->trigger(); // nothing when no model ended up open
    });
}

// Unlike the open dialog, the type comes from the extension alone and the open dialog's folder
// stays as it was.
void TMainForm::MRUItemClick(const QString& fileName) {
    Guarded([&] {
        if (!CloseModel()) {
            return;
        }
        OpenModel(fileName, SerializationTypeFromExtension(fileName));
        ValidateModelAction->trigger();
    });
}

void TMainForm::FileNewActionExecute() {
    Guarded([this] { FileNewModel(); });
}

void TMainForm::FileNewModel() {
    if (!CloseModel()) {
        return;
    }
    TNewModelDialog dialog(this);
    if (ExecuteModal(dialog) != QDialog::Accepted) {
        return;
    }
    {
        // The template file object exists only for this block, which ends once OpenModel has read
        // it.
        const TNewModelTemplateFile templateFile;
        OpenModel(templateFile.FileName(), mtXML);
    }
    // Opening the template can end without a model, for example after a model error shown by
    // OpenModel.
    if (!IsModelOpen()) {
        return;
    }
    // The hash was taken of the template before these texts were set, so the new model counts as
    // changed for CloseModel's questions.
    FModelDoc.selectSingleNode(QStringLiteral("/*/mim:naam")).setText(dialog.NaamEdit->text());
    FModelDoc.selectSingleNode(QStringLiteral("/*/mim:relatiemodelleringstype"))
        .setText(dialog.RelatiemodelleringstypeCombobox->currentText());
    // The tree reads the relation-modelling type when it is given the document; the template's type was read
    // before the chosen one was set, so it is given the document again.
    ModelTree->SetModelDoc(FModelDoc);
    // With no file name a plain save goes to Save As; the serialization type is the dialog's
    // choice, not the template's mtXML.
    SetFileName(QString());
    FSerializationType = dialog.SerializationType();
}

// ---------------------------------------------------------------------------------------------------------------
// Save, save as and export

void TMainForm::FileSaveActionExecute() {
    // No file yet, as for a new model, means Save As instead.
    if (FFileName.isEmpty()) {
        FileSaveAsActionExecute();
        return;
    }
    Guarded([this] { SaveModel(FFileName); });
}

void TMainForm::FileSaveAsActionExecute() {
    Guarded([this] { FileSaveAs(); });
}

void TMainForm::FileSaveAs() {
    // The filter and default extension follow the model's current serialization type.
    const TSaveAsFilter filter = SaveAsFilter(FSerializationType);
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Title = SaveAsDialogTitle;
    request.Filter = filter.Filter;
    request.DefaultExt = filter.DefaultExt;
    request.InitialDir = FileSaveAsDialogFolder;
    if (!FileChooser().Execute(request, this)) {
        return;
    }
    FileSaveAsDialogFolder = folderOf(request.FileName);
    // The new name is taken only once the model is in the file: a failed save leaves the model with its old file.
    SaveModel(request.FileName);
    SetFileName(request.FileName);
    FMRU->AddItem(FFileName);
}

void TMainForm::FileExportActionExecute() {
    Guarded([this] { FileExport(); });
}

void TMainForm::FileExport() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Title = ExportDialogTitle;
    request.Filter = ExportDialogFilter;
    // The first filter entry is preselected, and each entry brings its own default extension.
    request.FilterIndex = 1;
    request.DefaultExt = ExportDefaultExtensions().constFirst();
    request.DefaultExtPerEntry = ExportDefaultExtensions();
    request.InitialDir = FileExportDialogFolder;
    if (!FileChooser().Execute(request, this)) {
        return;
    }
    // Validation runs after the file is chosen; only critical findings refuse the export, in which
    // case the folder is not updated, and non-critical ones are ignored.
    bool critical = false;
    bool nonCritical = false;
    HasValidationErrors(critical, nonCritical);
    if (critical) {
        ShowError(ExportRefusedMessage);
        return;
    }
    FileExportDialogFolder = folderOf(request.FileName);
    const TMIMSerializationType type = SerializationTypeFromFilterIndex(request.FilterIndex, request.FileName);
    // The text is serialized in the type of the chosen filter, not the model's own type, and
    // written to the name ExportFileName derives from the chosen one.
    const QString text = SerializeModel(FModelDoc, type);
    WriteUserFile(ExportFileName(request.FileName), text);
}

// ---------------------------------------------------------------------------------------------------------------
// Validation view

void TMainForm::ValidateModelActionExecute() {
    Guarded([this] { ValidateModel(); });
}

void TMainForm::ValidateModel() {
    {
        // Showing the page this way is no page change: it must not validate a second time.
        const QSignalBlocker blocker(ViewPageControl);
        ViewPageControl->setCurrentWidget(ValidationTabSheet);
    }
    // The old results are cleared even when no model is open, so the page then stays empty.
    ValidationView->Clear();
    if (!IsModelOpen()) {
        return;
    }
    TCombinedValidator validator(FModelDoc, FXslToSaveStructure);
    {
        TWaitCursor wait;
        validator.ValidateAll();
    }
    ValidationView->SetRows(MakeValidationRows(validator.ValidationResults()));
    ValidationView->ShowCounts(validator.CriticalErrorCount(), validator.NonCriticalErrorCount());
}

void TMainForm::ValidateGoToLocationActionExecute() {
    Guarded([this] { ValidateGoToLocation(); });
}

void TMainForm::ValidateGoToLocation() {
    DomNode element;
    // Without a selected result the user is told to select one first.
    if (!ValidationView->SelectedElement(element)) {
        ShowInformation(SelectValidationResultFirstMessage);
        return;
    }
    // ValidationGoToTarget maps the finding's element to a node for the tree; a null node is
    // reported as not found.
    const DomNode target = ValidationGoToTarget(element);
    if (target.isNull()) {
        ShowError(LocationNotFoundMessage);
        return;
    }
    ModelTree->SelectElement(target, false);
}

void TMainForm::ViewPageControlChange(int index) {
    // Selecting the validation page triggers the validate action, which validates anew;
    // ValidateModel blocks this for its own page change.
    if (ViewPageControl->widget(index) == ValidationTabSheet) {
        ValidateModelAction->trigger();
    }
}

void TMainForm::ModelTreeSelectElement(TModelTreeFram*, const DomNode&, const QString&) {
    // The metadata grid shows the selected element's metadata once it exists.
}

// ---------------------------------------------------------------------------------------------------------------
// Filled by the views and the add-in host.

void TMainForm::ToggleValdromeSaaSActionExecute() {}
// These handlers are connected in CreateActions but have empty bodies, so their actions do nothing
// when triggered.
void TMainForm::UMLViewRefreshActionExecute() {}
void TMainForm::UMLViewExportActionExecute() {}
void TMainForm::XMLViewRefreshActionExecute() {}
void TMainForm::XMLViewFindActionExecute() {}
void TMainForm::CopyAllTextFromXMLViewExecute() {}
void TMainForm::RDFViewRefreshActionExecute() {}
void TMainForm::RDFViewFindActionExecute() {}
void TMainForm::CopyAllTextRDFViewExecute() {}
void TMainForm::ReferencesViewRefreshActionExecute() {}
void TMainForm::ReferencesViewGoToLocationActionExecute() {}

} // namespace trevolo
