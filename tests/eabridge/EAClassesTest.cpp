/*
 * Tests the five dual EA objects (repository, package, project, element, collection) in two ways:
 * through CallMember by member index, and through their typed methods. The index test walks every
 * index of each interface, running a custom check for active members and giving every other index
 * a TProbe of ten out arguments, of which at most one may be cleared. Several tests share
 * ModelPackage and ModelPackageIntf, so the package tests reset its element in TearDown and
 * repository tests set it as the context item themselves. Failures are checked through the
 * thread's error record, which the fixtures and loops clear beforehand.
 */
#include "EAClasses.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Wraps an out pointer that a callee filled with AdoptInterface, so the reference handed out is
// released when the ComPtr goes.
template <class I> ComPtr<I> adopt(void* raw) {
    return AdoptInterface<I>(raw);
}

// Out variables of every kind in positions 1 to 10, each holding a value of its own, so that a test sees which ones
// a member wrote. The kinds repeat: out interface, out text, out VARIANT, out 32-bit and out 16-bit integer.
class TProbe {
public:
    // Positions 1 to 10 map to indices 0 to 9; TKind(i % 5) gives Interface, Text, Variant, Int32,
    // Int16 and then the same five again.
    static constexpr int Count = 10;
    enum class TKind { Interface, Text, Variant, Int32, Int16 };

    // `position` (0: none) is made an out VARIANT or a pointer-sized out value, as a clearing member takes it.
    explicit TProbe(int position = 0, TClearKind kind = TClearKind::Pointer) {
        for (int i = 0; i < Count; ++i) {
            m_kinds[i] = TKind(i % 5);
            // Non-null marker addresses that are only compared, never dereferenced.
            m_pointers[i] = reinterpret_cast<void*>(quintptr(0x1000 + i));
            m_texts[i] = QStringLiteral("waarde %1").arg(i);
            m_variants[i] = QVariant(i);
            m_ints[i] = 1000 + i;
            m_shorts[i] = std::int16_t(100 + i);
        }
        // A clearing position must be a kind zeroed() can check: Variant when asked for, otherwise
        // Interface, except that Text stays Text since a cleared text is empty. Example: position
        // 4 (index 3, Int32) becomes Interface for {88, 4} and Variant for {158, 4, Variant};
        // position 7 (index 6, Text) stays Text for {76, 7}.
        if (position > 0) {
            TKind& kindThere = m_kinds[position - 1];
            if (kind == TClearKind::Variant) {
                kindThere = TKind::Variant;
            } else if (kindThere != TKind::Interface && kindThere != TKind::Text) {
                kindThere = TKind::Interface;
            }
        }
        // args holds addresses inside this object's arrays, so a TProbe must not be copied or
        // moved after construction, or the pointers would aim at the old one.
        for (int i = 0; i < Count; ++i) {
            switch (m_kinds[i]) {
            case TKind::Interface:
                args.emplace_back(&m_pointers[i]);
                break;
            case TKind::Text:
                args.emplace_back(&m_texts[i]);
                break;
            case TKind::Variant:
                args.emplace_back(&m_variants[i]);
                break;
            case TKind::Int32:
                args.emplace_back(&m_ints[i]);
                break;
            case TKind::Int16:
                args.emplace_back(&m_shorts[i]);
                break;
            }
        }
    }

    // Compares against the same formulas the constructor used; keep both in step.
    bool unchanged(int position) const {
        const int i = position - 1;
        switch (m_kinds[i]) {
        case TKind::Interface:
            return m_pointers[i] == reinterpret_cast<void*>(quintptr(0x1000 + i));
        case TKind::Text:
            return m_texts[i] == QStringLiteral("waarde %1").arg(i);
        case TKind::Variant:
            return m_variants[i] == QVariant(i);
        case TKind::Int32:
            return m_ints[i] == 1000 + i;
        case TKind::Int16:
            return m_shorts[i] == 100 + i;
        }
        return false;
    }
    // The integer kinds return false because there is no zero state to tell apart, which is why
    // the constructor never leaves a clearing position as one of them.
    bool zeroed(int position) const {
        const int i = position - 1;
        switch (m_kinds[i]) {
        case TKind::Interface:
            return m_pointers[i] == nullptr;
        case TKind::Text:
            return m_texts[i].isEmpty();
        case TKind::Variant:
            return !m_variants[i].isValid();
        default:
            return false;
        }
    }

