#include "EAValdromeAddin.h"

#include "ComObj.h"
#include "ComServer.h"
#include "Dialogs.h"

namespace trevolo {

ComPtr<IAddin> AddinInstance;

bool IsAddinLoaded() {
    return bool(AddinInstance);
}

ComPtr<IAddin> GetAddin() {
    if (AddinInstance) {
        return AddinInstance;
    }
    try {
        void* raw = nullptr;
        const HRESULT hr = CoCreateInstance(CLASS_CoAddin64, nullptr, IUnknown::IID, &raw);
        if (Failed(hr)) {
            throw EOleSysError(
                hr, QStringLiteral("%1, ClassID: %2").arg(SysErrorMessage(hr), GuidToString(CLASS_CoAddin64)));
        }
        const ComPtr<IUnknown> object = AdoptInterface<IUnknown>(raw);
        AddinInstance = object.As<IAddin>();
        if (!AddinInstance) {
            throw EOleSysError(E_NOINTERFACE);
        }
    } catch (const ETrevoloError& error) {
        AddinInstance = nullptr;
        ShowError(AddinLoadErrorMessage + QStringLiteral("\n\n") + error.message() + QStringLiteral("\n\n") +
                  AddinLoadErrorQuestion);
    }
    return AddinInstance;
}

void ReleaseAddin() {
    AddinInstance = nullptr;
}

} // namespace trevolo
