/*
 * Holds the program's type library and the lookups into it. makeLibrary builds every entry, and
 * describe gives each entry the flags and base interface that follow from its kind.
 * LoadTypeLibFromProgram builds the library once and returns it on each call. FindFunc and
 * GetTypeInfoOfGuid search in list order and return a pointer into the library, or null when
 * nothing matches.
 */
#include "TypeLibrary.h"

#include "EAInterfaces.h"
#include "MSXSLExtensions.h"

namespace trevolo {

// Linear search by dispatch id that returns the first match; for example, 202 finds GetUUID in
// IMSXSLExtensions and finds nothing in the memberless interfaces.
const TFuncDesc* TTypeInfo::FindFunc(std::int32_t dispId) const {
    for (const TFuncDesc& func : Funcs) {
        if (func.DispId == dispId) {
            return &func;
        }
    }
    return nullptr;
}

// Names are compared ignoring case, so "getuuid" and "GETUUID" both find GetUUID.
const TFuncDesc* TTypeInfo::FindFunc(const QString& name) const {
    for (const TFuncDesc& func : Funcs) {
        if (func.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &func;
        }
    }
    return nullptr;
}

// Returns the first entry with this GUID in TypeInfos order, whether it is an interface or a
// class.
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

// A type description; its flags follow from its kind, and an interface names the interface it extends.
TTypeInfo describe(TTypeKind kind, const QString& name, const QUuid& guid, const QString& help,
                   QList<TImplTypeDesc> implemented = {}) {
    TTypeInfo info;
    info.Kind = kind;
    info.Name = name;
    info.Guid = guid;
    info.HelpString = help;
    // A dual interface gets 0x40 | 0x100 | 0x1000 = 0x1140 and extends IDispatch. A plain
    // interface gets 0x100 and extends IUnknown. A class gets 0x2 and the list it was given. The
    // `implemented` argument is read only for a class.
    switch (kind) {
    case TTypeKind::DualInterface:
        info.TypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
        info.ImplTypes = {{QStringLiteral("IDispatch"), IDispatch::IID, false}};
        break;
    case TTypeKind::Interface:
        info.TypeFlags = TYPEFLAG_FOLEAUTOMATION;
        info.ImplTypes = {{QStringLiteral("IUnknown"), IUnknown::IID, false}};
        break;
    case TTypeKind::CoClass:
        info.TypeFlags = TYPEFLAG_FCANCREATE;
        info.ImplTypes = std::move(implemented);
        break;
    }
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
    // The imported libraries are listed by file name, library id and major and minor version.
    lib.Imports = {
        {QStringLiteral("stdole2.tlb"), LIBID_StdOle, 2, 0},
        {QStringLiteral("EA.TLB"), LIBID_ModellingTool, 2, 10},
    };

    // IMSXSLExtensions is built apart from the others because it is the only interface given a
    // member, which is set after describe.
    TTypeInfo msxsl = describe(TTypeKind::DualInterface, QStringLiteral("IMSXSLExtensions"), IMSXSLExtensions::IID,
                               QStringLiteral("Dispatch interface for MSXSLExtensions Object"));
    // Slot 7 is the first after IUnknown's three methods and IDispatch's four. The one parameter,
    // Id, is an input VARIANT, and the result is a VARIANT.
    msxsl.Funcs = {{QStringLiteral("GetUUID"),
                    IMSXSLExtensions::DISPID_GetUUID,
                    7,
                    {{QStringLiteral("Id"), QStringLiteral("VARIANT"), true}},
                    QStringLiteral("VARIANT")}};

    // Each interface comes just before the class that implements it. For each class, the entry
    // marked true is its default interface.
    lib.TypeInfos = {
        describe(TTypeKind::DualInterface, QStringLiteral("IEADualRepository"), IEADualRepository::IID,
                 QStringLiteral("Dispatch interface for DualRepository Object")),
        describe(TTypeKind::CoClass, QStringLiteral("EADualRepository"), CLASS_EADualRepository,
                 QStringLiteral("DualRepository Object"),
                 {{QStringLiteral("IEADualRepository"), IEADualRepository::IID, true},
                  {QStringLiteral("IDualRepository"), IDualRepository::IID, false}}),
        describe(TTypeKind::Interface, QStringLiteral("IEADualPackage"), IEADualPackage::IID,
                 QStringLiteral("Interface for EADualPackage Object")),
        describe(TTypeKind::CoClass, QStringLiteral("EADualPackage"), CLASS_EADualPackage,
                 QStringLiteral("EADualPackage"), {{QStringLiteral("IEADualPackage"), IEADualPackage::IID, true}}),
        describe(TTypeKind::Interface, QStringLiteral("IEADualProject"), IEADualProject::IID,
                 QStringLiteral("Interface for EADualProject Object")),
        describe(TTypeKind::CoClass, QStringLiteral("EADualProject"), CLASS_EADualProject,
                 QStringLiteral("EADualProject"), {{QStringLiteral("IEADualProject"), IEADualProject::IID, true}}),
        msxsl,
        describe(TTypeKind::CoClass, QStringLiteral("MSXSLExtensions"), CLASS_MSXSLExtensions,
                 QStringLiteral("MSXSLExtensions Object"),
                 {{QStringLiteral("IMSXSLExtensions"), IMSXSLExtensions::IID, true}}),
        describe(TTypeKind::DualInterface, QStringLiteral("IEADualElement"), IEADualElement::IID,
                 QStringLiteral("Dispatch interface for EADualElement Object")),
        describe(TTypeKind::CoClass, QStringLiteral("EADualElement"), CLASS_EADualElement,
                 QStringLiteral("EADualElement Object"),
                 {{QStringLiteral("IEADualElement"), IEADualElement::IID, true}}),
        describe(TTypeKind::DualInterface, QStringLiteral("IEADualCollection"), IEADualCollection::IID,
                 QStringLiteral("Dispatch interface for EADualCollection Object")),
        describe(TTypeKind::CoClass, QStringLiteral("EADualCollection"), CLASS_EADualCollection, QString(),
                 {{QStringLiteral("IDualCollection"), IDualCollection::IID, true}}),
    };
    return lib;
}

} // namespace

const TTypeLib& LoadTypeLibFromProgram() {
    // The static local is built on the first call only. Every later call returns the same object,
    // and C++ runs the initialisation once even if first calls happen at the same time.
    static const TTypeLib library = makeLibrary();
    return library;
}

} // namespace trevolo
