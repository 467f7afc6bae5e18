/*
 * Builds the main window's widgets in a fixed order. The actions come from one table, then the
 * menus and the tool bar reuse those same action objects, then the splitter layout holds the tree,
 * the grid, the add-in panel and the five view pages. Each action and menu item stores an image
 * index as a dynamic property, and SetImages later reads that property to set icons, so SetImages
 * only works after Setup. Actions keeps every table action in table order; ModelActions keeps
 * those marked as needing a model. The views receive action pointers, so the actions must exist
 * before the layout is built.
 */
#include "MainFrmUi.h"

#include "GrabSplitter.h"
#include "ImagesForm.h"
#include "MetadataGridFrame.h"
#include "ModelTreeFrame.h"
#include "ReferencesView.h"
#include "SourceView.h"
#include "StartUp.h"
#include "UMLView.h"
#include "ValidationView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace trevolo {

namespace {

// The part of a hint before "|" is the tool tip, the part after it the status-bar text; without "|" both are the
// whole hint.
void applyHint(QAction* action, const QString& hint) {
    // Only the first bar splits the hint. For example, "Nieuw|Maakt een nieuw MIM model" gives the
    // tool tip "Nieuw" and the status tip "Maakt een nieuw MIM model", while "Valideren" gives
    // "Valideren" for both.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The layout has zero margins and zero spacing, so a single child added through panel->layout()
// fills the panel edge to edge. With windowColour set, the panel paints its own background in the
// palette's Base role instead of showing its parent's.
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

// The dynamic property holding an action's index into the shared image list. SetImages gives an
// icon only where this property is set; a QAction without it keeps no icon.
const char* const ImageIndexProperty = "ImageIndex";

} // namespace

// CreateActions must come first: the menus, the tool bar and the views take the action pointers,
// and those are null until the table has been run. The 12-pixel font set on the window is
// inherited by every child that sets no font of its own.
void TMainFormUi::Setup(QMainWindow& window) {
    window.setObjectName(QStringLiteral("MainForm"));
    QFont font = window.font();
    font.setPixelSize(12);
    window.setFont(font);
    // The window opens maximised; un-maximised it returns to its designed size, as far as the screen holds it.
    if (const QScreen* screen = window.screen()) {
        window.setGeometry(NormalWindowGeometry(MainWindowDesignedSize, screen->availableGeometry()));
    } else {
        // With no screen known, the window only gets its designed size; its position is left to
        // the platform.
        window.resize(MainWindowDesignedSize);
    }
    // The browser views draw through OpenGL. A window that gets its first such child after it is shown has its
    // native window made anew, and window managers then forget that it was maximised; with this child from the
    // start the window is made for OpenGL once, before it is shown.
    // Only where OpenGL can draw: without it (the offscreen platform) such a child breaks the window's painting.
    if (QOpenGLContext probe; probe.create()) {
        auto* openGLSurface = new QOpenGLWidget(&window);
        openGLSurface->setObjectName(QStringLiteral("OpenGLSurface"));
        openGLSurface->hide();
    }
    CreateActions(window);
    CreateMenus(window);
    CreateToolBar(window);
    CreateLayout(window);
}

void TMainFormUi::CreateActions(QMainWindow& window) {
    // The field member is a pointer to a TMainFormUi member, which lets one loop fill each named
    // action field. The icon member is an index into the shared image list. needsModel puts the
    // action into ModelActions as well.
    struct Spec {
        QAction* TMainFormUi::*field;
        const char* name;
        const char* caption;
        int icon;
        QKeySequence shortcut;
        bool needsModel;
        const char* hint;
    };
    // The row order is the order of Actions. There are 21 rows, and 13 of them have needsModel set
    // to true. A new action needs a field in the header and a row here; the menus and the tool bar
    // list their actions separately.
    const Spec specs[] = {
        {&TMainFormUi::FileNewAction, "FileNewAction", "&Nieuw", 7, QKeySequence(Qt::CTRL | Qt::Key_N), false,
         "Nieuw|Maakt een nieuw MIM model"},
        {&TMainFormUi::FileOpenAction, "FileOpenAction", "&Openen...", 0, QKeySequence(Qt::CTRL | Qt::Key_O), false,
         "Openen|Opent een bestaand MIM model"},
        {&TMainFormUi::FileSaveAction, "FileSaveAction", "Op&slaan", 1, QKeySequence(Qt::CTRL | Qt::Key_S), true,
         "Opslaan|Slaat geopend MIM model op"},
        {&TMainFormUi::FileSaveAsAction, "FileSaveAsAction", "Opslaan &als...", 2, QKeySequence(), true,
         "Opslaan als|Sla het geopende model op onder een andere naam"},
        {&TMainFormUi::FileExportAction, "FileExportAction", "&Exporteren", 19, QKeySequence(), true,
         "Exporteren|Exporteer het geopende model naar een ander MIM serialisatie type"},
        {&TMainFormUi::FileExitAction, "FileExitAction", "&Afsluiten", 6, QKeySequence(), false,
         "Afsluiten|Trevolo afsluiten"},
        {&TMainFormUi::ValidateModelAction, "ValidateModelAction", "Valideren", 18, QKeySequence(), true, "Valideren"},
        {&TMainFormUi::ValidateGoToLocationAction, "ValidateGoToLocationAction", "Ga naar locatie", 32, QKeySequence(),
         true, "Ga naar validatie locatie"},
        {&TMainFormUi::ToggleValdromeSaaSAction, "ToggleValdromeSaaSAction", "Valdrome SaaS", 24, QKeySequence(), false,
         "Activeer/deactiveer Valdrome SaaS functionaliteit"},
        {&TMainFormUi::UMLViewRefreshAction, "UMLViewRefreshAction", "Ververs UML diagram", 18, QKeySequence(), true,
         "Ververs UML diagram"},
        {&TMainFormUi::UMLViewExportAction, "UMLViewExportAction", "Exporteer UML diagram...", 19, QKeySequence(), true,
         "Exporteer UML diagram naar een file"},
        {&TMainFormUi::XMLViewRefreshAction, "XMLViewRefreshAction", "Ververs XML", 18, QKeySequence(), true,
         "Ververs XML View"},
        {&TMainFormUi::XMLViewFindAction, "XMLViewFindAction", "Zoeken in XML...", 36, QKeySequence(), false,
         "Zoeken in XML..."},
        {&TMainFormUi::CopyAllTextFromXMLView, "CopyAllTextFromXMLView", "Kopieer alle tekst", 49, QKeySequence(),
         false, "Kopieer alle tekst"},
        // The two view exports have no handler and stand on no menu or tool bar.
        {&TMainFormUi::XMLViewExportAction, "XMLViewExportAction", "Exporteer XML...", 19, QKeySequence(), true,
         "Exporteer XML|Exporteer naar XML formaat"},
        {&TMainFormUi::RDFViewRefreshAction, "RDFViewRefreshAction", "Ververs RDF", 18, QKeySequence(), true,
         "Ververs RDF View"},
        {&TMainFormUi::RDFViewFindAction, "RDFViewFindAction", "Zoeken in RDF...", 36, QKeySequence(), false,
         "Zoeken in RDF..."},
        {&TMainFormUi::CopyAllTextRDFView, "CopyAllTextRDFView", "Kopieer alle tekst", 49, QKeySequence(), false,
         "Kopieer alle tekst"},
        {&TMainFormUi::RDFViewExportAction, "RDFViewExportAction", "Exporteer RDF...", 19, QKeySequence(), true,
         "Exporteer RDF View"},
        {&TMainFormUi::ReferencesViewRefreshAction, "ReferencesViewRefreshAction", "Ververs Referenties", 18,
         QKeySequence(), true, "Ververs Referenties View"},
        {&TMainFormUi::ReferencesViewGoToLocationAction, "ReferencesViewGoToLocationAction", "Ga naar locatie", 32,
         QKeySequence(), true, "Ga naar de locatie van de referentie"},
    };
    // An empty QKeySequence leaves the action without a shortcut. Captions and hints are read as
    // UTF-8 and names as Latin-1.
    for (const Spec& spec : specs) {
        auto* action = new QAction(QString::fromUtf8(spec.caption), &window);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setShortcut(spec.shortcut);
        action->setProperty(ImageIndexProperty, spec.icon);
        applyHint(action, QString::fromUtf8(spec.hint));
        if (spec.needsModel) {
            ModelActions.append(action);
        }
        // This assignment writes the new action into the member that the row names, through the
        // pointer to member.
        this->*spec.field = action;
        Actions.append(action);
    }
    // Of all the table actions, only the add-in toggle is made checkable here.
    ToggleValdromeSaaSAction->setCheckable(true);
    window.addActions(Actions); // shortcuts work wherever the focus is in the window
}

void TMainFormUi::CreateMenus(QMainWindow& window) {
    // The menus share their action objects with the tool bar, so enabling, icons and hints change
    // in both places at once.
    FileMenuItem = window.menuBar()->addMenu(QStringLiteral("&MIM model"));
    FileMenuItem->setObjectName(QStringLiteral("FileMenuItem"));
    FileMenuItem->addActions({FileNewAction, FileOpenAction, FileSaveAction, FileSaveAsAction});
    FileMenuItem->addSeparator();
    RecentlyOpenedMenuItem = FileMenuItem->addMenu(QStringLiteral("&Recent bewerkte modellen"));
    RecentlyOpenedMenuItem->setObjectName(QStringLiteral("RecentlyOpenedMenuItem"));
    RecentlyOpenedMenuItem->menuAction()->setToolTip(QStringLiteral("Recent bewerkte modellen"));
    RecentlyOpenedMenuItem->menuAction()->setStatusTip(QStringLiteral("Recent bewerkte modellen"));
    // The recent-files submenu is not a table action, so its image index is set here and SetImages
    // assigns it in its second loop.
    RecentlyOpenedMenuItem->menuAction()->setProperty(ImageIndexProperty, 51);
    FileMenuItem->addSeparator();
    FileMenuItem->addAction(FileExportAction);
    FileMenuItem->addSeparator();
    FileMenuItem->addAction(FileExitAction);

    ToolsMenuItem = window.menuBar()->addMenu(QStringLiteral("&Tools"));
    ToolsMenuItem->setObjectName(QStringLiteral("ToolsMenuItem"));
    ToolsMenuItem->addActions({ValidateModelAction, ToggleValdromeSaaSAction});

    ValdromeMainMenuItem = window.menuBar()->addMenu(QStringLiteral("&Valdrome SaaS"));
    ValdromeMainMenuItem->setObjectName(QStringLiteral("ValdromeMainMenuItem"));
    ValdromeMainMenuItem->menuAction()->setToolTip(QStringLiteral("Valdrome menu"));
    ValdromeMainMenuItem->menuAction()->setStatusTip(QStringLiteral("Valdrome menu"));
    // The add-in menu is created but hidden: its menu-bar entry stays invisible until something
    // makes the menuAction visible.
    ValdromeMainMenuItem->menuAction()->setVisible(false);

    HelpMainMenuItem = window.menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMainMenuItem->setObjectName(QStringLiteral("HelpMainMenuItem"));
    MIMStandardSubMenuItem = HelpMainMenuItem->addAction(QStringLiteral("&MIM 1.2 &Standaard"));
    MIMStandardSubMenuItem->setObjectName(QStringLiteral("MIMStandardSubMenuItem"));
    MIMPrimerSubmenuItem = HelpMainMenuItem->addAction(QStringLiteral("MIM 1.2 &Primer"));
    MIMPrimerSubmenuItem->setObjectName(QStringLiteral("MIMPrimerSubmenuItem"));
    MIMOntologieSubMenuItem = HelpMainMenuItem->addAction(QStringLiteral("MIM 1.2 &Ontologie"));
    MIMOntologieSubMenuItem->setObjectName(QStringLiteral("MIMOntologieSubMenuItem"));
    HelpMainMenuItem->addSeparator();
    AboutSubMenuItem = HelpMainMenuItem->addAction(QStringLiteral("Over &Trevolo"));
    AboutSubMenuItem->setObjectName(QStringLiteral("AboutSubMenuItem"));
    // The help items are also outside Actions; they get icon indices 43 and 37 here, and SetImages
    // assigns those icons separately.
    for (QAction* item : {MIMStandardSubMenuItem, MIMPrimerSubmenuItem, MIMOntologieSubMenuItem}) {
        item->setProperty(ImageIndexProperty, 43);
    }
    AboutSubMenuItem->setProperty(ImageIndexProperty, 37);
}

void TMainFormUi::CreateToolBar(QMainWindow& window) {
    ToolBar = window.addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // The tool bar cannot be moved, floated or hidden through a context menu, so it always sits in
    // its fixed place.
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
    // Every tool button gets a fixed size of 39 by 38 pixels, matching the tool bar's height.
    // Separators are skipped, and so is any action for which widgetForAction returns null.
    for (QAction* action : ToolBar->actions()) {
        if (QWidget* button = ToolBar->widgetForAction(action); button != nullptr && !action->isSeparator()) {
            button->setFixedSize(39, 38);
        }
    }
}

void TMainFormUi::CreateLayout(QMainWindow& window) {
    // The layout nests as follows. Splitter2, which is vertical, holds TopPanel above
    // ViewPageControl. TopPanel holds Splitter4, which places TopLeftPanel (Splitter3: tree beside
    // grid) next to TopPanelRight (ValdromeAddInSplitter: add-in panel beside TopPanelRightRight).
    Splitter2 = new TSplitter(Qt::Vertical, &window);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    window.setCentralWidget(Splitter2);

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
    MetadataGrid = new TMetadataGrid(MetadataGridArea);
    MetadataGrid->setObjectName(QStringLiteral("MetadataGrid"));
    MetadataGridArea->layout()->addWidget(MetadataGrid);
    Splitter3->addWidget(ModelTreeArea);
    Splitter3->addWidget(MetadataGridArea);
    // The tree starts at 1000 - 8 - 650 = 342 and the grid at 650. QSplitter scales these sizes in
    // proportion to the space it really has. With stretch factor 1 on index 0, later growth goes
    // to the tree and not to the grid.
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
    // The add-in panel starts at 650 and the filler at 1. Because the filler has the stretch
    // factor, extra width goes to the filler and the add-in panel keeps its width.
    ValdromeAddInSplitter->setSizes({650, 1});
    ValdromeAddInSplitter->setStretchFactor(1, 1);

    Splitter4->addWidget(TopLeftPanel);
    Splitter4->addWidget(TopPanelRight);
    // The left part takes almost all of the starting width; extra width later goes to the right
    // part, which has stretch factor 1.
    Splitter4->setSizes({1000, 1});
    Splitter4->setStretchFactor(1, 1);

    ViewPageControl = new QTabWidget(Splitter2);
    ViewPageControl->setObjectName(QStringLiteral("ViewPageControl"));
    ViewPageControl->setDocumentMode(true);
    ViewPageControl->setIconSize(QSize(TImagesFrm::IconSize, TImagesFrm::IconSize));
    // Active tab bold in grey, the others regular; every tab 34 pixels high. The active tab's grey is the dark grey of
    // text, well readable on the tab; the light grey of the palette is for disabled tabs only, so the active tab
    // never looks disabled.
    const QPalette palette = ViewPageControl->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor back = palette.color(QPalette::Window);
    // Each channel is 55% text and 45% background, using integer division. For example, black text
    // (0) on a 240 background gives (0*55 + 240*45)/100 = 108 per channel, so the colour is
    // #6c6c6c.
    const auto mix = [](int a, int b) { return (a * 55 + b * 45) / 100; };
    const QColor activeGrey(mix(text.red(), back.red()), mix(text.green(), back.green()),
                            mix(text.blue(), back.blue()));
    // %1 becomes the grey's "#rrggbb" name. The three state rules keep unselected tabs in normal
    // window text and disabled tabs in palette(mid).
    ViewPageControl->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 34px; font-size: 16px; padding: 0 10px; }"
                       "QTabBar::tab:selected { font-weight: bold; color: %1; }"
                       "QTabBar::tab:!selected { font-weight: normal; color: palette(window-text); }"
                       "QTabBar::tab:disabled { color: palette(mid); }")
            .arg(activeGrey.name()));
    // The pages are added in this order, so the tab indices are UML 0, XML 1, RDF 2, Validatie 3
    // and Referenties 4. The icon table in SetImages depends on this order.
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
    // Each view gets the actions it shows. Those pointers are set because CreateActions ran before
    // this method.
    ValidationView = new TValidationView(ValidateModelAction, ValidateGoToLocationAction, ValidationTabSheet);
    ValidationTabSheet->layout()->addWidget(ValidationView);

    UMLView = new TUMLView(UMLViewRefreshAction, UMLViewExportAction, UMLViewTabSheet);
    UMLViewTabSheet->layout()->addWidget(UMLView);
    XMLView = new TSourceView(XMLViewRefreshAction, XMLViewFindAction, CopyAllTextFromXMLView, false, XMLViewTabSheet);
    XMLViewTabSheet->layout()->addWidget(XMLView);
    RDFView = new TSourceView(RDFViewRefreshAction, RDFViewFindAction, CopyAllTextRDFView, true, RDFViewTabSheet);
    RDFViewTabSheet->layout()->addWidget(RDFView);
    // RDFSelectionComboBox is only a second pointer to the RDF view's format combo box, which the
    // view owns.
    RDFSelectionComboBox = RDFView->FormatComboBox;
    ReferencesView = new TReferencesView(ReferencesViewGoToLocationAction, ReferencesTabSheet);
    ReferencesTabSheet->layout()->addWidget(ReferencesView);

    Splitter2->addWidget(TopPanel);
    Splitter2->addWidget(ViewPageControl);
    // Only the page area has a stretch factor, so vertical growth goes to the pages while the top
    // area keeps its height.
    Splitter2->setStretchFactor(1, 1);

    StatusBar = window.statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusBar->setSizeGripEnabled(true);
}

