#pragma once

// The interface of the hosted add-in, as the program calls it: nine members after IDispatch's, all returning a result
// code, seven of them called by the program. The repository the program passes is the one it made for the run.

#include "EAInterfaces.h"

namespace trevolo {

// The add-in's class.
inline constexpr QUuid CLASS_CoAddin64 = Guid("78D9FFEC-B272-42E3-A4D2-1572B73446C3");

class IAddin : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr QUuid IID = Guid("0AB482B3-5ADA-4ACD-A57D-12A6015A3792");

    virtual HRESULT Connect(IDualRepository* repository, QString* result) = 0;
    virtual HRESULT Disconnect() = 0;
    // `items` receives a one-dimensional TSafeArray of item texts.
    virtual HRESULT GetMenuItems(IDualRepository* repository, const QString& location, const QString& menuName,
                                 QVariant* items) = 0;
    virtual HRESULT Reserved10(IDualRepository* repository) = 0; // never called by the program
    virtual HRESULT MenuItemClick(IDualRepository* repository, const QString& location, const QString& menuName,
                                  const QString& itemName) = 0;
    virtual HRESULT Reserved12(IDualRepository* repository) = 0; // never called by the program
    virtual HRESULT NotifyStarted(IDualRepository* repository) = 0;
    virtual HRESULT NotifyStopping(IDualRepository* repository) = 0;
    virtual HRESULT ContextItemChanged(IDualRepository* repository, const QString& guid, std::int32_t objectType) = 0;

protected:
    ~IAddin() = default;
};

} // namespace trevolo
