/*
 * Checks the type library the program builds from its own types: its header, its twelve types in a
 * fixed order with their flags and default interfaces, and the one member it declares, GetUUID.
 * The rest exercises the MSXSLExtensions class made through CoCreateInstance. Each object keeps
 * its own map from ids to generated UUIDs and answers both early-bound and through IDispatch. Ids
 * that have no text are reported through error info, and the class factory refuses aggregation.
 */
#include "TypeLibrary.h"
#include "ComServer.h"
#include "EAInterfaces.h"
#include "MSXSLExtensions.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace trevolo;

TEST(TypeLibrary, DeclaresTheProgramsTwelveTypesInOrder) {
    const TTypeLib& lib = LoadTypeLibFromProgram();
    EXPECT_EQ(lib.Name, "Trevolo");
    EXPECT_EQ(lib.LibId, Guid("B8E69349-D374-49E0-B34F-54FD679B9C19"));
    EXPECT_EQ(lib.MajorVersion, 1);
    EXPECT_EQ(lib.MinorVersion, 0);
    EXPECT_EQ(lib.Lcid, 1033u);
    EXPECT_EQ(lib.SysKind, TSysKind::Win64);
    // Exactly two imported libraries, matched by LibId and, for the second, also by its minor
    // version.
    ASSERT_EQ(lib.Imports.size(), 2);
    EXPECT_EQ(lib.Imports.at(0).LibId, Guid("00020430-0000-0000-C000-000000000046"));
    EXPECT_EQ(lib.Imports.at(1).LibId, Guid("64FB2BF4-9EFA-11D2-8307-C45586000000"));
    EXPECT_EQ(lib.Imports.at(1).MinorVersion, 10);

    // Short names for the three kinds, so the table stays readable.
    constexpr auto dual = TTypeKind::DualInterface;
    constexpr auto plain = TTypeKind::Interface;
    constexpr auto coclass = TTypeKind::CoClass;
    struct Expected {
        TTypeKind kind;
        const char* name;
        QUuid guid;
        const char* help;
        const char* defaultInterface; // the implemented or extended interface listed first
    };
    // Interfaces and their classes alternate, each class listing the interface before it as its
    // default. The last class is the exception: its default is IDualCollection and its help string
    // is empty.
    const Expected expected[] = {
        {dual, "IEADualRepository", Guid("E883C32F-07C2-4422-8654-04F4114A545E"),
         "Dispatch interface for DualRepository Object", "IDispatch"},
        {coclass, "EADualRepository", Guid("FBD00294-CECA-43AF-90CC-0226ADC12E5C"), "DualRepository Object",
         "IEADualRepository"},
        {plain, "IEADualPackage", Guid("950C6846-1433-402E-86C9-07D54A418051"), "Interface for EADualPackage Object",
         "IUnknown"},
        {coclass, "EADualPackage", Guid("C27CBF77-F955-42F6-BCB3-6F4A58894A24"), "EADualPackage", "IEADualPackage"},
        {plain, "IEADualProject", Guid("6061D3AB-949E-4A9B-8A6C-83E90B2C85E7"), "Interface for EADualProject Object",
         "IUnknown"},
        {coclass, "EADualProject", Guid("2A61E053-31FE-4A1D-B65B-EF941267AEDD"), "EADualProject", "IEADualProject"},
        {dual, "IMSXSLExtensions", Guid("B45CF8CD-1F92-4669-BC4D-99D3FBC6CD16"),
         "Dispatch interface for MSXSLExtensions Object", "IDispatch"},
        {coclass, "MSXSLExtensions", Guid("2D3E2216-FFD5-4CD9-BB73-FCA82E534F3E"), "MSXSLExtensions Object",
         "IMSXSLExtensions"},
        {dual, "IEADualElement", Guid("13E118E2-79CB-4595-B3DF-6418E4B8355E"),
         "Dispatch interface for EADualElement Object", "IDispatch"},
        {coclass, "EADualElement", Guid("943516B1-ADBA-42D0-8BC7-F8635ECAA836"), "EADualElement Object",
         "IEADualElement"},
        {dual, "IEADualCollection", Guid("CFDEF66B-11F3-4214-9921-0046830BF4CC"),
         "Dispatch interface for EADualCollection Object", "IDispatch"},
        {coclass, "EADualCollection", Guid("30164519-BC15-4FB5-BE2A-07631977B2FC"), "", "IDualCollection"},
    };
    ASSERT_EQ(lib.TypeInfos.size(), 12);
    // The count is asserted first, so indexing twelve entries cannot run past the list.
    for (int i = 0; i < 12; ++i) {
        const TTypeInfo& info = lib.TypeInfos.at(i);
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(info.Kind, e.kind);
        EXPECT_EQ(info.Name, e.name);
        EXPECT_EQ(info.Guid, e.guid);
        EXPECT_EQ(info.HelpString, e.help);
        // Asserted before first(), so an empty list stops the case.
        ASSERT_FALSE(info.ImplTypes.isEmpty());
        EXPECT_EQ(info.ImplTypes.first().Name, e.defaultInterface);
        EXPECT_EQ(info.MajorVersion, 0);
        // Flags follow the kind. The first entry, a dual interface, must carry FDUAL,
        // FOLEAUTOMATION and FDISPATCHABLE together; the second, a class, FCANCREATE alone; a
        // plain interface, FOLEAUTOMATION alone. The comparison is exact, so any extra flag fails.
        const std::uint32_t flags = e.kind == dual ? TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE
                                    : e.kind == plain ? TYPEFLAG_FOLEAUTOMATION
                                                      : TYPEFLAG_FCANCREATE;
        EXPECT_EQ(info.TypeFlags, flags);
        // Only the type whose GUID is IMSXSLExtensions::IID may list functions; its class, which
        // has a GUID of its own, lists none.
        EXPECT_EQ(info.Funcs.isEmpty(), e.guid != IMSXSLExtensions::IID) << "only IMSXSLExtensions has a member";
    }
    // The repository class implements both its own interface (the default) and the modelling tool's.
    EXPECT_TRUE(lib.TypeInfos.at(1).ImplTypes.at(0).IsDefault);
    // The second implemented type is the modelling tool's interface, found by its IID.
    EXPECT_EQ(lib.TypeInfos.at(1).ImplTypes.at(1).Guid, IDualRepository::IID);

    // Looking up the first entry's GUID finds the same dual interface, with no functions of its
    // own.
    const TTypeInfo* repository = lib.GetTypeInfoOfGuid(Guid("E883C32F-07C2-4422-8654-04F4114A545E"));
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(repository->Kind, TTypeKind::DualInterface);
    EXPECT_TRUE(repository->Funcs.isEmpty());
    // A GUID the library only refers to is not one of its types, so the lookup gives null.
    EXPECT_EQ(lib.GetTypeInfoOfGuid(IDualRepository::IID), nullptr) << "the modelling tool's own library declares that";

    // Entry six is IMSXSLExtensions; FindFunc looks a member up by its dispatch ID, which is 202
    // for GetUUID.
    const TFuncDesc* getUuid = lib.TypeInfos.at(6).FindFunc(202);
    ASSERT_NE(getUuid, nullptr);
    EXPECT_EQ(getUuid->Name, "GetUUID");
    // Slot 7 comes after the three IUnknown and four IDispatch methods that precede it in the
    // vtable.
    EXPECT_EQ(getUuid->VtableSlot, 7);
    ASSERT_EQ(getUuid->Params.size(), 1);
    EXPECT_EQ(getUuid->Params.at(0).Name, "Id");
    EXPECT_EQ(getUuid->Params.at(0).Type, "VARIANT");
}

