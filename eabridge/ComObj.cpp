#include "ComObj.h"

namespace trevolo {

void OleCheck(HRESULT hr) {
    if (Succeeded(hr)) {
        return;
    }
    const std::optional<TErrorInfo> info = GetErrorInfo();
    if (info && !info->Description.isEmpty()) {
        throw EOleSysError(hr, info->Description, info->HelpContext);
    }
    throw EOleSysError(hr);
}

QString VarToStr(const QVariant& value, bool nullIsEmpty) {
    const bool isNull = value.metaType().id() == QMetaType::Nullptr;
    if (!value.isValid() || (isNull && nullIsEmpty)) {
        return QString();
    }
    if (isNull || !value.canConvert<QString>()) {
        throw EOleSysError(DISP_E_TYPEMISMATCH,
                           QStringLiteral("Een variant van het type %1 kan niet worden omgezet naar tekst")
                               .arg(QString::fromLatin1(value.metaType().name())));
    }
    return value.toString();
}

const TTypeInfo& OwnTypeInfo(const QUuid& iid) {
    const TTypeInfo* info = LoadTypeLibFromProgram().GetTypeInfoOfGuid(iid);
    if (info == nullptr) {
        throw EOleSysError(TYPE_E_ELEMENTNOTFOUND);
    }
    return *info;
}

HRESULT HandleSafeCallException(const QUuid& guid) noexcept {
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
    } catch (const ETrevoloError& error) {
        info.Description = error.message();
    } catch (const std::exception& error) {
        info.Description = QString::fromUtf8(error.what());
    } catch (...) {
        info.Description = SysErrorMessage(E_UNEXPECTED);
    }
    SetErrorInfo(std::move(info));
    return result;
}

} // namespace trevolo