    TMemberArgs args;

private:
    std::array<TKind, Count> m_kinds{};
    std::array<void*, Count> m_pointers{};
    std::array<QString, Count> m_texts;
    std::array<QVariant, Count> m_variants;
    std::array<std::int32_t, Count> m_ints{};
    std::array<std::int16_t, Count> m_shorts{};
};

// Check makes the call itself, with the member's declared arguments.
struct TActiveCase {
    int Index;
    std::function<void(IDualMembers&)> Check;
};
struct TClearingCase {
    int Index;
    // The 1-based position of the out argument the member sets to zero; Kind says whether it is a
    // VARIANT or a pointer-sized value.
    int Argument;
    TClearKind Kind = TClearKind::Pointer;
};
struct TInterfaceCase {
    const char* Name;
    // Indices 0 to MemberCount - 1 are walked; any index not listed in Active must answer S_OK and
    // write nothing apart from its clearing argument.
    int MemberCount;
    std::function<ComPtr<IDualMembers>()> Make;
    QList<TActiveCase> Active;
    QList<TClearingCase> Clearing;
};

// The out pointer is appended as the last argument. The result is adopted so its reference is
// released, and the extra reference from QueryInterface is adopted and dropped at once.
void expectInterface(IDualMembers& object, int index, TMemberArgs args, const QUuid& iid) {
    void* raw = nullptr;
    args.emplace_back(&raw);
    ASSERT_EQ(object.CallMember(index, args), S_OK);
    ASSERT_NE(raw, nullptr);
    const ComPtr<IUnknown> result = adopt<IUnknown>(raw);
    EXPECT_TRUE(result.As<IUnknown>()) << "a counted, usable interface";
    void* asked = nullptr;
    EXPECT_EQ(result->QueryInterface(iid, &asked), S_OK);
    adopt<IUnknown>(asked);
}

void expectText(IDualMembers& object, int index, TMemberArgs args, const QString& expected) {
    // Seeded with non-empty text so an out argument that is never written fails the comparison.
    QString text = QStringLiteral("vooraf");
    args.emplace_back(&text);
    ASSERT_EQ(object.CallMember(index, args), S_OK);
    EXPECT_EQ(text, expected);
}