// ---------------------------------------------------------------------------------------------------------------
// MSXSLExtensions

namespace {

// Lower-case hexadecimal in groups of 8, 4, 4, 4 and 12, without braces, matched as a whole.
const QRegularExpression UuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// Uses EXPECT rather than ASSERT, so the caller gets whatever pointer raw holds and checks it
// itself, as EachClientObjectKeepsItsOwnMapOfIds does.
ComPtr<IMSXSLExtensions> createExtensions() {
    void* raw = nullptr;
    EXPECT_EQ(CoCreateInstance(CLASS_MSXSLExtensions, nullptr, IMSXSLExtensions::IID, &raw), S_OK);
    return AdoptInterface<IMSXSLExtensions>(raw);
}

// The result stays an empty variant when GetUUID fails.
QVariant uuidOf(IMSXSLExtensions& extensions, const QVariant& id) {
    QVariant result;
    EXPECT_EQ(extensions.GetUUID(id, &result), S_OK);
    return result;
}

} // namespace

TEST(MSXSLExtensions, EachClientObjectKeepsItsOwnMapOfIds) {
    const ComPtr<IMSXSLExtensions> one = createExtensions();
    const ComPtr<IMSXSLExtensions> two = createExtensions();
    ASSERT_TRUE(one && two);
    // Two separate objects, so each has a map of its own.
    EXPECT_NE(one.get(), two.get()) << "every client gets an object of its own";

    const QVariant x = uuidOf(*one, QStringLiteral("x"));
    EXPECT_EQ(x.metaType().id(), QMetaType::QString);
    EXPECT_TRUE(UuidForm.match(x.toString()).hasMatch());
    // The same id asked twice of one object gives the same UUID; the other object has mapped
    // nothing yet and makes a different one.
    EXPECT_EQ(uuidOf(*one, QStringLiteral("x")), x);
    EXPECT_NE(uuidOf(*two, QStringLiteral("x")), x);
    // A null variant and an empty string are one key.
    EXPECT_EQ(uuidOf(*one, QVariant()), uuidOf(*one, QString())) << "an empty variant is the empty text";

    // A bare GUID comes back as given, in either case; one in braces is no bare GUID.
    const QString guid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // The bare GUID comes back unchanged, in upper case as given; the braced form gets a generated
    // UUID instead.
    EXPECT_EQ(uuidOf(*one, guid), QVariant(guid));
    EXPECT_NE(uuidOf(*one, u'{' + guid + u'}'), QVariant(u'{' + guid + u'}'));
    // 42 is keyed as the text "42" and gets a generated UUID.
    EXPECT_TRUE(UuidForm.match(uuidOf(*one, 42).toString()).hasMatch()) << "a number is read as its text";
}

