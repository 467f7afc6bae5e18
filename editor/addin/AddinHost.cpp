#include "AddinHost.h"

#include "ComServer.h"
#include "Constants.h"
#include "Dialogs.h"
#include "EAValdromeAddin.h"

#include <QEvent>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace trevolo {

namespace {

QWidget* firstControl(QWidget* parent) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

// The fixed view pages come first; the add-in's pages follow them.
constexpr int FixedPageCount = 5;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The container of a hosted control

TOleContainer::TOleContainer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OleContainer"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TOleContainer::~TOleContainer() {
    FOleObject = nullptr;
}

void TOleContainer::CreateObject(const QString& progId) {
    FOleObject = CreateOleObject(progId);
}

void TOleContainer::DoVerb(std::int32_t verb) {
    if (!FOleObject) {
        return;
    }
    CallAddin([&] { return FOleObject->DoVerb(verb, this); });
    // The control made its widget in here; it fills the container.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (layout()->indexOf(child) < 0) {
            layout()->addWidget(child);
        }
    }
}

void TOleContainer::DestroyObject() {
    if (const ComPtr<IOleObject> object = std::exchange(FOleObject, nullptr)) {
        // The container goes all the same: a control that fails to close has nothing left to draw in.
        try {
            CallAddin([&] { return object->Close(); });
        } catch (const ETrevoloError& error) {
            qWarning("%s", qPrintable(error.message()));
        }
    }
}

void TOleContainer::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Focus activates the control in place.
    if (QWidget* control = firstControl(this)) {
        control->setFocus();
    }
}

bool IsAddinObject(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const TOleContainer*>(object) != nullptr) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The host

TAddinHost::TAddinHost(const TParts& parts, const TOpenModel& model) : FParts(parts), FModel(model) {
    setObjectName(QStringLiteral("AddinHost"));
    TabClosePopupMenu = new QMenu(FParts.ViewPageControl);
    TabClosePopupMenu->setObjectName(QStringLiteral("TabClosePopupMenu"));
    TabCloseMenuItem = TabClosePopupMenu->addAction(QStringLiteral("Sluiten"));
    TabCloseMenuItem->setObjectName(QStringLiteral("TabCloseMenuItem"));
    TabClosePopupMenu->setDefaultAction(TabCloseMenuItem);
    connect(TabCloseMenuItem, &QAction::triggered, this, [this] { Guarded([this] { TabCloseMenuItemClick(); }); });

    QTabBar* tabs = FParts.ViewPageControl->tabBar();
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs, &QWidget::customContextMenuRequested, this, [this, tabs](const QPoint& position) {
        if (TabClosePopupMenuPopup()) {
            TabClosePopupMenu->popup(tabs->mapToGlobal(position));
        }
    });

    FParts.ValdromeAddInPanel->installEventFilter(this);
    for (QSplitter* splitter : {FParts.ValdromeAddInSplitter, FParts.Splitter2}) {
        connect(splitter, &QSplitter::splitterMoved, this, [this] { RefocusHostedControl(); });
    }
}

TAddinHost::~TAddinHost() {
    FParts.ValdromeAddInPanel->removeEventFilter(this);
    if (FRepository || IsAddinLoaded()) {
        Guarded([this] { StopAddin(); });
    }
    // The package stands for this window's model; it goes with the window.
    ModelPackage->SetPackageElement(DomNode());
}

void TAddinHost::ToggleValdromeSaaSActionExecute() {
    QAction* action = FParts.ToggleValdromeSaaSAction;
    if (action->isChecked()) {
        if (!StartAddin()) {
            action->setChecked(false);
        }
    } else {
        StopAddin();
    }
}