// What every index of the five interfaces does, as the member tables say. Active members are called with the
// arguments of their declaration; the others with probes of every kind.
const QList<TInterfaceCase>& interfaceCases() {
    // Built once; each Make lambda creates a fresh object every time the table test runs.
    static const QList<TInterfaceCase> cases = {
        {"IDualRepository",
         176,
         [] {
             auto* repository = new TEADualRepository;
             // The context item is set so that index 58 hands back the package.
             repository->SetContextItem(ModelPackageIntf.As<IDispatch>());
             return ComPtr<IDualMembers>(static_cast<IDualRepository*>(repository));
         },
         {
             {16, [](IDualMembers& o) { expectInterface(o, 16, {}, IDualProject::IID); }},
             {23,
              [](IDualMembers& o) {
                  TMemberArgs args;
                  EXPECT_EQ(o.CallMember(23, args), S_OK);
              }},
             {49,
              [](IDualMembers& o) {
                  // Starts non-null so the test sees the member set it to nil.
                  void* control = reinterpret_cast<void*>(1);
                  TMemberArgs args{QStringLiteral("Tab"), QStringLiteral("Ctl.Id"), &control};
                  EXPECT_EQ(o.CallMember(49, args), S_OK);
                  EXPECT_EQ(control, nullptr) << "no handler: nil";
              }},
             {55, [](IDualMembers& o) { expectInterface(o, 55, {PackageGuidText}, IDualElement::IID); }},
             {58,
              [](IDualMembers& o) {
                  // type starts at -1 so the value 5 can only come from the call.
                  std::int32_t type = -1;
                  void* raw = nullptr;
                  TMemberArgs args{&raw, &type};
                  ASSERT_EQ(o.CallMember(58, args), S_OK);
                  const ComPtr<IDispatch> item = adopt<IDispatch>(raw);
                  EXPECT_EQ(item.As<IUnknown>().get(), ModelPackageIntf.As<IUnknown>().get());
                  EXPECT_EQ(type, 5);
              }},
             {82,
              [](IDualMembers& o) {
                  std::int32_t value = 0;
                  TMemberArgs args{&value};
                  EXPECT_EQ(o.CallMember(82, args), S_OK);
                  EXPECT_EQ(value, 1);
              }},
             {85,
              [](IDualMembers& o) {
                  TMemberArgs args{QStringLiteral("Tab")};
                  EXPECT_EQ(o.CallMember(85, args), S_OK);
              }},
             {123,
              [](IDualMembers& o) {
                  void* control = reinterpret_cast<void*>(1);
                  TMemberArgs args{QStringLiteral("Venster"), QStringLiteral("Ctl.Id"), &control};
                  EXPECT_EQ(o.CallMember(123, args), S_OK);
                  EXPECT_EQ(control, nullptr);
              }},
             {132,
              [](IDualMembers& o) {
                  // VARIANT_TRUE has all 16 bits set; the second check pins that width.
                  VARIANT_BOOL removed = VARIANT_FALSE;
                  TMemberArgs args{QVariant(), &removed};
                  EXPECT_EQ(o.CallMember(132, args), S_OK);
                  EXPECT_EQ(removed, VARIANT_TRUE);
                  EXPECT_EQ(std::uint16_t(removed), 0xFFFFu);
              }},
         },
         {{88, 4}, {129, 4}, {142, 5}, {143, 5}, {158, 4, TClearKind::Variant}, {163, 4}, {165, 4}, {168, 4}}},
        {"IDualPackage",
         88,
         [] { return ComPtr<IDualMembers>(static_cast<IDualPackage*>(new TEADualPackage)); },
         {
             {1, [](IDualMembers& o) { expectText(o, 1, {}, "Informatiemodel"); }},
             {11, [](IDualMembers& o) { expectText(o, 11, {}, "PackageGUID"); }},
             {43, [](IDualMembers& o) { expectInterface(o, 43, {}, IDualElement::IID); }},
             {62, [](IDualMembers& o) { expectText(o, 62, {}, "informatiemodel,basismodel"); }},
         },
         {}},
        {"IDualProject",
         96,
         [] { return ComPtr<IDualMembers>(static_cast<IDualProject*>(new TEADualProject)); },
         {
             {28,
              [](IDualMembers& o) {
                  QTemporaryDir dir;
                  void* result = reinterpret_cast<void*>(1);
                  // Six empty entries come first, so the file name is argument 7 and the result
                  // argument 8.
                  TMemberArgs args(6);
                  args.emplace_back(dir.filePath("export.xml"));
                  args.emplace_back(&result);
                  EXPECT_EQ(o.CallMember(28, args), S_OK);
                  EXPECT_EQ(result, nullptr);
                  // No OnModelXML handler is set on this object, and the export writes no file.
                  EXPECT_FALSE(QFile::exists(dir.filePath("export.xml"))) << "no handler: nothing written";
              }},
             {34, [](IDualMembers& o) { expectText(o, 34, {std::monostate()}, "XMLGUID"); }},
         },
         {{37, 5}, {44, 4}, {62, 4}, {63, 5}, {68, 9}, {76, 7}, {78, 4}, {92, 4}, {94, 4}, {95, 4}}},
        {"IDualElement",
         168,
         [] { return ComPtr<IDualMembers>(static_cast<IDualElement*>(new TEADualElement)); },
         {{11, [](IDualMembers& o) { expectInterface(o, 11, {}, IDualCollection::IID); }}},
         {}},
        {"IDualCollection",
         10,
         [] { return ComPtr<IDualMembers>(static_cast<IDualCollection*>(new TEADualCollection)); },
         {{1,
           [](IDualMembers& o) {
               // Seeded with 7 so the zero is known to come from the call.
               std::int16_t count = 7;
               TMemberArgs args{&count};
               EXPECT_EQ(o.CallMember(1, args), S_OK);
               EXPECT_EQ(count, 0);
           }}},
         {}},
    };
    return cases;
}

} // namespace

