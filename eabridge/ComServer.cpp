#include "ComServer.h"

#include "ComObj.h"
#include "ComPlugin.h"
#include "Constants.h"
#include "MSXSLExtensions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QList>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QVersionNumber>

#include <cstddef>
#include <cstdlib>
#include <cxxabi.h>
#include <elf.h>
#include <memory>
#include <optional>

namespace trevolo {

namespace {

Q_LOGGING_CATEGORY(lcComServer, "trevolo.comserver")

struct TRegistration {
    QUuid ClassId;
    QString ProgId;
    ComPtr<IClassFactory> Factory;
};

QList<TRegistration>& registrations() {
    static QList<TRegistration> list = {{CLASS_MSXSLExtensions, MSXSLExtensionsProgID, MSXSLExtensionsFactory()}};
    return list;
}

QString& addinFolderSetting() {
    static QString folder;
    return folder;
}

const TRegistration* findRegistration(const QUuid& clsid) {
    for (const TRegistration& registration : registrations()) {
        if (registration.ClassId == clsid) {
            return &registration;
        }
    }
    return nullptr;
}

struct TPluginClass {
    QString FileName;
    QUuid ClassId;
    QString ProgId;
};

// What the add-in folder offers: the classes that its plugins list, and the libraries that list none, each as its file
// name followed by the reason ("kapot.so is geen gedeelde bibliotheek").
struct TPluginFolder {
    QList<TPluginClass> Classes;
    QStringList PassedOver;
};

// The bytes of an ELF header that say for which system a file was built: word size, byte order and processor. Empty
// when the file is no ELF file; nullopt when it cannot be read.
std::optional<QByteArray> elfSystem(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray header = file.read(sizeof(Elf64_Ehdr::e_ident) + 4);
    if (header.size() < qsizetype(sizeof(Elf64_Ehdr::e_ident) + 4) || !header.startsWith(ELFMAG)) {
        return QByteArray();
    }
    return header.mid(EI_CLASS, 2) + header.mid(offsetof(Elf64_Ehdr, e_machine), 2);
}

// Why a library in the add-in folder lists no class, said after its file name; empty when it lists its classes. Only
// a plugin of this Qt has metadata that Qt can read; what else the file is, its ELF header tells.
QString passedOverReason(const QString& fileName, const QJsonObject& metaData) {
    if (metaData.isEmpty()) {
        static const std::optional<QByteArray> ownSystem = elfSystem(QStringLiteral("/proc/self/exe"));
        const std::optional<QByteArray> system = elfSystem(fileName);
        if (!system) {
            return QStringLiteral("kan niet worden gelezen");
        }
        if (system->isEmpty()) {
            return QStringLiteral("is geen gedeelde bibliotheek");
        }
        if (system != ownSystem) {
            return QStringLiteral("is gebouwd voor een ander systeem (een andere processor of woordbreedte)");
        }
        return QStringLiteral("is geen Qt %1-plugin").arg(QT_VERSION_MAJOR);
    }
    const QString iid = metaData.value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(TrevoloComPlugin_iid)) {
        return QStringLiteral("is gebouwd voor een andere plugin-interface (%1 in plaats van %2)")
            .arg(iid, QLatin1String(TrevoloComPlugin_iid));
    }
    return QString();
}

// The classes that the plugins in the add-in folder list in their metadata, in the order of their file names, and the
// libraries passed over. Reading the metadata loads no library.
TPluginFolder pluginFolder() {
    TPluginFolder result;
    const QDir folder(AddinFolder());
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (!QLibrary::isLibrary(file.fileName())) {
            continue;
        }
        const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
        if (const QString reason = passedOverReason(file.absoluteFilePath(), metaData); !reason.isEmpty()) {
            result.PassedOver.append(file.fileName() + u' ' + reason);
            continue;
        }
        const QJsonArray list =
            metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Classes")).toArray();
        for (const QJsonValue& entry : list) {
            const QJsonObject object = entry.toObject();
            const QUuid clsid = QUuid::fromString(object.value(QStringLiteral("ClassID")).toString());
            if (!clsid.isNull()) {
                result.Classes.append(
                    {file.absoluteFilePath(), clsid, object.value(QStringLiteral("ProgID")).toString()});
            }
        }
    }
    return result;
}

