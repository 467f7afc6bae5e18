/*
 * Makes and serves the id-to-UUID object for outside clients. The factory builds a new object for
 * each request and hands back the interface the caller asks for. Calls by dispatch id reach
 * GetUUID through InvokeMember, and each object keeps its own map from id to UUID.
 */
#include "MSXSLExtensions.h"

#include "XmlHelpers.h"

namespace trevolo {

namespace {

class TMSXSLExtensionsFactory final : public TComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, const QUuid& iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        try {
            const ComPtr<IMSXSLExtensions> extensions(new TMSXSLExtensions);
            return extensions->QueryInterface(iid, object);
        } catch (...) {
            // An exception thrown while building the object becomes a failure code through
            // HandleSafeCallException under IClassFactory's IID, and `*object` stays null.
            return HandleSafeCallException(IClassFactory::IID);
        }
    }
    HRESULT LockServer(bool) override { return S_OK; }
};

} // namespace

HRESULT TMSXSLExtensions::GetUUID(const QVariant& Id, QVariant* result) {
    return SafeCall([&] {
        if (result == nullptr) {
            throw EOleSysError(E_POINTER);
        }
        // A null id cannot be joined with text, unlike an empty one.
        const QString id = VarToStr(Id, false);
        const QString uuid = MapIdToUuid(FUUIDMap, id);
        // An id in GUID form comes back as the very value the client gave.
        *result = uuid == id ? Id : QVariant(uuid);
    });
}

HRESULT TMSXSLExtensions::InvokeMember(const TFuncDesc& func, QVariantList& params, QVariant* result) {
    // GetUUID is the only member that late binding can reach; every other dispatch id is refused.
    if (func.DispId != DISPID_GetUUID) {
        return DISP_E_MEMBERNOTFOUND;
    }
    QVariant value;
    const HRESULT hr = GetUUID(params.at(0), &value);
    // The value is passed on even when GetUUID failed; it is then still the empty variant made
    // above.
    if (result != nullptr) {
        *result = value;
    }
    return hr;
}

ComPtr<IClassFactory> MSXSLExtensionsFactory() {
    return ComPtr<IClassFactory>(new TMSXSLExtensionsFactory);
}

} // namespace trevolo