TEST(MemberTables, EveryIndexOfTheFiveInterfacesAnswersAsItsTableSays) {
    for (const TInterfaceCase& table : interfaceCases()) {
        // One object takes every index in sequence, so a member that changed its state would
        // affect the later indices.
        const ComPtr<IDualMembers> object = table.Make();
        int active = 0;
        int clearing = 0;
        for (int index = 0; index < table.MemberCount; ++index) {
            SCOPED_TRACE(testing::Message() << table.Name << " index " << index);
            const auto activeCase = std::find_if(table.Active.begin(), table.Active.end(),
                                                 [&](const TActiveCase& c) { return c.Index == index; });
            if (activeCase != table.Active.end()) {
                activeCase->Check(*object);
                ++active;
                continue;
            }
            const auto clearingCase = std::find_if(table.Clearing.begin(), table.Clearing.end(),
                                                   [&](const TClearingCase& c) { return c.Index == index; });
            const int position = clearingCase != table.Clearing.end() ? clearingCase->Argument : 0;
            // Kind is read only when a clearing case was found; otherwise clearingCase is end()
            // and must not be dereferenced.
            TProbe probe(position, position > 0 ? clearingCase->Kind : TClearKind::Pointer);
            // ASSERT stops the whole test at the first member that fails, since later results
            // would be noise.
            ASSERT_EQ(object->CallMember(index, probe.args), S_OK);
            for (int p = 1; p <= TProbe::Count; ++p) {
                if (p == position) {
                    EXPECT_TRUE(probe.zeroed(p)) << "argument " << p << " is set to zero";
                } else {
                    EXPECT_TRUE(probe.unchanged(p)) << "argument " << p << " is not written";
                }
            }
            clearing += position > 0 ? 1 : 0;
        }
        // Each listed case must have been met exactly once, which catches an index outside 0 to
        // MemberCount - 1 or a duplicate in a table.
        EXPECT_EQ(active, table.Active.size()) << table.Name;
        EXPECT_EQ(clearing, table.Clearing.size()) << table.Name;

        TMemberArgs none;
        // -1 and MemberCount are the first indices just outside the range.
        EXPECT_EQ(object->CallMember(-1, none), DISP_E_MEMBERNOTFOUND) << table.Name;
        EXPECT_EQ(object->CallMember(table.MemberCount, none), DISP_E_MEMBERNOTFOUND) << table.Name;
    }
}

TEST(MemberTables, ArgumentsOfTheWrongKindFailWithoutCrossingTheInterfaceOrCountingAnything) {
    auto* raw = new TEADualRepository;
    const ComPtr<IDualRepository> repository(raw);
    raw->SetContextItem(ModelPackageIntf.As<IDispatch>());
    std::int32_t notAPointer = 0;
    void* item = nullptr;
    struct Case {
        const char* name;
        int index;
        TMemberArgs args;
        HRESULT expected;
    };
    // Each case breaks one rule: too few arguments, text in an interface slot, a null out
    // variable, an integer where index 88 needs its fourth argument, and text where index 58 wants
    // an integer.
    const Case cases[] = {
        {"missing out argument", 16, {}, DISP_E_BADPARAMCOUNT},
        {"text where an interface goes", 16, {QStringLiteral("x")}, DISP_E_TYPEMISMATCH},
        {"null out variable", 82, {static_cast<std::int32_t*>(nullptr)}, E_POINTER},
        {"clearing member without its argument", 88, {&notAPointer}, DISP_E_BADPARAMCOUNT},
        {"text where the object type goes", 58, {&item, QStringLiteral("5")}, DISP_E_TYPEMISMATCH},
    };
    for (Case c : cases) {
        // Cleared each time so that the record read afterwards can only come from this call.
        SetErrorInfo(std::nullopt);
        EXPECT_EQ(repository->CallMember(c.index, c.args), c.expected) << c.name;
        const std::optional<TErrorInfo> info = GetErrorInfo();
        ASSERT_TRUE(info) << c.name;
        // The record names the object's own interface, not the tool interface the member belongs
        // to.
        EXPECT_EQ(info->Guid, IEADualRepository::IID) << c.name;
    }
    // Case 58 failed on its second argument, so its first out variable must still be null.
    EXPECT_EQ(item, nullptr) << "no item handed out by a call that failed";
}