void setErrorDescription(const QString& description) {
    TErrorInfo info;
    info.Description = description;
    SetErrorInfo(std::move(info));
}

// The plugin that lists a class: its file name; empty, with the failure to return in `hr`, when none or more than one
// lists it. When none does, the libraries passed over are named, as one of them may be the one the user meant.
QString onePluginOf(const QList<TPluginClass>& found, const QStringList& passedOver, HRESULT notFound, HRESULT* hr) {
    QStringList fileNames;
    for (const TPluginClass& pluginClass : found) {
        if (!fileNames.contains(pluginClass.FileName)) {
            fileNames.append(pluginClass.FileName);
        }
    }
    if (fileNames.size() == 1) {
        *hr = S_OK;
        return fileNames.first();
    }
    const QString folder = QDir::toNativeSeparators(AddinFolder());
    if (fileNames.isEmpty()) {
        if (!passedOver.isEmpty()) {
            setErrorDescription(QStringLiteral("%1. Overgeslagen in %2: %3")
                                    .arg(SysErrorMessage(notFound), folder, passedOver.join(QStringLiteral("; "))));
        }
        *hr = notFound;
        return QString();
    }
    QStringList names;
    for (const QString& fileName : std::as_const(fileNames)) {
        names.append(QFileInfo(fileName).fileName());
    }
    setErrorDescription(AmbiguousClassMessage.arg(folder, names.join(QStringLiteral(", "))));
    *hr = E_FAIL;
    return QString();
}

// The name of a symbol as its source wrote it, when it is a C++ name.
QString demangled(const QString& symbol) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.toUtf8().constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : symbol;
}

// Why a plugin that lists a class cannot give it, said after its file name. What the loader says is English and names
// the library by its path: the reasons an add-in's author can act on are told in Dutch, anything else is quoted.
QString loadFailureReason(const QPluginLoader& loader, bool loaded) {
    if (loaded) {
        return QStringLiteral("geeft geen object met de plugin-interface %1").arg(QLatin1String(TrevoloComPlugin_iid));
    }
    // Qt loads a plugin of its own major version that is no newer than itself.
    const int version = loader.metaData().value(QStringLiteral("version")).toInt();
    const QVersionNumber builtAgainst((version >> 16) & 0xff, (version >> 8) & 0xff, version & 0xff);
    const QVersionNumber own = QLibraryInfo::version();
    if (version != 0 &&
        (builtAgainst.majorVersion() != own.majorVersion() || builtAgainst.minorVersion() > own.minorVersion())) {
        return QStringLiteral("is gebouwd tegen Qt %1, die dit programma (Qt %2) niet kan laden")
            .arg(builtAgainst.toString(), own.toString());
    }
    static const QRegularExpression undefinedSymbol(QStringLiteral("undefined symbol: ([^\\s(),]+)"));
    if (const QRegularExpressionMatch match = undefinedSymbol.match(loader.errorString()); match.hasMatch()) {
        return QStringLiteral("roept %1 aan, een functie die geen bibliotheek definieert")
            .arg(demangled(match.captured(1)));
    }
    // A library it needs is named as it asks for it, without a folder; the add-in itself would be named by its path.
    static const QRegularExpression missingLibrary(
        QStringLiteral("(?:^|[(\\s])([^\\s:()/]+): cannot open shared object file"));
    if (const QRegularExpressionMatch match = missingLibrary.match(loader.errorString()); match.hasMatch()) {
        return QStringLiteral("heeft de bibliotheek %1 nodig, die niet gevonden wordt").arg(match.captured(1));
    }
    return QStringLiteral("laadt niet; het systeem meldt: %1").arg(loader.errorString());
}

// A plugin's code is foreign: whatever it throws becomes E_UNEXPECTED for the caller, with the thread's error record
// holding the exception's message.
template <class Call> HRESULT foreignCall(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        TErrorInfo info;
        info.Description = CurrentExceptionMessage();
        SetErrorInfo(std::move(info));
        return E_UNEXPECTED;
    }
}

