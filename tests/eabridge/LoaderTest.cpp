/*
 * Tests the add-in loader. GetAddin finds the library in the add-in folder that serves the add-in
 * class and keeps one object until ReleaseAddin. On failure it returns nothing and shows an error
 * dialog each time it is asked. Helpers write damaged copies of the sample add-in, patched in
 * their Qt metadata or ELF header, so that the loader's reasons for refusing a library can be
 * checked word for word. The Loader fixture records dialogs and, after each test, releases the
 * add-in, resets the folder and revokes any class object the test registered, because these are
 * shared by the whole process. Controls made by ProgID and the call protocol with the sample are
 * checked too.
 */
#include "ComServer.h"
#include "Constants.h"
#include "EAClasses.h"
#include "EAValdromeAddin.h"
#include "RecordingDialogs.h"
#include "SampleAddin.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <elf.h>
#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// An interface with no methods and an IID of its own, for an object that answers IUnknown but not
// the add-in interface the loader asks for.
class IPlain : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("38F87FFB-5EB4-40B8-96A0-583B952B3A62");
};

// The object the test factory makes; it implements IPlain alone.
class TPlain final : public TComObject<IPlain> {};

class TPlainFactory final : public TComObject<IClassFactory> {
public:
    // Ignores the outer object and returns whatever QueryInterface on a new TPlain gives for the
    // requested IID; for the add-in interface that is a refusal, as
    // AnObjectWithoutTheAddinInterfaceIsRefused expects.
    HRESULT CreateInstance(IUnknown*, const QUuid& iid, void** object) override {
        const ComPtr<IPlain> plain(new TPlain);
        return plain->QueryInterface(iid, object);
    }
    // Locking has nothing to track for this factory.
    HRESULT LockServer(bool) override { return S_OK; }
};

// Builds the load-failure dialog text: the fixed message, a blank line, the reason, a blank line
// and the fixed question.
QString loadError(const QString& reason) {
    return AddinLoadErrorMessage + "\n\n" + reason + "\n\n" + AddinLoadErrorQuestion;
}

// A copy of a library with some of its bytes replaced.
void copyPatched(const QString& from, const QString& to, const std::function<void(QByteArray&)>& patch) {
    QByteArray bytes = ReadBytes(from);
    // An empty read means the source is missing or unreadable, and then no copy is written; ASSERT
    // macros leave only the enclosing function, so the calling test goes on.
    ASSERT_FALSE(bytes.isEmpty()) << from.toStdString();
    patch(bytes);
    QFile file(to);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The sample as a plugin built against a Qt of this major version five minor versions on, which this Qt cannot load:
// the Qt version in the header of its metadata note is all that says so.
void copyBuiltAgainstNewerQt(const QString& from, const QString& to) {
    copyPatched(from, to, [](QByteArray& bytes) {
        // The header is the twelve bytes of "qt-project!" with its terminating zero, then the byte
        // 1, then this Qt's major and minor version; finding it locates the metadata note.
        const QByteArray header =
            QByteArray("qt-project!", 12) + char(1) + char(QT_VERSION_MAJOR) + char(QT_VERSION_MINOR);
        const qsizetype at = bytes.indexOf(header);
        ASSERT_GE(at, 0) << "no plugin metadata note";
        // The minor version is the header's last byte. With Qt 6.5, for example, it becomes 10,
        // and the loader is then expected to name Qt 6.10.0.
        bytes[at + header.size() - 1] = char(QT_VERSION_MINOR + 5);
    });
}

// The sample as built for another processor: the machine in its ELF header.
void copyForAnotherProcessor(const QString& from, const QString& to) {
    copyPatched(from, to, [](QByteArray& bytes) {
        // Reading the bytes as an Elf64_Ehdr needs at least that many of them; the sample is taken
        // to be a 64-bit ELF file.
        ASSERT_GE(bytes.size(), qsizetype(sizeof(Elf64_Ehdr)));
        auto* header = reinterpret_cast<Elf64_Ehdr*>(bytes.data());
        // Swaps x86-64 and AArch64, so the copy never keeps its own machine value; any other
        // machine value becomes AArch64.
        header->e_machine = header->e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    });
}

// Works only on the sample add-in, whose interface keeps a log of the calls it received.
QStringList callsOf(const ComPtr<IAddin>& addin) {
    QStringList calls;
    addin.As<sample::ISampleAddin>()->GetCalls(&calls);
    return calls;
}

} // namespace