TEST(AutomationFrame, LateBindingFindsNoMemberOnAnyOfTheFiveObjects) {
    struct Case {
        const char* own;
        ComPtr<IDispatch> object;
        QUuid ownIid;
        QUuid toolIid;
    };
    const Case cases[] = {
        {"IEADualRepository", ComPtr<IDispatch>(static_cast<IDualRepository*>(new TEADualRepository)),
         IEADualRepository::IID, IDualRepository::IID},
        {"IEADualPackage", ComPtr<IDispatch>(static_cast<IDualPackage*>(new TEADualPackage)), IEADualPackage::IID,
         IDualPackage::IID},
        {"IEADualProject", ComPtr<IDispatch>(static_cast<IDualProject*>(new TEADualProject)), IEADualProject::IID,
         IDualProject::IID},
        {"IEADualElement", ComPtr<IDispatch>(static_cast<IDualElement*>(new TEADualElement)), IEADualElement::IID,
         IDualElement::IID},
        {"IEADualCollection", ComPtr<IDispatch>(static_cast<IDualCollection*>(new TEADualCollection)),
         IEADualCollection::IID, IDualCollection::IID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        std::int32_t dispId = 0;
        // Late binding finds nothing: no name resolves and no dispatch id can be invoked.
        EXPECT_EQ(c.object->GetIDsOfNames(QStringLiteral("Name"), &dispId), DISP_E_UNKNOWNNAME);
        QVariantList params;
        QVariant result;
        EXPECT_EQ(c.object->Invoke(1, params, &result), DISP_E_MEMBERNOTFOUND);

        std::uint32_t count = 0;
        EXPECT_EQ(c.object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        const TTypeInfo* info = nullptr;
        // One type description, at index 0, named after the object's own interface and listing no
        // functions; index 1 is out of range.
        ASSERT_EQ(c.object->GetTypeInfo(0, &info), S_OK);
        EXPECT_EQ(info->Name, c.own) << "the own interface's type information";
        EXPECT_TRUE(info->Funcs.isEmpty());
        EXPECT_EQ(c.object->GetTypeInfo(1, &info), DISP_E_BADINDEX);

        // Each successful query hands out a reference, which adopt releases.
        for (const QUuid& iid : {c.ownIid, c.toolIid, IDispatch::IID, ISupportErrorInfo::IID}) {
            void* raw = nullptr;
            EXPECT_EQ(c.object->QueryInterface(iid, &raw), S_OK) << GuidToString(iid).toStdString();
            adopt<IUnknown>(raw);
        }
        const ComPtr<ISupportErrorInfo> errorInfo = c.object.As<ISupportErrorInfo>();
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(c.ownIid), S_OK);
        // Only the own interface reports error-record support, matching the Guid the failing
        // members write into the record.
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(c.toolIid), S_FALSE);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Repository

class Repository : public ::testing::Test {
protected:
    void SetUp() override {
        // raw keeps the concrete type so tests can set handlers; repository owns the reference and
        // frees the object in the fixture's teardown.
        raw = new TEADualRepository;
        repository = ComPtr<IDualRepository>(raw);
        SetErrorInfo(std::nullopt);
    }

    TEADualRepository* raw = nullptr;
    ComPtr<IDualRepository> repository;
};

TEST_F(Repository, WindowAndTabRequestsReachTheirHandlersAndReturnWhatTheyGive) {
    QStringList seen;
    const ComPtr<IUnknown> control(static_cast<IDualCollection*>(new TEADualCollection));
    // The handler gets the sender, name and id and may fill obj; whatever it leaves there is what
    // AddWindow returns.
    raw->OnAddWindow = [&](TEADualRepository* sender, const QString& name, const QString& id, ComPtr<IUnknown>& obj) {
        EXPECT_EQ(sender, raw);
        seen << "window " + name + " " + id;
        obj = control;
    };
    raw->OnAddTab = [&](TEADualRepository*, const QString& name, const QString& id, ComPtr<IUnknown>&) {
        seen << "tab " + name + " " + id;
    };
    raw->OnRemoveTab = [&](TEADualRepository*, const QString& name) { seen << "remove tab " + name; };
    raw->OnRemoveWindow = [&](TEADualRepository*, const QString& name) { seen << "remove window " + name; };

    IUnknown* window = nullptr;
    EXPECT_EQ(repository->AddWindow("Venster", "A.Venster", &window), S_OK);
    EXPECT_EQ(window, control.get());
    // AddWindow handed the caller a reference to control, which Adopt releases.
    ComPtr<IUnknown>::Adopt(window);
    // Starts non-null; the tab handler leaves obj empty, so AddTab must return nil.
    IUnknown* tab = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(repository->AddTab("Blad", "A.Blad", &tab), S_OK);
    EXPECT_EQ(tab, nullptr) << "what the handler leaves: nothing";
    // The name reaches the handler untrimmed, spaces included, as the expected list shows.
    EXPECT_EQ(repository->RemoveTab(" Blad "), S_OK);
    VARIANT_BOOL removed = VARIANT_FALSE;
    // A null name reaches the handler as empty text and removed comes back true; 12 arrives as
    // "12".
    EXPECT_EQ(repository->RemoveWindow(QVariant::fromValue(nullptr), &removed), S_OK);
    EXPECT_EQ(removed, VARIANT_TRUE);
    EXPECT_EQ(repository->RemoveWindow(QVariant(12), &removed), S_OK);
    EXPECT_EQ(seen, QStringList({"window Venster A.Venster", "tab Blad A.Blad", "remove tab  Blad ", "remove window ",
                                 "remove window 12"}));

    // A name that is no text: the member's failure guard, in the user's language.
    SetErrorInfo(std::nullopt);
    // VarToStr rejects the list inside the member, which fails with E_UNEXPECTED and records
    // VarToStr's message.
    EXPECT_EQ(repository->RemoveWindow(QVariant(QVariantList{"a", "b"}), &removed), E_UNEXPECTED);
    const std::optional<TErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, "Een lijst kan niet worden omgezet naar tekst.");
}

TEST_F(Repository, AFailingHandlerGivesTheResultAndTheErrorRecordAndLeavesTheRepositoryUsable) {
    raw->OnAddTab = [](TEADualRepository*, const QString&, const QString&, ComPtr<IUnknown>&) {
        throw ETrevoloError(QStringLiteral("Geen eerste besturingselement"));
    };
    raw->OnAddWindow = [](TEADualRepository*, const QString&, const QString&, ComPtr<IUnknown>&) {
        throw EOleSysError(CO_E_CLASSSTRING);
    };
    IUnknown* control = reinterpret_cast<IUnknown*>(1);
    // A handler's ETrevoloError becomes E_UNEXPECTED, with the exception's message as Description,
    // a fixed Guid and no Source.
    EXPECT_EQ(repository->AddTab("Blad", "A.Blad", &control), E_UNEXPECTED);
    EXPECT_EQ(control, nullptr) << "set to nil before the handler ran";
    std::optional<TErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, "Geen eerste besturingselement");
    EXPECT_EQ(info->Guid, Guid("E883C32F-07C2-4422-8654-04F4114A545E"));
    EXPECT_TRUE(info->Source.isEmpty());

    // An EOleSysError keeps its own code, and the record takes the system text for that code.
    EXPECT_EQ(repository->AddWindow("Venster", "X", &control), CO_E_CLASSSTRING) << "the code the exception carries";
    info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, "Ongeldige klassetekenreeks");

    std::int32_t one = 0;
    // After both failures the repository still answers its other members.
    EXPECT_EQ(repository->GetFixedOne(&one), S_OK);
    EXPECT_EQ(one, 1);
}