HRESULT pluginClassObject(const QString& fileName, const QUuid& clsid, const QUuid& iid, void** object) {
    QPluginLoader loader(fileName);
    // Every symbol is bound when the library is loaded: a function that no library defines (an add-in built against
    // another program) fails the load here, where it can be told, and does not end the process ("symbol lookup
    // error") when it is first called. Objects of the plugin may outlive every reference the program keeps to the
    // plugin itself: its code stays.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    QObject* root = loader.instance();
    auto* plugin = qobject_cast<IComPlugin*>(root);
    if (plugin == nullptr) {
        qCWarning(lcComServer, "%s", qPrintable(loader.errorString()));
        setErrorDescription(QStringLiteral("%1: %2 in %3 %4")
                                .arg(SysErrorMessage(CO_E_ERRORINDLL), QFileInfo(fileName).fileName(),
                                     QDir::toNativeSeparators(AddinFolder()),
                                     loadFailureReason(loader, root != nullptr)));
        return CO_E_ERRORINDLL;
    }
    return foreignCall([&] { return plugin->GetClassObject(clsid, iid, object); });
}

} // namespace

QString AddinFolder() {
    const QString& folder = addinFolderSetting();
    return folder.isEmpty() ? ProgramFolder() + QStringLiteral("addins") : folder;
}

void SetAddinFolder(const QString& folder) {
    addinFolderSetting() = folder;
}

HRESULT CoGetClassObject(const QUuid& clsid, const QUuid& iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (const TRegistration* registration = findRegistration(clsid)) {
        return foreignCall([&] { return registration->Factory->QueryInterface(iid, object); });
    }
    const TPluginFolder folder = pluginFolder();
    QList<TPluginClass> found = folder.Classes;
    found.removeIf([&](const TPluginClass& pluginClass) { return pluginClass.ClassId != clsid; });
    HRESULT hr = S_OK;
    const QString fileName = onePluginOf(found, folder.PassedOver, REGDB_E_CLASSNOTREG, &hr);
    return fileName.isEmpty() ? hr : pluginClassObject(fileName, clsid, iid, object);
}

HRESULT CoCreateInstance(const QUuid& clsid, IUnknown* outer, const QUuid& iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    void* raw = nullptr;
    const HRESULT hr = CoGetClassObject(clsid, IClassFactory::IID, &raw);
    if (Failed(hr)) {
        return hr;
    }
    const ComPtr<IClassFactory> factory = AdoptInterface<IClassFactory>(raw);
    return foreignCall([&] { return factory->CreateInstance(outer, iid, object); });
}

HRESULT CLSIDFromProgID(const QString& progId, QUuid* clsid) {
    *clsid = QUuid();
    if (progId.isEmpty()) {
        return CO_E_CLASSSTRING;
    }
    for (const TRegistration& registration : registrations()) {
        if (registration.ProgId == progId) {
            *clsid = registration.ClassId;
            return S_OK;
        }
    }
    const TPluginFolder folder = pluginFolder();
    QList<TPluginClass> found = folder.Classes;
    found.removeIf([&](const TPluginClass& pluginClass) { return pluginClass.ProgId != progId; });
    HRESULT hr = S_OK;
    if (!onePluginOf(found, folder.PassedOver, CO_E_CLASSSTRING, &hr).isEmpty()) {
        *clsid = found.first().ClassId;
    }
    return hr;
}

ComPtr<IOleObject> CreateOleObject(const QString& progId) {
    QUuid clsid;
    SetErrorInfo(std::nullopt);
    if (const HRESULT hr = CLSIDFromProgID(progId, &clsid); Failed(hr)) {
        throw EOleSysError(hr, QStringLiteral("%1 (%2)").arg(FailureReason(hr), progId));
    }
    void* raw = nullptr;
    SetErrorInfo(std::nullopt);
    if (const HRESULT hr = CoCreateInstance(clsid, nullptr, IOleObject::IID, &raw); Failed(hr)) {
        throw EOleSysError(hr, QStringLiteral("%1 (%2)").arg(FailureReason(hr), progId));
    }
    return AdoptInterface<IOleObject>(raw);
}

void RegisterClassObject(const QUuid& clsid, const QString& progId, ComPtr<IClassFactory> factory) {
    RevokeClassObject(clsid);
    registrations().append({clsid, progId, std::move(factory)});
}

void RevokeClassObject(const QUuid& clsid) {
    registrations().removeIf([&](const TRegistration& registration) { return registration.ClassId == clsid; });
}

} // namespace trevolo
