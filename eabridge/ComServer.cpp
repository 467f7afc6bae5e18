#include "ComServer.h"

#include "ComObj.h"
#include "ComPlugin.h"
#include "Constants.h"
#include "MSXSLExtensions.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QList>
#include <QLoggingCategory>
#include <QPluginLoader>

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

// The classes that the plugins in the add-in folder list in their metadata, in the order of their file names. Reading
// the metadata loads no library.
QList<TPluginClass> pluginClasses() {
    QList<TPluginClass> classes;
    const QDir folder(AddinFolder());
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (!QLibrary::isLibrary(file.fileName())) {
            continue;
        }
        const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
        if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(TrevoloComPlugin_iid)) {
            continue;
        }
        const QJsonArray list =
            metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Classes")).toArray();
        for (const QJsonValue& entry : list) {
            const QJsonObject object = entry.toObject();
            const QUuid clsid = QUuid::fromString(object.value(QStringLiteral("ClassID")).toString());
            if (!clsid.isNull()) {
                classes.append({file.absoluteFilePath(), clsid, object.value(QStringLiteral("ProgID")).toString()});
            }
        }
    }
    return classes;
}

// The plugin that lists a class: its file name; empty, with the failure to return in `hr`, when none or more than one
// lists it.
QString onePluginOf(const QList<TPluginClass>& found, HRESULT notFound, HRESULT* hr) {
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
    if (fileNames.isEmpty()) {
        *hr = notFound;
        return QString();
    }
    QStringList names;
    for (const QString& fileName : std::as_const(fileNames)) {
        names.append(QFileInfo(fileName).fileName());
    }
    TErrorInfo info;
    info.Description =
        AmbiguousClassMessage.arg(QDir::toNativeSeparators(AddinFolder()), names.join(QStringLiteral(", ")));
    SetErrorInfo(std::move(info));
    *hr = E_FAIL;
    return QString();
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
    // Objects of the plugin may outlive every reference the program keeps to the plugin itself: its code stays.
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    auto* plugin = qobject_cast<IComPlugin*>(loader.instance());
    if (plugin == nullptr) {
        qCWarning(lcComServer, "%s", qPrintable(loader.errorString()));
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
    QList<TPluginClass> found = pluginClasses();
    found.removeIf([&](const TPluginClass& pluginClass) { return pluginClass.ClassId != clsid; });
    HRESULT hr = S_OK;
    const QString fileName = onePluginOf(found, REGDB_E_CLASSNOTREG, &hr);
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
    QList<TPluginClass> found = pluginClasses();
    found.removeIf([&](const TPluginClass& pluginClass) { return pluginClass.ProgId != progId; });
    HRESULT hr = S_OK;
    if (!onePluginOf(found, CO_E_CLASSSTRING, &hr).isEmpty()) {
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