// Icons are set in three passes. First, each table action gets the icon for its stored index. Then
// the validate action is overridden. Then the menu items outside Actions get theirs. Running the
// override before the first loop would lose it, because the loop would set the action's icon back
// to index 18.
void TMainFormUi::SetImages(const TImagesFrm& images) {
    auto assign = [&images](QAction* action) {
        const QVariant index = action->property(ImageIndexProperty);
        if (index.isValid()) {
            action->setIcon(images.Icon(index.toInt()));
        }
    };
    for (QAction* action : Actions) {
        assign(action);
    }
    // The validate action appears with the check-list picture on the menu and the tool bar; the button on the
    // validation page keeps the action's own.
    ValidateModelAction->setIcon(images.Icon(31));
    // The page button's own icon comes from the stored index (18), not from the action's current
    // icon, which is now 31.
    ValidationView->ValidateModelToolButton->SetOwnIcon(
        images.Icon(ValidateModelAction->property(ImageIndexProperty).toInt()));
    for (QAction* item : {RecentlyOpenedMenuItem->menuAction(), MIMStandardSubMenuItem, MIMPrimerSubmenuItem,
                          MIMOntologieSubMenuItem, AboutSubMenuItem}) {
        assign(item);
    }
    const TImagesFrm* shared = &images;
    // The lambda keeps a pointer to images and does not copy it, so the image list must outlive
    // the model tree.
    ModelTree->SetIconProvider([shared](int index) { return shared->Icon(index); });
    // This holds one icon index per tab in tab order: UML 16, XML 12, RDF 17, Validatie 31,
    // Referenties 43. The loop count of 5 must match the number of pages.
    const int pageIcons[] = {16, 12, 17, 31, 43};
    for (int page = 0; page < 5; ++page) {
        ViewPageControl->setTabIcon(page, images.Icon(pageIcons[page]));
    }
}

} // namespace trevolo
