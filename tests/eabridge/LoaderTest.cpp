#include "ComServer.h"
#include "Constants.h"
#include "EAClasses.h"
#include "EAValdromeAddin.h"
#include "RecordingDialogs.h"
#include "SampleAddin.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

class IPlain : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("38F87FFB-5EB4-40B8-96A0-583B952B3A62");
};

class TPlain final : public TComObject<IPlain> {};

class TPlainFactory final : public TComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, const QUuid& iid, void** object) override {
        const ComPtr<IPlain> plain(new TPlain);
        return plain->QueryInterface(iid, object);
    }
    HRESULT LockServer(bool) override { return S_OK; }
};

QString loadError(const QString& reason) {
    return AddinLoadErrorMessage + "\n\n" + reason + "\n\n" + AddinLoadErrorQuestion;
}

QStringList callsOf(const ComPtr<IAddin>& addin) {
    QStringList calls;
    addin.As<sample::ISampleAddin>()->GetCalls(&calls);
    return calls;
}

} // namespace

class Loader : public ::testing::Test {
protected:
    void TearDown() override {
        ReleaseAddin();
        SetAddinFolder(QString());
        RevokeClassObject(CLASS_CoAddin64);
    }
    RecordingDialogs dialogs;
};

TEST_F(Loader, CreatesTheAddinFromItsPluginOnceUntilReleased) {
    EXPECT_FALSE(IsAddinLoaded());
    const ComPtr<IAddin> first = GetAddin();
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsAddinLoaded());
    EXPECT_EQ(GetAddin().get(), first.get()) << "the second request gives the same object";
    EXPECT_TRUE(dialogs.entries.isEmpty());
    ASSERT_TRUE(first.As<sample::ISampleAddin>()) << "the sample add-in of the program folder's addins/";

    first.As<sample::ISampleAddin>()->SetExportFileName("gezien");
    ReleaseAddin();
    EXPECT_FALSE(IsAddinLoaded());
    ReleaseAddin();
    EXPECT_FALSE(IsAddinLoaded()) << "releasing nothing does nothing";
    const ComPtr<IAddin> next = GetAddin();
    ASSERT_TRUE(next);
    EXPECT_TRUE(callsOf(next).isEmpty());
}

TEST_F(Loader, WithoutThePluginTellsTheUserEveryTimeAndGivesNothing) {
    QTemporaryDir folder;
    WriteTextFile(folder.filePath("kapot.so"), "geen bibliotheek");
    SetAddinFolder(folder.path());
    const QString expected = loadError("Klasse is niet geregistreerd, ClassID: {78D9FFEC-B272-42E3-A4D2-1572B73446C3}");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(GetAddin());
        EXPECT_FALSE(IsAddinLoaded());
        ASSERT_EQ(dialogs.entries.size(), attempt) << "no failure is remembered";
        EXPECT_EQ(dialogs.entries.last().type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs.entries.last().text, expected);
    }
}

// Every add-in serves the one add-in class: with two libraries in the folder that serve it, or one of its controls, the
// program cannot tell which one the user meant and loads neither, naming both.
TEST_F(Loader, TwoLibrariesServingOneClassAreRefusedByName) {
    QTemporaryDir folder;
    const QString sample = AddinFolder() + QStringLiteral("/libvoorbeeld.so");
    ASSERT_TRUE(QFile::exists(sample));
    ASSERT_TRUE(QFile::copy(sample, folder.filePath("libmijn.so")));
    ASSERT_TRUE(QFile::copy(sample, folder.filePath("libvoorbeeld.so")));
    SetAddinFolder(folder.path());

    EXPECT_FALSE(GetAddin());
    EXPECT_FALSE(IsAddinLoaded());
    const QString ambiguity = QStringLiteral("Meer dan één bibliotheek in %1 biedt deze klasse aan (libmijn.so, "
                                             "libvoorbeeld.so); laat er één staan")
                                  .arg(QDir::toNativeSeparators(folder.path()));
    EXPECT_EQ(dialogs.texts(), QStringList({loadError(ambiguity + ", ClassID: " + GuidToString(CLASS_CoAddin64))}));
    try {
        CreateOleObject(sample::WindowProgID);
        FAIL() << "no exception";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.message(), ambiguity + " (" + sample::WindowProgID + ")");
    }

    // With one of them gone the other one is the add-in.
    ASSERT_TRUE(QFile::remove(folder.filePath("libvoorbeeld.so")));
    EXPECT_TRUE(GetAddin());
    EXPECT_TRUE(CreateOleObject(sample::WindowProgID));
}

TEST_F(Loader, AnObjectWithoutTheAddinInterfaceIsRefused) {
    RegisterClassObject(CLASS_CoAddin64, QString(), ComPtr<IClassFactory>(new TPlainFactory));
    EXPECT_FALSE(GetAddin());
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries.first().text, loadError("Interface wordt niet ondersteund"));
}

TEST_F(Loader, ControlsAreFoundByTheProgIdsThatPluginsList) {
    QUuid clsid;
    EXPECT_EQ(CLSIDFromProgID(sample::WindowProgID, &clsid), S_OK);
    EXPECT_EQ(clsid, sample::CLASS_SampleWindow);
    EXPECT_TRUE(CreateOleObject(sample::TabProgID));
    try {
        CreateOleObject(QStringLiteral("Bestaat.Niet"));
        FAIL() << "no exception";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.ErrorCode(), CO_E_CLASSSTRING);
        EXPECT_EQ(error.message(), "Ongeldige klassetekenreeks (Bestaat.Niet)");
    }
}

TEST_F(Loader, TheSampleSpeaksTheProtocolAcrossThePluginBoundary) {
    const ComPtr<IAddin> addin = GetAddin();
    ASSERT_TRUE(addin);
    auto* raw = new TEADualRepository;
    const ComPtr<IDualRepository> repository(raw);
    raw->SetContextItem(ModelPackageIntf.As<IDispatch>());

    QString connected = QStringLiteral("vooraf");
    EXPECT_EQ(addin->Connect(repository.get(), &connected), S_OK);
    QVariant items;
    ASSERT_EQ(addin->GetMenuItems(repository.get(), QString(), AddinMenuName, &items), S_OK);
    ASSERT_TRUE(items.canConvert<TSafeArray>()) << "a variant array made by the plugin reads as one here";
    const TSafeArray array = items.value<TSafeArray>();
    EXPECT_EQ(array.LowerBound, 0);
    EXPECT_EQ(array.UpperBound(), 5);
    EXPECT_EQ(array.At(1).toString(), "-&Utilities");
    EXPECT_EQ(addin->ContextItemChanged(repository.get(), QString(), 0), S_OK);
    EXPECT_EQ(addin->Disconnect(), S_OK);
    EXPECT_EQ(callsOf(addin), QStringList({"Connect()", "GetMenuItems(|-&Valdrome SaaS (Quorvant))",
                                           "ContextItemChanged(|0) Informatiemodel", "Disconnect()"}));
}