TEST_F(Repository, ElementByGuidAnswersOnlyTheExactPackageGuid) {
    // Case, trailing spaces, empty text and other GUIDs all miss: S_OK with a null element, never
    // an error.
    for (const QString& guid : {QStringLiteral("packageguid"), QString(), QStringLiteral("PackageGUID "),
                                QStringLiteral("{78D9FFEC-B272-42E3-A4D2-1572B73446C3}")}) {
        IDualElement* element = reinterpret_cast<IDualElement*>(1);
        EXPECT_EQ(repository->GetElementByGuid(guid, &element), S_OK);
        EXPECT_EQ(element, nullptr) << guid.toStdString();
    }
    IDualElement* element = nullptr;
    ASSERT_EQ(repository->GetElementByGuid("PackageGUID", &element), S_OK);
    const ComPtr<IDualElement> fromRepository = ComPtr<IDualElement>::Adopt(element);
    ASSERT_EQ(ModelPackageIntf->GetElement(&element), S_OK);
    // A hit is the package's own element, the same pointer GetElement hands out.
    EXPECT_EQ(fromRepository.get(), ComPtr<IDualElement>::Adopt(element).get()) << "the package's own element";
}

TEST_F(Repository, ContextItemIsThePackageOnceSetAndNothingBefore) {
    IDispatch* item = reinterpret_cast<IDispatch*>(1);
    std::int32_t type = 77;
    // Before SetContextItem the item is null and the type is left untouched.
    EXPECT_EQ(repository->GetContextItem(&item, &type), S_OK);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(type, 77) << "the object type is not written without an item";

    raw->SetContextItem(ModelPackageIntf.As<IDispatch>());
    EXPECT_EQ(repository->GetContextItem(&item, &type), S_OK);
    const ComPtr<IDualPackage> package = ComPtr<IDispatch>::Adopt(item).As<IDualPackage>();
    ASSERT_TRUE(package);
    // 5 is the object type given for the package.
    EXPECT_EQ(type, 5);
    QString name;
    EXPECT_EQ(package->GetName(&name), S_OK);
    EXPECT_EQ(name, "Informatiemodel") << "no model open";
}

