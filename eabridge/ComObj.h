#pragma once

// The frame of the program's automation objects: IUnknown, IDispatch answered from the object's own interface in the
// program's type library, ISupportErrorInfo for that interface, and the failure guard through which every member
// runs, so that no exception ever crosses an interface.

#include "Com.h"
#include "Errors.h"
#include "TypeLibrary.h"

namespace trevolo {

// A failure that carries a result code. Its message is the system's text for the code unless one is given.
class EOleSysError : public ETrevoloError {
public:
    explicit EOleSysError(HRESULT errorCode, const QString& message = QString(), ULONG helpContext = 0)
        : ETrevoloError(message.isEmpty() ? SysErrorMessage(errorCode) : message), FErrorCode(errorCode),
          FHelpContext(helpContext) {}
    HRESULT ErrorCode() const { return FErrorCode; }
    ULONG HelpContext() const { return FHelpContext; }
    QString className() const override { return QStringLiteral("EOleSysError"); }

private:
    HRESULT FErrorCode;
    ULONG FHelpContext;
};

// Raises EOleSysError for a failed result: with the description of the thread's error record when the callee left
// one, else with the system's text for the code. The caller clears the record before the call it checks.
void OleCheck(HRESULT hr);

// Why a call failed with `hr`: the description it left in the thread's error record (which this takes), else the
// system's text for the code. The caller clears the record before the call.
QString FailureReason(HRESULT hr);

// A variant that has no text. It carries no result code of its own, so an object's member that meets one fails with
// E_UNEXPECTED like any other failure.
TREVOLO_ERROR_CLASS(EVariantTypeCastError, ETrevoloError)

// A variant's text: the empty text for an empty variant, and for a null one when `nullIsEmpty`; raises
// EVariantTypeCastError for a value that has no text, such as an array or an object.
QString VarToStr(const QVariant& value, bool nullIsEmpty = true);

// Called inside a catch block: the message of the exception in flight, whatever was thrown (the system's text for
// E_UNEXPECTED when it is no exception class that has one).
QString CurrentExceptionMessage() noexcept;

// The type information of one of the program's own interfaces; raises EOleSysError when the library lacks it.
const TTypeInfo& OwnTypeInfo(const QUuid& iid);

// Called inside a catch block: the result for the exception in flight, with the thread's error record set for the
// interface `guid` (description: the exception's message).
HRESULT HandleSafeCallException(const QUuid& guid) noexcept;

template <class Own, class... Others> class TAutoObject : public TComObject<Own, Others..., ISupportErrorInfo> {
public:
    HRESULT GetTypeInfoCount(std::uint32_t* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t index, const TTypeInfo** info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        *info = nullptr;
        if (index != 0) {
            return DISP_E_BADINDEX;
        }
        *info = FTypeInfo;
        return S_OK;
    }
    HRESULT GetIDsOfNames(const QString& name, std::int32_t* dispId) override {
        const TFuncDesc* func = FTypeInfo->FindFunc(name);
        if (func == nullptr) {
            return DISP_E_UNKNOWNNAME;
        }
        *dispId = func->DispId;
        return S_OK;
    }
    HRESULT Invoke(std::int32_t dispId, QVariantList& params, QVariant* result) override {
        const TFuncDesc* func = FTypeInfo->FindFunc(dispId);
        if (func == nullptr) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (params.size() != func->Params.size()) {
            return DISP_E_BADPARAMCOUNT;
        }
        return InvokeMember(*func, params, result);
    }
    HRESULT InterfaceSupportsErrorInfo(const QUuid& iid) override { return iid == Own::IID ? S_OK : S_FALSE; }

protected:
    TAutoObject() : FTypeInfo(&OwnTypeInfo(Own::IID)) {}

    // Runs a member's body under the failure guard: S_OK, or the failure's result with the error record set.
    template <class Body> HRESULT SafeCall(Body&& body) noexcept {
        try {
            body();
            return S_OK;
        } catch (...) {
            return HandleSafeCallException(Own::IID);
        }
    }

    // A late-bound call of a member that the own interface declares; classes whose interface has members override it.
    virtual HRESULT InvokeMember(const TFuncDesc&, QVariantList&, QVariant*) { return DISP_E_MEMBERNOTFOUND; }

private:
    const TTypeInfo* FTypeInfo;
};

} // namespace trevolo
