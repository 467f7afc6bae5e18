// The sample add-in's plugin: the add-in object, its two controls (a side window and a page) and their class objects.

#include "ComPlugin.h"
#include "OleControl.h"
#include "SampleAddin.h"

#include <QDir>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace trevolo::sample {

namespace {

// Formats a call for FCalls: call("GetMenuItems", {"Main", "Menu"}) gives
// "GetMenuItems(Main|Menu)", and an empty argument list gives "Connect()".
QString call(const QString& name, const QStringList& arguments) {
    return name + u'(' + arguments.join(u'|') + u')';
}

// The description the callee left for a failed call, or the system's text.
QString failure(HRESULT hr) {
    // The error info is read first; an empty description counts as none, so SysErrorMessage(hr)
    // supplies the text instead.
    const std::optional<TErrorInfo> info = GetErrorInfo();
    return info && !info->Description.isEmpty() ? info->Description : SysErrorMessage(hr);
}

// A control: a title and the lines the add-in writes into it.
class TSampleControl final : public TComObject<IOleObject, ISampleControl> {
public:
    // FObjectName becomes the widget's object name and FTitle its bold heading; neither changes
    // after construction.
    TSampleControl(QString objectName, QString title) : FObjectName(std::move(objectName)), FTitle(std::move(title)) {}

    // Only OLEIVERB_SHOW with a site is accepted. The widget is built on the first show, or on the
    // first show after Close, as a child of the given site, and it is filled with every line
    // appended so far; later shows only show it again.
    HRESULT DoVerb(std::int32_t verb, QWidget* site) override {
        if (verb != OLEIVERB_SHOW || site == nullptr) {
            return E_INVALIDARG;
        }
        if (!FWidget) {
            FWidget = new QWidget(site);
            FWidget->setObjectName(FObjectName);
            auto* layout = new QVBoxLayout(FWidget);
            auto* title = new QLabel(FTitle, FWidget);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            FLog = new QPlainTextEdit(FWidget);
            FLog->setReadOnly(true);
            FLog->setPlainText(FLines.join(u'\n'));
            layout->addWidget(title);
            layout->addWidget(FLog);
            FWidget->setFocusProxy(FLog);
        }
        FWidget->show();
        return S_OK;
    }
    // Deleting through the QPointer clears FWidget and, with its child, FLog, so later lines go
    // only into FLines and the next DoVerb builds a fresh widget from them; with no widget the
    // delete does nothing.
    HRESULT Close() override {
        delete FWidget.data();
        return S_OK;
    }

    // FLines keeps each line whether or not a widget exists; it is what GetLines returns and what
    // a rebuilt widget shows.
    HRESULT AppendLine(const QString& line) override {
        FLines.append(line);
        if (FLog) {
            FLog->appendPlainText(line);
        }
        return S_OK;
    }
    HRESULT GetLines(QStringList* lines) override {
        *lines = FLines;
        return S_OK;
    }

private:
    // Private, so no outside code can delete the object directly; the widget, if it is still
    // there, goes with it.
    ~TSampleControl() override { delete FWidget.data(); }

    QString FObjectName;
    QString FTitle;
    QStringList FLines;
    QPointer<QWidget> FWidget;
    QPointer<QPlainTextEdit> FLog;
};

// The add-in object: each call it receives is noted in FCalls, and each line it writes is kept in
// FNotes and sent to whichever of its two controls is open.
class TSampleAddin final : public TComObject<IAddin, ISampleAddin> {
public:
    // Until SetExportFileName is called, exports go to a fixed file name in the system's temporary
    // folder.
    TSampleAddin() : FExportFileName(QDir::temp().filePath(QStringLiteral("trevolo-voorbeeld-export.xml"))) {}