class Loader : public ::testing::Test {
protected:
    // Revoking removes a class object registered by a test such as
    // AnObjectWithoutTheAddinInterfaceIsRefused, which would otherwise be served to later tests
    // instead of the folder's add-in.
    void TearDown() override {
        ReleaseAddin();
        SetAddinFolder(QString());
        RevokeClassObject(CLASS_CoAddin64);
    }
    // Gathers each dialog the loader would show, with its type and text, instead of showing it;
    // tests read and clear its entries.
    RecordingDialogs dialogs;
};

TEST_F(Loader, CreatesTheAddinFromItsPluginOnceUntilReleased) {
    // GetAddin loads on demand, so nothing is loaded before the first request.
    EXPECT_FALSE(IsAddinLoaded());
    const ComPtr<IAddin> first = GetAddin();
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsAddinLoaded());
    EXPECT_EQ(GetAddin().get(), first.get()) << "the second request gives the same object";
    EXPECT_TRUE(dialogs.entries.isEmpty());
    ASSERT_TRUE(first.As<sample::ISampleAddin>()) << "the sample add-in of the program folder's addins/";

    // Changes the first object before it is released; the empty call log of the object made
    // afterwards shows that none of this reached the new one.
    first.As<sample::ISampleAddin>()->SetExportFileName("gezien");
    ReleaseAddin();
    EXPECT_FALSE(IsAddinLoaded());
    ReleaseAddin();
    EXPECT_FALSE(IsAddinLoaded()) << "releasing nothing does nothing";
    // A request after a release loads the library's object again.
    const ComPtr<IAddin> next = GetAddin();
    ASSERT_TRUE(next);
    EXPECT_TRUE(callsOf(next).isEmpty());
}

TEST_F(Loader, WithoutThePluginTellsTheUserEveryTimeAndGivesNothing) {
    QTemporaryDir folder;
    // A file with a library's suffix but text content, so the folder holds nothing that serves the
    // add-in class.
    WriteTextFile(folder.filePath("kapot.so"), "geen bibliotheek");
    SetAddinFolder(folder.path());
    // The reason names the folder in native separators and the file passed over, followed by the
    // add-in class ID.
    const QString expected = loadError(
        QStringLiteral("Klasse is niet geregistreerd. Overgeslagen in %1: kapot.so is geen gedeelde bibliotheek, "
                       "ClassID: {78D9FFEC-B272-42E3-A4D2-1572B73446C3}")
            .arg(QDir::toNativeSeparators(folder.path())));
    // Two attempts: the dialog count rising from one to two shows that a failed load is tried and
    // reported again rather than cached.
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
    // Read before SetAddinFolder, AddinFolder still gives the default folder, where the sample
    // lies.
    const QString sample = AddinFolder() + QStringLiteral("/libvoorbeeld.so");
    ASSERT_TRUE(QFile::exists(sample));
    // Two identical copies under different names, so both list the add-in class and its controls.
    ASSERT_TRUE(QFile::copy(sample, folder.filePath("libmijn.so")));
    ASSERT_TRUE(QFile::copy(sample, folder.filePath("libvoorbeeld.so")));
    SetAddinFolder(folder.path());

    EXPECT_FALSE(GetAddin());
    EXPECT_FALSE(IsAddinLoaded());
    const QString ambiguity = QStringLiteral("Meer dan één bibliotheek in %1 biedt deze klasse aan (libmijn.so, "
                                             "libvoorbeeld.so); laat er één staan")
                                  .arg(QDir::toNativeSeparators(folder.path()));
    // The names are given sorted, libmijn.so before libvoorbeeld.so, and the class ID is appended
    // only in the dialog.
    EXPECT_EQ(dialogs.texts(), QStringList({loadError(ambiguity + ", ClassID: " + GuidToString(CLASS_CoAddin64))}));
    try {
        // A control listed by both copies is refused for the same reason, thrown as EOleSysError
        // with the ProgID in parentheses where the dialog has the class ID.
        CreateOleObject(sample::WindowProgID);
        FAIL() << "no exception";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.message(), ambiguity + " (" + sample::WindowProgID + ")");
    }

    // With one of them gone the other one is the add-in.
    ASSERT_TRUE(QFile::remove(folder.filePath("libvoorbeeld.so")));
    // The folder is read again on each request, so removing a file takes effect with no reset.
    EXPECT_TRUE(GetAddin());
    EXPECT_TRUE(CreateOleObject(sample::WindowProgID));
}

