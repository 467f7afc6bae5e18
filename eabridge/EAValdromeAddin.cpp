#include "EAValdromeAddin.h"

#include "ComObj.h"
#include "ComServer.h"
#include "Dialogs.h"

namespace trevolo {

ComPtr<IAddin> AddinInstance;

bool IsAddinLoaded() {
    return bool(AddinInstance);
}

void ShowAddinLoadError(const QString& reason) {
    ShowError(AddinLoadErrorMessage + QStringLiteral("\n\n") + reason + QStringLiteral("\n\n") +
              AddinLoadErrorQuestion);
}

void CallAddin(const std::function<HRESULT()>& call) {
    SetErrorInfo(std::nullopt);
    HRESULT hr = S_OK;
    try {
        hr = call();
    } catch (...) {
        throw EAddinException(CurrentExceptionMessage());
    }
    OleCheck(hr);
}

ComPtr<IAddin> GetAddin() {
    if (AddinInstance) {
        return AddinInstance;
    }
    try {
        void* raw = nullptr;
        SetErrorInfo(std::nullopt);
        const HRESULT hr = CoCreateInstance(CLASS_CoAddin64, nullptr, IUnknown::IID, &raw);
        if (Failed(hr)) {
            // What the add-in said about its failure, when it said something; else the system's text for the code.
            throw EOleSysError(hr,
                               QStringLiteral("%1, ClassID: %2").arg(FailureReason(hr), GuidToString(CLASS_CoAddin64)));
        }
        const ComPtr<IUnknown> object = AdoptInterface<IUnknown>(raw);
        AddinInstance = object.As<IAddin>();
        if (!AddinInstance) {
            throw EOleSysError(E_NOINTERFACE);
        }
    } catch (...) {
        // The add-in's own code ran here (its class object, its constructor, its interface lookup): whatever it
        // threw means it cannot be used.
        AddinInstance = nullptr;
        ShowAddinLoadError(CurrentExceptionMessage());
    }
    return AddinInstance;
}

void ReleaseAddin() {
    AddinInstance = nullptr;
}

} // namespace trevolo