    // Late binding is not offered.
    HRESULT GetTypeInfoCount(std::uint32_t* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, const TTypeInfo** info) override {
        *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(const QString&, std::int32_t*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(std::int32_t, QVariantList&, QVariant*) override { return DISP_E_MEMBERNOTFOUND; }

    // The repository is kept in FRepository until Disconnect; the empty result string is what
    // Connect answers.
    HRESULT Connect(IDualRepository* repository, QString* result) override {
        FCalls.append(call(QStringLiteral("Connect"), {}));
        FRepository = ComPtr<IDualRepository>(repository);
        *result = QString();
        return S_OK;
    }
    // Dropping the window and page pointers means Write stops sending lines to them; FNotes and
    // FCalls are kept.
    HRESULT Disconnect() override {
        FCalls.append(call(QStringLiteral("Disconnect"), {}));
        FWindow = nullptr;
        FTab = nullptr;
        FRepository = nullptr;
        return S_OK;
    }
    // The six texts go into the safe array in this order, whatever location or menu name is asked
    // for.
    HRESULT GetMenuItems(IDualRepository*, const QString& location, const QString& menuName, QVariant* items) override {
        FCalls.append(call(QStringLiteral("GetMenuItems"), {location, menuName}));
        const QStringList texts{AboutItem, UtilitiesItem, OpenWindowItem, OpenTabItem, ExportItem, RemoveTabItem};
        TSafeArray array;
        for (const QString& text : texts) {
            array.Elements.append(text);
        }
        *items = QVariant::fromValue(array);
        return S_OK;
    }
    HRESULT Reserved10(IDualRepository*) override { return S_OK; }
    // Each click is noted first; an item that matches none of the branches, such as UtilitiesItem,
    // is only noted. About opens the window before writing, so a new window first replays FNotes
    // and then receives the about line through Write.
    HRESULT MenuItemClick(IDualRepository* repository, const QString& location, const QString& menuName,
                          const QString& itemName) override {
        FCalls.append(call(QStringLiteral("MenuItemClick"), {location, menuName, itemName}));
        if (itemName == AboutItem) {
            OpenWindow(repository);
            Write(QStringLiteral("Voorbeeld-add-in van Trevolo: een venster, een tabblad en de export van het model."));
        } else if (itemName == OpenWindowItem) {
            OpenWindow(repository);
        } else if (itemName == OpenTabItem) {
            OpenTab(repository);
        } else if (itemName == ExportItem) {
            ExportModel(repository);
        } else if (itemName == RemoveTabItem) {
            // FTab is dropped whatever RemoveTab returns, and the outcome is written to the
            // window, the only control still reachable.
            const HRESULT hr = repository->RemoveTab(TabName);
            FTab = nullptr;
            Write(Succeeded(hr) ? QStringLiteral("Tabblad verwijderd") : failure(hr));
        }
        return S_OK;
    }
    HRESULT Reserved12(IDualRepository*) override { return S_OK; }
    HRESULT NotifyStarted(IDualRepository*) override {
        FCalls.append(call(QStringLiteral("NotifyStarted"), {}));
        return S_OK;
    }
    // The result of RemoveWindow and the removed flag are not looked at; NotifyStopping always
    // answers S_OK.
    HRESULT NotifyStopping(IDualRepository* repository) override {
        FCalls.append(call(QStringLiteral("NotifyStopping"), {}));
        VARIANT_BOOL removed = VARIANT_FALSE;
        repository->RemoveWindow(WindowName, &removed);
        return S_OK;
    }
    HRESULT ContextItemChanged(IDualRepository* repository, const QString& guid, std::int32_t objectType) override {
        // The package in context tells what is open; it is read at once, as a real add-in does.
        IDispatch* raw = nullptr;
        std::int32_t type = 0;
        QString name;
        // The name stays empty when the host gives no context item or the item is no package; the
        // noted line then ends in a space, for example "ContextItemChanged(|0) ".
        if (Succeeded(repository->GetContextItem(&raw, &type)) && raw != nullptr) {
            const ComPtr<IDualPackage> package = ComPtr<IDispatch>::Adopt(raw).As<IDualPackage>();
            if (package) {
                package->GetName(&name);
            }
        }
        FCalls.append(call(QStringLiteral("ContextItemChanged"), {guid, QString::number(objectType)}) + u' ' + name);
        // Object type 0 is taken to mean no model; any other type writes the package name read
        // above.
        Write(objectType == 0 ? QStringLiteral("Geen model geopend") : QStringLiteral("Model geopend: ") + name);
        return S_OK;
    }

    HRESULT GetCalls(QStringList* calls) override {
        *calls = FCalls;
        return S_OK;
    }
    HRESULT SetExportFileName(const QString& fileName) override {
        FExportFileName = fileName;
        return S_OK;
    }

private:
    ~TSampleAddin() override = default;

    // A window or page of the host holding one of the sample's controls; null (noted) when the host gives none.
    ComPtr<ISampleControl> RequestControl(IDualRepository* repository, bool tab) {
        IUnknown* raw = nullptr;
        const HRESULT hr =
            tab ? repository->AddTab(TabName, TabProgID, &raw) : repository->AddWindow(WindowName, WindowProgID, &raw);
        const ComPtr<ISampleControl> control = ComPtr<IUnknown>::Adopt(raw).As<ISampleControl>();
        // The note goes into FCalls only, so it never reaches a control; when the host succeeded
        // but gave no ISampleControl, the note ends after the colon.
        if (Failed(hr) || !control) {
            FCalls.append((tab ? QStringLiteral("Geen tabblad: ") : QStringLiteral("Geen venster: ")) +
                          (Failed(hr) ? failure(hr) : QString()));
        }
        return control;
    }
    void OpenWindow(IDualRepository* repository) {
        // wasOpen is read before the request because the request replaces FWindow: a host that
        // fails on a second open leaves FWindow null, and only a window that was not open before
        // gets the replay of FNotes.
        const bool wasOpen = bool(FWindow);
        FWindow = RequestControl(repository, false);
        if (FWindow && !wasOpen) {
            // A new window shows what the add-in noted before it was open.
            for (const QString& note : std::as_const(FNotes)) {
                FWindow->AppendLine(note);
            }
        }
    }
    void OpenTab(IDualRepository* repository) {
        // Each open replaces FTab with the host's answer and writes the page's heading into it
        // directly, so the heading never enters FNotes.
        FTab = RequestControl(repository, true);
        if (FTab) {
            FTab->AppendLine(QStringLiteral("Tabblad van de voorbeeld-add-in"));
        }
    }
    void ExportModel(IDualRepository* repository) {
        IDualProject* raw = nullptr;
        HRESULT hr = repository->GetProject(&raw);
        const ComPtr<IDualProject> project = ComPtr<IDualProject>::Adopt(raw);
        QString line;
        if (Succeeded(hr) && project) {
            QString result;
            // Clearing the error info first keeps a description left by an earlier call from being
            // reported as the reason for this export's failure.
            SetErrorInfo(std::nullopt);
            hr = project->ExportPackage(FExportFileName, &result);
            // A success names the file with the platform's separators; a failure carries the
            // callee's description or the system text for hr.
            line = Succeeded(hr)
                       ? QStringLiteral("Model geëxporteerd naar ") + QDir::toNativeSeparators(FExportFileName)
                       : QStringLiteral("Export mislukt: ") + failure(hr);
        } else {
            line = QStringLiteral("Export mislukt: ") + failure(hr);
        }
        // The outcome goes both into FCalls, where tests read it, and through Write to the open
        // controls.
        FCalls.append(line);
        Write(line);
    }
    // A line in the window and on the page, where they are open.
    void Write(const QString& line) {
        // FNotes is appended before any control is reached, so a window opened later still replays
        // this line through OpenWindow.
        FNotes.append(line);
        // Window first, then page; a null pointer is skipped, so writing with neither open only
        // adds to FNotes.
        for (const ComPtr<ISampleControl>& control : {FWindow, FTab}) {
            if (control) {
                control->AppendLine(line);
            }
        }
    }

    QStringList FCalls;
    QStringList FNotes;
    QString FExportFileName;
    ComPtr<IDualRepository> FRepository;
    ComPtr<ISampleControl> FWindow;
    ComPtr<ISampleControl> FTab;
};

// A class object that makes one new instance for each CreateInstance call, through the function it
// was given.
class TClassFactory final : public TComObject<IClassFactory> {
public:
    explicit TClassFactory(std::function<IUnknown*()> make) : FMake(std::move(make)) {}
    // Aggregation is refused. The new instance is held in a ComPtr for the call, and the caller
    // receives it only through QueryInterface, whose result is returned as the factory's own.
    HRESULT CreateInstance(IUnknown* outer, const QUuid& iid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        const ComPtr<IUnknown> instance(FMake());
        return instance->QueryInterface(iid, object);
    }
    // LockServer does nothing and always succeeds.
    HRESULT LockServer(bool) override { return S_OK; }

private:
    ~TClassFactory() override = default;
    std::function<IUnknown*()> FMake;
};

} // namespace

// The plugin entry point the host loads through Qt's plugin system; it hands out a class object
// for each of the three class ids it knows.
class TSamplePlugin : public QObject, public IComPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TrevoloComPlugin_iid FILE "sample.json")
    Q_INTERFACES(trevolo::IComPlugin)

public:
    // The known class ids are the add-in (CLASS_CoAddin64), the window and the page; each gets its
    // own factory, and the window and page differ only in object name and title. Any other id
    // yields CLASS_E_CLASSNOTAVAILABLE with the object left null.
    HRESULT GetClassObject(const QUuid& clsid, const QUuid& iid, void** object) override {
        *object = nullptr;
        std::function<IUnknown*()> make;
        if (clsid == CLASS_CoAddin64) {
            // Casting to one interface first picks which IUnknown base the new object converts
            // through, since it derives from more than one interface.
            make = [] { return static_cast<IAddin*>(new TSampleAddin); };
        } else if (clsid == CLASS_SampleWindow) {
            make = [] {
                return static_cast<IOleObject*>(
                    new TSampleControl(QStringLiteral("VoorbeeldVenster"), QStringLiteral("Voorbeeld-add-in")));
            };
        } else if (clsid == CLASS_SampleTab) {
            make = [] {
                return static_cast<IOleObject*>(new TSampleControl(QStringLiteral("VoorbeeldTabblad"),
                                                                   QStringLiteral("Voorbeeld-add-in: tabblad")));
            };
        } else {
            return CLASS_E_CLASSNOTAVAILABLE;
        }
        const ComPtr<IClassFactory> factory(new TClassFactory(std::move(make)));
        return factory->QueryInterface(iid, object);
    }
};

} // namespace trevolo::sample

#include "SamplePlugin.moc"
