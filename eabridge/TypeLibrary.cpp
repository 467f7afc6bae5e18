#include "TypeLibrary.h"

#include "EAInterfaces.h"
#include "MSXSLExtensions.h"

namespace trevolo {

const TFuncDesc* TTypeInfo::FindFunc(std::int32_t dispId) const {
    for (const TFuncDesc& func : Funcs) {
        if (func.DispId == dispId) {
            return &func;
        }
    }
    return nullptr;
}

const TFuncDesc* TTypeInfo::FindFunc(const QString& name) const {
    for (const TFuncDesc& func : Funcs) {
        if (func.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &func;
        }
    }
    return nullptr;
}

const TTypeInfo* TTypeLib::GetTypeInfoOfGuid(const QUuid& guid) const {
    for (const TTypeInfo& info : TypeInfos) {
        if (info.Guid == guid) {
            return &info;
        }
    }
    return nullptr;
}

namespace {

constexpr QUuid LIBID_StdOle = Guid("00020430-0000-0000-C000-000000000046");
constexpr QUuid LIBID_ModellingTool = Guid("64FB2BF4-9EFA-11D2-8307-C45586000000");

constexpr std::uint32_t DualFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

TTypeInfo dualInterface(const QString& name, const QUuid& guid, const QString& help) {
    TTypeInfo info;
    info.Kind = TTypeKind::DualInterface;
    info.Name = name;
    info.Guid = guid;
    info.TypeFlags = DualFlags;
    info.HelpString = help;
    info.ImplTypes = {{QStringLiteral("IDispatch"), IDispatch::IID, false}};
    return info;
}

TTypeInfo plainInterface(const QString& name, const QUuid& guid, const QString& help) {
    TTypeInfo info;
    info.Kind = TTypeKind::Interface;
    info.Name = name;
    info.Guid = guid;
    info.TypeFlags = TYPEFLAG_FOLEAUTOMATION;
    info.HelpString = help;
    info.ImplTypes = {{QStringLiteral("IUnknown"), IUnknown::IID, false}};
    return info;
}

TTypeInfo coClass(const QString& name, const QUuid& guid, const QString& help, QList<TImplTypeDesc> implemented) {
    TTypeInfo info;
    info.Kind = TTypeKind::CoClass;
    info.Name = name;
    info.Guid = guid;
    info.TypeFlags = TYPEFLAG_FCANCREATE;
    info.HelpString = help;
    info.ImplTypes = std::move(implemented);
    return info;
}

TTypeLib makeLibrary() {
    TTypeLib lib;
    lib.Name = QStringLiteral("Trevolo");
    lib.LibId = LIBID_Trevolo;
    lib.MajorVersion = 1;
    lib.MinorVersion = 0;
    lib.Lcid = 1033;
    lib.SysKind = TSysKind::Win64;
    lib.Imports = {
        {QStringLiteral("stdole2.tlb"), LIBID_StdOle, 2, 0},
        {QStringLiteral("EA.TLB"), LIBID_ModellingTool, 2, 10},
    };

    TTypeInfo msxsl = dualInterface(QStringLiteral("IMSXSLExtensions"), IMSXSLExtensions::IID,
                                    QStringLiteral("Dispatch interface for MSXSLExtensions Object"));
    msxsl.Funcs = {{QStringLiteral("GetUUID"),
                    IMSXSLExtensions::DISPID_GetUUID,
                    7,
                    {{QStringLiteral("Id"), QStringLiteral("VARIANT"), true}},
                    QStringLiteral("VARIANT")}};

    lib.TypeInfos = {
        dualInterface(QStringLiteral("IEADualRepository"), IEADualRepository::IID,
                      QStringLiteral("Dispatch interface for DualRepository Object")),
        coClass(QStringLiteral("EADualRepository"), CLASS_EADualRepository, QStringLiteral("DualRepository Object"),
                {{QStringLiteral("IEADualRepository"), IEADualRepository::IID, true},
                 {QStringLiteral("IDualRepository"), IDualRepository::IID, false}}),
        plainInterface(QStringLiteral("IEADualPackage"), IEADualPackage::IID,
                       QStringLiteral("Interface for EADualPackage Object")),
        coClass(QStringLiteral("EADualPackage"), CLASS_EADualPackage, QStringLiteral("EADualPackage"),
                {{QStringLiteral("IEADualPackage"), IEADualPackage::IID, true}}),
        plainInterface(QStringLiteral("IEADualProject"), IEADualProject::IID,
                       QStringLiteral("Interface for EADualProject Object")),
        coClass(QStringLiteral("EADualProject"), CLASS_EADualProject, QStringLiteral("EADualProject"),
                {{QStringLiteral("IEADualProject"), IEADualProject::IID, true}}),
        msxsl,
        coClass(QStringLiteral("MSXSLExtensions"), CLASS_MSXSLExtensions, QStringLiteral("MSXSLExtensions Object"),
                {{QStringLiteral("IMSXSLExtensions"), IMSXSLExtensions::IID, true}}),
        dualInterface(QStringLiteral("IEADualElement"), IEADualElement::IID,
                      QStringLiteral("Dispatch interface for EADualElement Object")),
        coClass(QStringLiteral("EADualElement"), CLASS_EADualElement, QStringLiteral("EADualElement Object"),
                {{QStringLiteral("IEADualElement"), IEADualElement::IID, true}}),
        dualInterface(QStringLiteral("IEADualCollection"), IEADualCollection::IID,
                      QStringLiteral("Dispatch interface for EADualCollection Object")),
        coClass(QStringLiteral("EADualCollection"), CLASS_EADualCollection, QString(),
                {{QStringLiteral("IDualCollection"), IDualCollection::IID, true}}),
    };
    return lib;
}

} // namespace

const TTypeLib& LoadTypeLibFromProgram() {
    static const TTypeLib library = makeLibrary();
    return library;
}

} // namespace trevolo
