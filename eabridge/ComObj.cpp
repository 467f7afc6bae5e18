/*
 * Converts between result codes, exceptions and the thread's error record. OleCheck and
 * FailureReason read the record that a failed call left, so the caller clears it before that call.
 * VarToStr turns a variant into text or raises EVariantTypeCastError with a message for the user.
 * CurrentExceptionMessage and HandleSafeCallException rethrow the exception in flight to sort it,
 * so they work only inside a catch block. HandleSafeCallException also fills the error record for
 * the interface.
 */
#include "ComObj.h"

namespace trevolo {

namespace {

// What a variant without text holds, as the user reads it in a message (the type's own name is a programmer's word).
QString variantKind(const QVariant& value) {
    // The tests run in order: null first, then lists, name-value sets and pointers, with a plain
    // "waarde zonder tekst" as the fallback.
    const int type = value.metaType().id();
    if (type == QMetaType::Nullptr) {
        return QStringLiteral("Een lege waarde (null)");
    }
    if (value.canConvert<TSafeArray>() || type == QMetaType::QVariantList || type == QMetaType::QStringList ||
        type == QMetaType::QByteArrayList) {
        return QStringLiteral("Een lijst");
    }
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        return QStringLiteral("Een verzameling van namen en waarden");
    }
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject) ||
        value.metaType().flags().testFlag(QMetaType::IsPointer)) {
        return QStringLiteral("Een object");
    }
    return QStringLiteral("Een waarde zonder tekst");
}

} // namespace

void OleCheck(HRESULT hr) {
    if (Succeeded(hr)) {
        return;
    }
    const std::optional<TErrorInfo> info = GetErrorInfo();
    // A record with an empty description counts as none, so the system's text for the code is
    // used.
    if (info && !info->Description.isEmpty()) {
        throw EOleSysError(hr, info->Description, info->HelpContext);
    }
    throw EOleSysError(hr);
}

QString FailureReason(HRESULT hr) {
    const std::optional<TErrorInfo> info = GetErrorInfo();
    return info && !info->Description.isEmpty() ? info->Description : SysErrorMessage(hr);
}

QString VarToStr(const QVariant& value, bool nullIsEmpty) {
    const bool isNull = value.metaType().id() == QMetaType::Nullptr;
    if (!value.isValid() || (isNull && nullIsEmpty)) {
        return QString();
    }
    if (isNull || !value.canConvert<QString>()) {
        throw EVariantTypeCastError(QStringLiteral("%1 kan niet worden omgezet naar tekst.").arg(variantKind(value)));
    }
    return value.toString();
}

QString CurrentExceptionMessage() noexcept {
    try {
        // A bare throw rethrows the exception being handled; outside a catch block it calls
        // std::terminate.
        throw;
    } catch (const ETrevoloError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return SysErrorMessage(E_UNEXPECTED);
    }
}

const TTypeInfo& OwnTypeInfo(const QUuid& iid) {
    const TTypeInfo* info = LoadTypeLibFromProgram().GetTypeInfoOfGuid(iid);
    if (info == nullptr) {
        throw EOleSysError(TYPE_E_ELEMENTNOTFOUND);
    }
    return *info;
}

HRESULT HandleSafeCallException(const QUuid& guid) noexcept {
    // An EOleSysError whose code is no failure, such as S_FALSE, still yields E_UNEXPECTED, so a
    // thrown failure never reaches the caller as success.
    HRESULT result = E_UNEXPECTED;
    TErrorInfo info;
    info.Guid = guid;
    try {
        throw;
    } catch (const EOleSysError& error) {
        if (Failed(error.ErrorCode())) {
            result = error.ErrorCode();
        }
        info.Description = error.message();
        info.HelpContext = error.HelpContext();
    } catch (...) {
        info.Description = CurrentExceptionMessage();
    }
    SetErrorInfo(std::move(info));
    return result;
}

} // namespace trevolo