TEST_F(Repository, TheLastReleaseEndsItAndItsProjectUnlessTheAddinHoldsThat) {
    IDualProject* project = nullptr;
    ASSERT_EQ(repository->GetProject(&project), S_OK);
    // detach takes the fixture's reference, so this Release is the last one and destroys the
    // repository.
    IDualRepository* last = repository.detach();
    EXPECT_EQ(last->Release(), 0u) << "the repository goes";
    // The add-in's reference keeps the project working after its repository went.
    QString guid;
    // The project's own reference from GetProject keeps it working.
    EXPECT_EQ(project->GetFixedGuidText(&guid), S_OK);
    EXPECT_EQ(guid, "XMLGUID");
    EXPECT_EQ(project->Release(), 0u) << "and goes with the add-in's last reference";

    // Without the add-in's reference, the project goes with the repository (ASan reports a leak otherwise).
    auto* second = new TEADualRepository;
    second->AddRef();
    EXPECT_EQ(second->Release(), 0u);
}

// ---------------------------------------------------------------------------------------------------------------
// Package, element and collection

class Package : public ::testing::Test {
protected:
    // ModelPackage is shared, so its element is reset to an empty node for the tests that follow.
    void TearDown() override { ModelPackage->SetPackageElement(DomNode()); }

    static QString nameOf(const QString& model) {
        ModelPackage->SetPackageElement(LoadDocumentFromString(model).documentElement());
        // Seeded with text so that a name which is never written fails.
        QString name = QStringLiteral("vooraf");
        EXPECT_EQ(ModelPackageIntf->GetName(&name), S_OK);
        return name;
    }
};

TEST_F(Package, IsNamedAfterTheOpenModel) {
    const QString start =
        QStringLiteral("<mim:Informatiemodel xmlns:mim='http://www.geostandaarden.nl/mim/mim-core/1.2'>");
    const QString end = QStringLiteral("</mim:Informatiemodel>");
    EXPECT_EQ(nameOf(start + "<mim:naam>Voorbeeldmodel</mim:naam>" + end), "Voorbeeldmodel");
    EXPECT_EQ(nameOf(start + "<mim:naam/>" + end), "");
    EXPECT_EQ(nameOf(start + end), "") << "no name is no error";
    // With no element at all the name falls back to the fixed default.
    ModelPackage->SetPackageElement(DomNode());
    QString name;
    EXPECT_EQ(ModelPackageIntf->GetName(&name), S_OK);
    EXPECT_EQ(name, "Informatiemodel");
}

