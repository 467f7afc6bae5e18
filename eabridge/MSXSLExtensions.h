#pragma once

// The id-to-UUID rule offered to XSLT processors of other programs as an automation class: an id in GUID form stays,
// any other id gets a UUID that the object remembers, so one client sees one UUID per id across its calls. The
// program registers the class but creates no object of it; its own stylesheets use the extension function of the
// Java side.

#include "ComObj.h"

#include <QHash>

namespace trevolo {

class IMSXSLExtensions : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr QUuid IID = Guid("B45CF8CD-1F92-4669-BC4D-99D3FBC6CD16");
    static constexpr std::int32_t DISPID_GetUUID = 202;
    // `Id` holds a text; the result is `Id` itself when it is in GUID form, else the UUID given to that text.
    virtual HRESULT GetUUID(const QVariant& Id, QVariant* result) = 0;

protected:
    ~IMSXSLExtensions() = default;
};

inline constexpr QUuid CLASS_MSXSLExtensions = Guid("2D3E2216-FFD5-4CD9-BB73-FCA82E534F3E");
inline const QString MSXSLExtensionsProgID = QStringLiteral("Trevolo.MSXSLExtensions");

class TMSXSLExtensions final : public TAutoObject<IMSXSLExtensions> {
public:
    HRESULT GetUUID(const QVariant& Id, QVariant* result) override;

protected:
    HRESULT InvokeMember(const TFuncDesc& func, QVariantList& params, QVariant* result) override;

private:
    ~TMSXSLExtensions() override = default;
    QHash<QString, QString> FUUIDMap;
};

// The class factory: a new object for every client, never part of an aggregate.
ComPtr<IClassFactory> MSXSLExtensionsFactory();

} // namespace trevolo