// A library in the add-in folder that cannot serve is refused by name, with the reason in Dutch: when it lists the
// class it is refused when it is loaded, else it is named among the libraries passed over when no library serves the
// class. A library that calls a function no library defines used to load, and the first call of that function ended the
// process ("symbol lookup error", status 127).
TEST_F(Loader, LibrariesThatCannotServeAreRefusedByNameWithTheReason) {
    const QString sample = AddinFolder() + QStringLiteral("/libvoorbeeld.so");
    // copy yields a filler that copies a prebuilt library to the name a case gives it.
    const auto copy = [](const QString& from) {
        return [from](const QString& to) { ASSERT_TRUE(QFile::copy(from, to)); };
    };
    const auto newerQt = [sample](const QString& to) { copyBuiltAgainstNewerQt(sample, to); };
    const auto otherProcessor = [sample](const QString& to) { copyForAnotherProcessor(sample, to); };
    // The running Qt's version, which the newer-Qt refusal names beside the patched one.
    const QString thisQt = QLibraryInfo::version().toString();
    const QString newerQtVersion = QStringLiteral("%1.%2.0").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR + 5);
    // There are two kinds of reason: notLoaded for a library that lists the class and fails once
    // it is loaded, and passedOver for libraries skipped while the loader looks for the class.
    const QString notLoaded = QStringLiteral("De bibliotheek van de klasse kan niet worden geladen: ");
    const QString passedOver = QStringLiteral("Klasse is niet geregistreerd. Overgeslagen in %1: ");
    const QString outdated = QStringLiteral(
        "libverouderd.so in %1 roept trevolo::VerdwenenFunctie() aan, een functie die geen bibliotheek definieert");
    const QString otherInterface =
        QStringLiteral("libandereinterface.so is gebouwd voor een andere plugin-interface "
                       "(nl.quorvant.Trevolo.IComPlugin/0.9 in plaats van nl.quorvant.Trevolo.IComPlugin/1.0)");
    const QString notAPlugin = QStringLiteral("libgeenplugin.so is geen Qt %1-plugin").arg(QT_VERSION_MAJOR);
    const QString notALibrary = QStringLiteral("kapot.so is geen gedeelde bibliotheek");
    const QString anotherSystem =
        QStringLiteral("libandersysteem.so is gebouwd voor een ander systeem (een andere processor of woordbreedte)");

    using TFill = std::function<void(const QString&)>;
    // Each case fills a folder with named files. The last three cases check three things: skipped
    // libraries are listed sorted by name whatever order they were written in; skipped libraries
    // beside the sample raise no dialog; a library that lists the class still counts toward the
    // ambiguity even though it cannot load.
    const struct {
        const char* name;
        QList<std::pair<QString, TFill>> files;
        QString reason; // %1: the folder; empty: the sample is the add-in
    } cases[] = {
        {"a function no library defines", {{"libverouderd.so", copy(REFUSED_ADDIN_OUTDATED)}}, notLoaded + outdated},
        {"a library it needs is missing",
         {{"libzonderhulp.so", copy(REFUSED_ADDIN_WITHOUT_HELPER)}},
         notLoaded + QStringLiteral("libzonderhulp.so in %1 heeft de bibliotheek libverdwenenhulp.so nodig, die niet "
                                    "gevonden wordt")},
        {"its class without the plugin interface",
         {{"libgeeninterface.so", copy(REFUSED_ADDIN_NO_INTERFACE)}},
         notLoaded + QStringLiteral("libgeeninterface.so in %1 geeft geen object met de plugin-interface "
                                    "nl.quorvant.Trevolo.IComPlugin/1.0")},
        {"built against a newer Qt",
         {{"libnieuweqt.so", newerQt}},
         notLoaded + "libnieuweqt.so in %1 is gebouwd tegen Qt " + newerQtVersion + ", die dit programma (Qt " +
             thisQt + ") niet kan laden"},
        {"another plugin interface",
         {{"libandereinterface.so", copy(REFUSED_ADDIN_OTHER_INTERFACE)}},
         passedOver + otherInterface},
        {"no Qt plugin", {{"libgeenplugin.so", copy(REFUSED_ADDIN_NOT_A_PLUGIN)}}, passedOver + notAPlugin},
        {"no library",
         {{"kapot.so", [](const QString& to) { WriteTextFile(to, "geen bibliotheek"); }}},
         passedOver + notALibrary},
        {"another processor", {{"libandersysteem.so", otherProcessor}}, passedOver + anotherSystem},
        {"each passed over, in the order of their names",
         {{"libandereinterface.so", copy(REFUSED_ADDIN_OTHER_INTERFACE)},
          {"kapot.so", [](const QString& to) { WriteTextFile(to, "geen bibliotheek"); }},
          {"libgeenplugin.so", copy(REFUSED_ADDIN_NOT_A_PLUGIN)},
          {"libandersysteem.so", otherProcessor}},
         passedOver + QStringList{notALibrary, otherInterface, anotherSystem, notAPlugin}.join(QStringLiteral("; "))},
        {"passed over beside the add-in",
         {{"libvoorbeeld.so", copy(sample)},
          {"libandereinterface.so", copy(REFUSED_ADDIN_OTHER_INTERFACE)},
          {"libgeenplugin.so", copy(REFUSED_ADDIN_NOT_A_PLUGIN)}},
         QString()},
        {"two that serve the class, one of them unloadable",
         {{"libvoorbeeld.so", copy(sample)}, {"libverouderd.so", copy(REFUSED_ADDIN_OUTDATED)}},
         QStringLiteral("Meer dan één bibliotheek in %1 biedt deze klasse aan (libverouderd.so, libvoorbeeld.so); laat "
                        "er één staan")},
    };
    // Each case gets a fresh folder and an empty dialog log, and the add-in is released at the end
    // so that the next case loads from its own folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const auto& [name, fill] : c.files) {
            fill(folder.filePath(name));
        }
        SetAddinFolder(folder.path());
        dialogs.entries.clear();
        const ComPtr<IAddin> addin = GetAddin();
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(addin.As<sample::ISampleAddin>());
            EXPECT_TRUE(dialogs.entries.isEmpty());
        } else {
            EXPECT_FALSE(addin);
            EXPECT_FALSE(IsAddinLoaded());
            // %1 becomes the folder in native separators, in whichever part of the reason holds
            // it.
            const QString reason = c.reason.arg(QDir::toNativeSeparators(folder.path()));
            EXPECT_EQ(dialogs.texts(), QStringList{loadError(reason + ", ClassID: " + GuidToString(CLASS_CoAddin64))});
        }
        ReleaseAddin();
    }
}