bool TAddinHost::StartAddin() {
    const ComPtr<IAddin> addin = GetAddin();
    if (!addin) {
        return false;
    }
    FParts.ValdromeMainMenuItem->menuAction()->setVisible(true);
    ShowSidePanel(true);

    FRepository = ComPtr<TEADualRepository>(new TEADualRepository);
    // The repository may outlive this host while the add-in holds it; then its requests reach nothing.
    const QPointer<TAddinHost> host(this);
    FRepository->OnAddWindow = [host](TEADualRepository* sender, const QString& name, const QString& id,
                                      ComPtr<IUnknown>& obj) {
        if (host) {
            host->RepositoryAddWindow(sender, name, id, obj);
        }
    };
    FRepository->OnAddTab = [host](TEADualRepository* sender, const QString& name, const QString& id,
                                   ComPtr<IUnknown>& obj) {
        if (host) {
            host->RepositoryAddTab(sender, name, id, obj);
        }
    };
    FRepository->OnRemoveWindow = [host](TEADualRepository* sender, const QString& name) {
        if (host) {
            host->RepositoryRemoveWindow(sender, name);
        }
    };
    FRepository->OnRemoveTab = [host](TEADualRepository* sender, const QString& name) {
        if (host) {
            host->RepositoryRemoveTab(sender, name);
        }
    };
    FRepository->SetContextItem(ModelPackageIntf.As<IDispatch>());
    FRepository->Project()->OnModelXML = [host](TEADualProject* sender, QString& modelXml) {
        if (!host) {
            throw ETrevoloError(NoModelOpenMessage);
        }
        host->ProjectModelXML(sender, modelXml);
    };

    QString connected;
    try {
        CallAddin([&] { return addin->Connect(R(), &connected); });
    } catch (const EAddinException& error) {
        // An add-in that throws while it connects cannot be used: the start is undone as when it could not be made.
        FRepository = nullptr;
        RemoveAddinPanel();
        ReleaseAddin();
        ShowAddinLoadError(error.message());
        return false;
    }
    BuildAddinMenu();
    CallAddin([&] { return addin->NotifyStarted(R()); });
    CallAddin([&] { return addin->MenuItemClick(R(), QString(), QString(), QString()); });
    const std::int32_t objectType = FModel.IsOpen() ? PackageObjectType : 0;
    CallAddin([&] { return addin->ContextItemChanged(R(), QString(), objectType); });
    return true;
}

// The add-in's menu and side panel go out of sight, and its control with them.
void TAddinHost::RemoveAddinPanel() {
    FParts.ValdromeMainMenuItem->menuAction()->setVisible(false);
    ShowSidePanel(false);
    if (auto* container = qobject_cast<TOleContainer*>(firstControl(FParts.ValdromeAddInPanel))) {
        container->DestroyObject();
        delete container;
    }
    FValdromeForm = nullptr;
}

void TAddinHost::StopAddin() {
    ClearAddinMenu();
    RemoveAddinPanel();
    if (FRepository) {
        const ComPtr<IAddin> addin = AddinInstance;
        if (addin) {
            CallAddin([&] { return addin->NotifyStopping(R()); });
            CallAddin([&] { return addin->Disconnect(); });
        }
        FRepository = nullptr;
    }
    if (IsAddinLoaded()) {
        ReleaseAddin();
    }
}

void TAddinHost::StopAddinOnClose() {
    try {
        StopAddin();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
        FRepository = nullptr;
        ReleaseAddin();
    }
}

void TAddinHost::ClearAddinMenu() {
    // The items belong to the menu, which frees them.
    FParts.ValdromeMainMenuItem->clear();
}

void TAddinHost::BuildAddinMenu() {
    ClearAddinMenu();
    const ComPtr<IAddin> addin = AddinInstance;
    QVariant items;
    CallAddin([&] { return addin->GetMenuItems(R(), QString(), AddinMenuName, &items); });
    if (!items.canConvert<TSafeArray>()) {
        throw ETrevoloError(AddinMenuItemsNoArrayMessage);
    }
    const TSafeArray array = items.value<TSafeArray>();
    for (int i = array.LowerBound; i <= array.UpperBound(); ++i) {
        const QString text = VarToStr(array.At(i));
        if (text.contains(QStringLiteral("Utilities"))) {
            continue;
        }
        // Named after the array's index, so a left-out item leaves a gap in the numbers.
        auto* item = new TMenuItemEx(text, FParts.ValdromeMainMenuItem);
        item->setObjectName(QStringLiteral("ValdromeMenuItem_") + QString::number(i));
        // An item "-" is a line between groups of items, and only a line: styles draw a separator's text beside it.
        if (text == QStringLiteral("-")) {
            item->setSeparator(true);
            item->setText(QString());
        }
        connect(item, &QAction::triggered, this, [this, item] { Guarded([&] { AddinMenuItemClick(item); }); });
        FParts.ValdromeMainMenuItem->addAction(item);
    }
    items.clear();
}

void TAddinHost::AddinMenuItemClick(TMenuItemEx* item) {
    const ComPtr<IAddin> addin = AddinInstance;
    if (!addin || !FRepository) {
        return;
    }
    CallAddin([&] { return addin->MenuItemClick(R(), QStringLiteral("_"), AddinMenuName, item->FOrigCaption); });
}

void TAddinHost::AddinModelOpened() {
    if (IsAddinLoaded() && FRepository) {
        const ComPtr<IAddin> addin = AddinInstance;
        CallAddin([&] { return addin->ContextItemChanged(R(), QString(), PackageObjectType); });
    }
    // Only once the add-in has been told (a failure to tell it ends the open here), whether it runs or not.
    ModelPackage->SetPackageElement(FModel.ModelDoc().documentElement());
}