TEST_F(Package, HasOneElementWhoseCollectionsAreNewAndEmpty) {
    IDualElement* first = nullptr;
    IDualElement* second = nullptr;
    ASSERT_EQ(ModelPackageIntf->GetElement(&first), S_OK);
    ASSERT_EQ(ModelPackageIntf->GetElement(&second), S_OK);
    const ComPtr<IDualElement> element = ComPtr<IDualElement>::Adopt(first);
    // GetElement returns the same element each time, with a reference per call.
    EXPECT_EQ(first, ComPtr<IDualElement>::Adopt(second).get());

    IDualCollection* a = nullptr;
    IDualCollection* b = nullptr;
    ASSERT_EQ(element->GetCollection(&a), S_OK);
    ASSERT_EQ(element->GetCollection(&b), S_OK);
    const ComPtr<IDualCollection> one = ComPtr<IDualCollection>::Adopt(a);
    const ComPtr<IDualCollection> two = ComPtr<IDualCollection>::Adopt(b);
    // Unlike the element, each GetCollection call creates a new, empty collection.
    EXPECT_NE(one.get(), two.get());
    for (const auto& collection : {one, two}) {
        std::int16_t count = -1;
        EXPECT_EQ(collection->GetCount(&count), S_OK);
        EXPECT_EQ(count, 0);
    }
    // The caller holds a collection's only reference.
    EXPECT_EQ(ComPtr<IDualCollection>(one).detach()->Release(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// Project: the model export

class ProjectExport : public ::testing::Test {
protected:
    void SetUp() override {
        raw = new TEADualProject;
        project = ComPtr<IDualProject>(raw);
        SetErrorInfo(std::nullopt);
    }
    // The result is seeded with text so the test sees ExportPackage clear it on every path,
    // failures included.
    HRESULT exportTo(const QString& fileName) {
        QString result = QStringLiteral("vooraf");
        const HRESULT hr = project->ExportPackage(fileName, &result);
        EXPECT_TRUE(result.isEmpty()) << "argument 8 is set to zero first";
        return hr;
    }

    QTemporaryDir dir;
    TEADualProject* raw = nullptr;
    ComPtr<IDualProject> project;
};

TEST_F(ProjectExport, WritesTheHandlersTextAsUtf8WithAByteOrderMarkOverAnExistingFile) {
    const QString fileName = dir.filePath("model.xml");
    // The old contents are longer than the export, so any leftover tail would show in the byte
    // comparison.
    WriteTextFile(fileName, "een oud bestand dat veel langer is dan de export");
    raw->OnModelXML = [&](TEADualProject* sender, QString& xml) {
        EXPECT_EQ(sender, raw);
        // The handler always starts with an empty string and fills it.
        EXPECT_TRUE(xml.isEmpty());
        xml = QStringLiteral("<model naam=\"é\"/>");
    };
    ASSERT_EQ(exportTo(fileName), S_OK);
    // Three BOM bytes, then the text in UTF-8, so é becomes two bytes; nothing of the old file
    // remains.
    EXPECT_EQ(ReadBytes(fileName), QByteArray("\xEF\xBB\xBF<model naam=\"\xC3\xA9\"/>"));
}

TEST_F(ProjectExport, FailuresGiveUnexpectedWithTheirMessageAndLeaveNoFileBehind) {
    const QString existing = dir.filePath("bestaand.xml");
    WriteTextFile(existing, "goed");
    struct Case {
        const char* name;
        QString fileName;
        std::function<void(QString&)> handler;
        QString message;
    };
    // Empty handler output, a throwing handler, a missing folder, and an empty path whose message
    // is only checked for its opening words.
    const Case cases[] = {
        {"empty transformation", dir.filePath("leeg.xml"), [](QString& xml) { xml.clear(); }, ExportEmptyMessage},
        {"failing transformation", existing,
         [](QString&) { throw ETransformError(QStringLiteral("De omzetting is mislukt")); },
         QStringLiteral("De omzetting is mislukt")},
        {"folder that does not exist", dir.filePath("nergens/model.xml"),
         [](QString& xml) { xml = QStringLiteral("<model/>"); },
         "Het bestand " + dir.filePath("nergens/model.xml") +
             " kon niet worden geschreven: het bestand of de map bestaat niet"},
        {"empty path", QString(), [](QString& xml) { xml = QStringLiteral("<model/>"); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures c by reference; c lives for the whole iteration, past the export.
        raw->OnModelXML = [&](TEADualProject*, QString& xml) { c.handler(xml); };
        EXPECT_EQ(exportTo(c.fileName), E_UNEXPECTED);
        const std::optional<TErrorInfo> info = GetErrorInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->Guid, IEADualProject::IID);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(info->Description.startsWith("Het bestand")) << info->Description.toStdString();
        } else {
            EXPECT_EQ(info->Description, c.message);
        }
        // A failed export leaves an existing file as it was and creates no new one.
        if (c.fileName == existing) {
            EXPECT_EQ(ReadBytes(existing), "goed") << "the old file is as it was";
        } else if (!c.fileName.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.fileName));
        }
    }
    // Only the file written up front remains, so no temporary file from any failed export is left
    // in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"bestaand.xml"})) << "no temporary file left";
}
