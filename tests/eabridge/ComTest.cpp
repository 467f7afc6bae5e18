/*
 * Tests the COM-style helpers: GUID reading and writing, reference counting and interface lookup
 * through TComObject and ComPtr, the per-thread error record, the exceptions OleCheck raises, and
 * VarToStr's conversions. Three small interfaces form a chain (ISecond extends IFirst) beside an
 * unrelated one, and TCounted implements both branches so each IID can be asked for. Because the
 * error record belongs to one thread and GetErrorInfo takes it, each test sets the record right
 * before the call that reads it.
 */
#include "ComObj.h"

#include <gtest/gtest.h>

#include <thread>

using namespace trevolo;

namespace {

// Base repeats the interface's direct base class and IID is built at compile time by Guid; the
// lookup test expects an ISecond object to answer IFirst's IID as well.
class IFirst : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("A760C4F6-8894-4A0E-ADE3-1642F0F49323");
    virtual int First() = 0;
};

class ISecond : public IFirst {
public:
    using Base = IFirst;
    static constexpr QUuid IID = Guid("36A5EC3D-DE32-44B3-A752-E02581CA6088");
    virtual int Second() = 0;
};

class IOther : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("85E0A7C7-0E42-4D2D-8C77-A02783EDC8BC");
    virtual int Other() = 0;
};

// Counts its living objects, so a test sees the last release destroy it.
class TCounted final : public TComObject<ISecond, IOther> {
public:
    // Living counts constructions minus destructions, so a test can see exactly when the last
    // Release destroys the object.
    TCounted() { ++Living; }
    int First() override { return 1; }
    int Second() override { return 2; }
    int Other() override { return 3; }
    // Shared by every TCounted; each test that creates one must leave it back at zero, as the
    // first test asserts at its start.
    static inline int Living = 0;

private:
    // Private, so nothing outside can delete a TCounted directly; the reference-counting test
    // shows the final Release still destroys it.
    ~TCounted() override { --Living; }
};

} // namespace

// Guid takes lowercase digits without braces, while GuidToString always writes uppercase inside
// braces.
TEST(Guid, ReadsAndWritesTheUsualForm) {
    constexpr QUuid clsid = Guid("78d9ffec-b272-42e3-a4d2-1572b73446c3");
    EXPECT_EQ(clsid, QUuid::fromString(QStringLiteral("{78D9FFEC-B272-42E3-A4D2-1572B73446C3}")));
    EXPECT_EQ(GuidToString(clsid), "{78D9FFEC-B272-42E3-A4D2-1572B73446C3}");
}

TEST(ComObject, CountsReferencesAndGoesWithTheLastOne) {
    ASSERT_EQ(TCounted::Living, 0);
    auto* object = new TCounted;
    // new leaves the count at zero, so this explicit AddRef makes it 1.
    EXPECT_EQ(object->AddRef(), 1u) << "the count starts at zero";
    {
        const ComPtr<ISecond> second(object);
        ComPtr<ISecond> copy = second;
        const ComPtr<ISecond> moved = std::move(copy);
        EXPECT_FALSE(copy);
        // Trace: 1 from the explicit AddRef, 2 after second, 3 after copy; the move hands copy's
        // reference to moved without adding one, so this AddRef gives 4.
        EXPECT_EQ(object->AddRef(), 4u);
        EXPECT_EQ(object->Release(), 3u);
    }
    // At the scope's end moved and second each released once, bringing the count back to 1; copy
    // held nothing after the move.
    EXPECT_EQ(TCounted::Living, 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(TCounted::Living, 0);
}

TEST(ComObject, AnswersItsInterfacesAndTheOnesTheyExtend) {
    const ComPtr<ISecond> object(new TCounted);
    EXPECT_EQ(object.As<IFirst>()->First(), 1) << "an interface that the implemented one extends";
    EXPECT_EQ(object.As<IOther>()->Other(), 3);
    // One identity, whichever interface it is asked through.
    EXPECT_EQ(object.As<IUnknown>().get(), object.As<IOther>().As<IUnknown>().get());

    // raw starts non-null so the test can see the refused query clear it.
    void* raw = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IDispatch::IID, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr) << "a refused interface leaves the caller's variable empty";
    // A null out pointer is refused with E_POINTER even for an IID the object implements.
    EXPECT_EQ(object->QueryInterface(IOther::IID, nullptr), E_POINTER);
}