void TAddinHost::AddinModelReleasing() {
    ModelPackage->SetPackageElement(DomNode());
}

void TAddinHost::AddinModelClosed() {
    ModelPackage->SetPackageElement(DomNode());
    if (IsAddinLoaded() && FRepository) {
        const ComPtr<IAddin> addin = AddinInstance;
        CallAddin([&] { return addin->ContextItemChanged(R(), QString(), 0); });
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Requests of the add-in

void TAddinHost::RepositoryAddWindow(TEADualRepository*, const QString&, const QString& controlId,
                                     ComPtr<IUnknown>& obj) {
    // One window while the add-in runs, whatever it is asked for later.
    if (!FValdromeForm) {
        FValdromeForm = CreateOleControl(controlId, FParts.ValdromeAddInPanel, 650);
    }
    obj = FValdromeForm.As<IUnknown>();
}

void TAddinHost::RepositoryAddTab(TEADualRepository*, const QString& tabName, const QString& controlId,
                                  ComPtr<IUnknown>& obj) {
    QTabWidget* pages = FParts.ViewPageControl;
    const int count = pages->count();
    for (int i = 0; i < count; ++i) {
        if (pages->tabText(i) != tabName) {
            continue;
        }
        pages->setCurrentIndex(i);
        auto* container = qobject_cast<TOleContainer*>(firstControl(pages->widget(i)));
        if (container == nullptr) {
            throw ETrevoloError(QStringLiteral("Het tabblad \"%1\" bevat geen venster van de add-in.").arg(tabName));
        }
        obj = ComPtr<IUnknown>(container->OleObject());
        return;
    }
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("AddinTabSheet"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->setCurrentIndex(pages->addTab(page, tabName));
    // When the control cannot be made, the empty page stays.
    obj = CreateOleControl(controlId, page, -1).As<IUnknown>();
}

void TAddinHost::RepositoryRemoveWindow(TEADualRepository*, const QString&) {}

void TAddinHost::RepositoryRemoveTab(TEADualRepository*, const QString&) {}

void TAddinHost::ProjectModelXML(TEADualProject*, QString& modelXml) {
    // What File > Save writes for MIM XML; without a model, or when the transformation fails or gives nothing, it
    // raises, and the add-in learns that from the call.
    try {
        modelXml = FModel.SerializeModel(mtXML);
    } catch (const EJavaFailure& failure) {
        // The user learns why, as on every other road that needs the Java side.
        ShowError(failure.message());
        throw;
    }
}

ComPtr<IOleObject> TAddinHost::CreateOleControl(const QString& progId, QWidget* parent, int width) {
    auto* container = new TOleContainer(parent);
    try {
        parent->layout()->addWidget(container);
        if (width >= 0) {
            container->resize(width, container->height());
        }
        container->CreateObject(progId);
        container->DoVerb(OLEIVERB_SHOW);
        container->setFocus();
        return ComPtr<IOleObject>(container->OleObject());
    } catch (...) {
        // Whatever the control threw, its container goes with whatever it drew so far: nothing of it stays behind.
        const QString message = CurrentExceptionMessage();
        delete container;
        ShowError(AddinControlErrorMessage + QStringLiteral("\n\n") + message);
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The side panel and the pages

void TAddinHost::ShowSidePanel(bool shown) {
    // The splitter shows its bar only beside a visible panel.
    FParts.ValdromeAddInPanel->setVisible(shown);
    if (shown) {
        const int total = FParts.ValdromeAddInSplitter->width();
        FParts.ValdromeAddInSplitter->setSizes({650, qMax(1, total - 650)});
    }
}

void TAddinHost::RefocusHostedControl() {
    if (QWidget* container = firstControl(FParts.ValdromeAddInPanel)) {
        container->setFocus();
    }
}

bool TAddinHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FParts.ValdromeAddInPanel && event->type() == QEvent::Resize) {
        RefocusHostedControl();
    }
    return QObject::eventFilter(watched, event);
}

bool TAddinHost::TabClosePopupMenuPopup() const {
    return FParts.ViewPageControl->currentIndex() >= FixedPageCount;
}

void TAddinHost::TabCloseMenuItemClick() {
    QWidget* page = FParts.ViewPageControl->currentWidget();
    if (page == nullptr) {
        return;
    }
    if (auto* container = qobject_cast<TOleContainer*>(firstControl(page))) {
        container->DestroyObject();
        delete container;
    }
    delete page;
}

} // namespace trevolo