TEST_F(Loader, AnObjectWithoutTheAddinInterfaceIsRefused) {
    // With a class object registered for the add-in class, GetAddin takes it rather than the
    // folder's sample; the object it makes lacks the add-in interface.
    RegisterClassObject(CLASS_CoAddin64, QString(), ComPtr<IClassFactory>(new TPlainFactory));
    EXPECT_FALSE(GetAddin());
    ASSERT_EQ(dialogs.entries.size(), 1);
    // This reason carries no class ID suffix, unlike the folder refusals.
    EXPECT_EQ(dialogs.entries.first().text, loadError("Interface wordt niet ondersteund"));
}

TEST_F(Loader, ControlsAreFoundByTheProgIdsThatPluginsList) {
    QUuid clsid;
    // The ProgID comes from the plugin's metadata and maps to the sample window's class.
    EXPECT_EQ(CLSIDFromProgID(sample::WindowProgID, &clsid), S_OK);
    EXPECT_EQ(clsid, sample::CLASS_SampleWindow);
    EXPECT_TRUE(CreateOleObject(sample::TabProgID));
    try {
        // An unknown ProgID throws with CO_E_CLASSSTRING and a message that names it.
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
    // The raw pointer is kept so that the context item can be set while the ComPtr holds the
    // object.
    auto* raw = new TEADualRepository;
    const ComPtr<IDualRepository> repository(raw);
    raw->SetContextItem(ModelPackageIntf.As<IDispatch>());

    QString connected = QStringLiteral("vooraf");
    EXPECT_EQ(addin->Connect(repository.get(), &connected), S_OK);
    QVariant items;
    ASSERT_EQ(addin->GetMenuItems(repository.get(), QString(), AddinMenuName, &items), S_OK);
    // The plugin built this array on its side of the boundary, yet it must read as a TSafeArray
    // here.
    ASSERT_TRUE(items.canConvert<TSafeArray>()) << "a variant array made by the plugin reads as one here";
    const TSafeArray array = items.value<TSafeArray>();
    EXPECT_EQ(array.LowerBound, 0);
    // Bounds of 0 to 5 make six menu entries.
    EXPECT_EQ(array.UpperBound(), 5);
    EXPECT_EQ(array.At(1).toString(), "-&Utilities");
    EXPECT_EQ(addin->ContextItemChanged(repository.get(), QString(), 0), S_OK);
    EXPECT_EQ(addin->Disconnect(), S_OK);
    // The sample logs each call as it arrives, so the log shows each call reached it once, in the
    // order made.
    EXPECT_EQ(callsOf(addin), QStringList({"Connect()", "GetMenuItems(|-&Valdrome SaaS (Quorvant))",
                                           "ContextItemChanged(|0) Informatiemodel", "Disconnect()"}));
}