TEST(MSXSLExtensions, AnswersGetUUIDLateBoundByItsDispatchIdentifier) {
    const ComPtr<IMSXSLExtensions> extensions = createExtensions();
    std::int32_t dispId = 0;
    // Name lookup ignores case, so "getuuid" finds GetUUID at 202; a longer name that merely
    // starts with it is unknown.
    ASSERT_EQ(extensions->GetIDsOfNames(QStringLiteral("getuuid"), &dispId), S_OK);
    EXPECT_EQ(dispId, 202);
    EXPECT_EQ(extensions->GetIDsOfNames(QStringLiteral("GetUUIDs"), &dispId), DISP_E_UNKNOWNNAME);

    QVariantList params{QStringLiteral("y")};
    QVariant result;
    // Invoke takes the dispatch ID and a parameter list, and GetUUID needs exactly one parameter.
    ASSERT_EQ(extensions->Invoke(202, params, &result), S_OK);
    EXPECT_EQ(result, uuidOf(*extensions, QStringLiteral("y"))) << "the same map, early or late bound";
    // 203 names no member; an empty parameter list is a wrong count.
    EXPECT_EQ(extensions->Invoke(203, params, &result), DISP_E_MEMBERNOTFOUND);
    QVariantList none;
    EXPECT_EQ(extensions->Invoke(202, none, &result), DISP_E_BADPARAMCOUNT);
}

TEST(MSXSLExtensions, AnIdWithoutTextIsAConversionErrorForTheClient) {
    const ComPtr<IMSXSLExtensions> extensions = createExtensions();
    // Neither a null pointer nor a one-element safe array has a text form.
    for (const QVariant& id : {QVariant::fromValue(nullptr), QVariant::fromValue(TSafeArray{0, {1}})}) {
        // Clears the error info first, so the info read after the call can only have come from
        // GetUUID.
        SetErrorInfo(std::nullopt);
        QVariant result;
        EXPECT_EQ(extensions->GetUUID(id, &result), E_UNEXPECTED);
        const std::optional<TErrorInfo> info = GetErrorInfo();
        ASSERT_TRUE(info);
        // The error info names the interface as its source and carries the Dutch conversion
        // message.
        EXPECT_EQ(info->Guid, IMSXSLExtensions::IID);
        EXPECT_TRUE(info->Description.contains("kan niet worden omgezet naar tekst"));
    }
}

TEST(MSXSLExtensions, ItsClassFactoryMakesNoAggregatesAndNoOtherClasses) {
    void* raw = nullptr;
    ASSERT_EQ(CoGetClassObject(CLASS_MSXSLExtensions, IClassFactory::IID, &raw), S_OK);
    const ComPtr<IClassFactory> factory = AdoptInterface<IClassFactory>(raw);
    const ComPtr<IMSXSLExtensions> outer = createExtensions();
    // Passing an outer object asks for aggregation, which the factory refuses.
    EXPECT_EQ(factory->CreateInstance(outer.get(), IUnknown::IID, &raw), CLASS_E_NOAGGREGATION);
    // raw still held the factory pointer from CoGetClassObject, so null here shows that the
    // refusal clears the out pointer.
    EXPECT_EQ(raw, nullptr);

    QUuid clsid;
    // The class is registered under this ProgID.
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Trevolo.MSXSLExtensions"), &clsid), S_OK);
    EXPECT_EQ(clsid, CLASS_MSXSLExtensions);
    // The modelling-tool objects are made by the program alone.
    EXPECT_EQ(CoCreateInstance(CLASS_EADualRepository, nullptr, IUnknown::IID, &raw), REGDB_E_CLASSNOTREG);
}