TEST(ErrorInfo, BelongsToTheThreadThatSetItAndIsTakenOnce) {
    SetErrorInfo(TErrorInfo{IOther::IID, QString(), QStringLiteral("hier"), QString(), 0});
    std::optional<TErrorInfo> seenThere;
    std::optional<TErrorInfo> leftThere;
    // The lambda writes through references, so the optionals are read only after join.
    std::thread other([&] {
        seenThere = GetErrorInfo();
        SetErrorInfo(TErrorInfo{IFirst::IID, QString(), QStringLiteral("daar"), QString(), 0});
        leftThere = GetErrorInfo();
    });
    other.join();
    EXPECT_FALSE(seenThere) << "another thread starts without a record";
    ASSERT_TRUE(leftThere);
    EXPECT_EQ(leftThere->Description, "daar");

    const std::optional<TErrorInfo> here = GetErrorInfo();
    ASSERT_TRUE(here);
    EXPECT_EQ(here->Description, "hier") << "the other thread's record did not replace this one";
    EXPECT_EQ(here->Guid, IOther::IID);
    EXPECT_FALSE(GetErrorInfo()) << "taking the record leaves none";
}

TEST(OleCheck, RaisesWithTheCalleesDescriptionOrTheSystemsText) {
    // S_FALSE has no failure bit, so it counts as success.
    EXPECT_NO_THROW(OleCheck(S_FALSE));

    SetErrorInfo(TErrorInfo{IOther::IID, QString(), QStringLiteral("De add-in is gestopt"), QString(), 0});
    try {
        // With a record set, the exception takes the record's Description as its message and keeps
        // the HRESULT it was given.
        OleCheck(E_FAIL);
        FAIL() << "no exception";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.message(), "De add-in is gestopt");
        EXPECT_EQ(error.ErrorCode(), E_FAIL);
    }

    // With no record, the message falls back to the system text for the code, the same text
    // SysErrorMessage gives.
    SetErrorInfo(std::nullopt);
    try {
        OleCheck(REGDB_E_CLASSNOTREG);
        FAIL() << "no exception";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.message(), "Klasse is niet geregistreerd");
    }
    // A code that has no known text gets a generic message with the code written in hex.
    EXPECT_EQ(SysErrorMessage(HRESULT(0x80001234u)), "Onbekende fout (0x80001234)");
}

TEST(VarToStr, GivesTextOnlyForValuesThatHaveIt) {
    // An invalid variant and a null variant both give empty text with the default arguments.
    EXPECT_EQ(VarToStr(QVariant()), "");
    EXPECT_EQ(VarToStr(QVariant::fromValue(nullptr)), "");
    EXPECT_EQ(VarToStr(QVariant(42)), "42");
    EXPECT_EQ(VarToStr(QVariant(QStringLiteral("venster"))), "venster");
    // No result code of its own (an object's member meeting one fails with E_UNEXPECTED), and a message that speaks
    // the user's language, not a type's name.
    struct Case {
        QVariant value;
        bool nullIsEmpty;
        QString message;
    };
    // Null fails only when nullIsEmpty is false; lists, safe arrays and maps fail even when it is
    // true.
    const Case cases[] = {
        {QVariant::fromValue(nullptr), false, "Een lege waarde (null) kan niet worden omgezet naar tekst."},
        {QVariant::fromValue(TSafeArray{0, {1, 2}}), true, "Een lijst kan niet worden omgezet naar tekst."},
        {QVariant(QVariantList{1, 2}), true, "Een lijst kan niet worden omgezet naar tekst."},
        {QVariant(QVariantMap{{"a", 1}}), true,
         "Een verzameling van namen en waarden kan niet worden omgezet naar tekst."},
    };
    // EOleSysError is caught first, so an exception that carries its own result code counts as a
    // failure whatever else it is.
    for (const Case& c : cases) {
        try {
            VarToStr(c.value, c.nullIsEmpty);
            ADD_FAILURE() << c.message.toStdString() << ": no exception";
        } catch (const EOleSysError&) {
            ADD_FAILURE() << c.message.toStdString() << ": a result code of its own";
        } catch (const EVariantTypeCastError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}
