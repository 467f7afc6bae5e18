// The main window's side of the add-in protocol, against a scripted stand-in for the add-in and stand-in controls:
// the calls in their order, the menu, the side window and the pages, and failures on either side.

#include "AddinHost.h"
#include "Application.h"
#include "ComServer.h"
#include "Constants.h"
#include "EAValdromeAddin.h"
#include "RoadSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Each control kind below has a class id and a prog id that SetUp registers together with a
// factory, so an add-in request by prog id reaches the matching control; "Bestaat.Niet" is left
// unregistered on purpose.
constexpr QUuid CLASS_FakeControl = Guid("5D4B1D2E-6A0F-4E0B-9D43-2C1B7A5E8F01");
constexpr QUuid CLASS_BrokenControl = Guid("5D4B1D2E-6A0F-4E0B-9D43-2C1B7A5E8F02");
const QString FakeControlProgId = QStringLiteral("Test.Venster");
const QString BrokenControlProgId = QStringLiteral("Test.Kapot");
constexpr QUuid CLASS_ThrowingControl = Guid("5D4B1D2E-6A0F-4E0B-9D43-2C1B7A5E8F03");
const QString ThrowingControlProgId = QStringLiteral("Test.Gooit");
constexpr QUuid CLASS_HandlerControl = Guid("5D4B1D2E-6A0F-4E0B-9D43-2C1B7A5E8F04");
const QString HandlerControlProgId = QStringLiteral("Test.Knop");

// What add-in code may throw: not only the program's own error type. The message the user then reads.
enum class TThrown { Int, StdString, StdException, TrevoloError };
// One kind of throw paired with the text the user is expected to read for it; the Int and
// StdString cases expect the same generic text, so a thrown std::string's own content is not what
// the user sees.
struct TThrowCase {
    TThrown kind;
    QString message;
};
// The order matters: the last entry is the program's own error type, and the repeating-timer check
// near the end expects that entry's message because THandlerControl::Thrown still holds it after
// the loop.
const TThrowCase ThrowCases[] = {
    {TThrown::Int, QStringLiteral("Onherstelbare fout")},
    {TThrown::StdString, QStringLiteral("Onherstelbare fout")},
    {TThrown::StdException, QStringLiteral("Licentieserver onbereikbaar")},
    {TThrown::TrevoloError, QStringLiteral("Sessie verlopen")},
};
// Never returns: the TrevoloError case leaves the switch and reaches the final throw, which also
// covers any value outside the enum.
[[noreturn]] void throwAs(TThrown kind) {
    switch (kind) {
    case TThrown::Int:
        throw 7;
    case TThrown::StdString:
        throw std::string("geen exception-klasse");
    case TThrown::StdException:
        throw std::runtime_error("Licentieserver onbereikbaar");
    case TThrown::TrevoloError:
        break;
    }
    throw ETrevoloError(QStringLiteral("Sessie verlopen"));
}

// What the stand-in add-in answers; set before it is started.
struct TScript {
    // Items are indexed from LowerBound; the start test expects the "-&..." item to be left out of
    // the menu while its index stays taken, so the items around it are named _0 and _2.
    TSafeArray Menu{0, {QStringLiteral("&About"), QStringLiteral("-&Utilities"), QStringLiteral("&Settings")}};
    QString Failing;            // the member that fails
    QString FailureDescription; // the description it leaves; empty: no error record
    QString Throwing;           // the member that throws ("Create": the class object while it makes the add-in)
    // The kind throwAs raises when Throwing names the member being called.
    TThrown Thrown = TThrown::Int;
};

// Records every IAddin call in Calls as "Name(arg|arg)suffix" and then throws or fails as FScript
// says; the four dispatch members refuse every request, so only the IAddin members below do
// anything.
class TFakeAddin final : public TComObject<IAddin> {
public:
    explicit TFakeAddin(const TScript& script) : FScript(script) {}

    HRESULT GetTypeInfoCount(std::uint32_t* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, const TTypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(const QString&, std::int32_t*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(std::int32_t, QVariantList&, QVariant*) override { return DISP_E_MEMBERNOTFOUND; }

    // Keeps the repository so tests can call AddWindow, AddTab and GetProject through it; it is
    // stored before record runs, so it is held even when Connect throws or fails.
    HRESULT Connect(IDualRepository* repository, QString* result) override {
        Repository = ComPtr<IDualRepository>(repository);
        *result = QStringLiteral("genegeerd");
        return record(QStringLiteral("Connect"), {});
    }
    // Records before clearing, so a failing or throwing Disconnect still appears in Calls; a throw
    // skips the reset and the repository stays held until the object goes.
    HRESULT Disconnect() override {
        const HRESULT hr = record(QStringLiteral("Disconnect"), {});
        Repository = nullptr;
        return hr;
    }
    // The array is handed over before record runs, so even a failing GetMenuItems has already
    // given its items; the tests expect an empty location here.
    HRESULT GetMenuItems(IDualRepository*, const QString& location, const QString& menuName, QVariant* items) override {
        *items = QVariant::fromValue(FScript.Menu);
        return record(QStringLiteral("GetMenuItems"), {location, menuName});
    }
    // Recorded like the others so any call of it would show in the call lists the tests compare
    // whole; none of the expected lists contain it.
    HRESULT Reserved10(IDualRepository*) override { return record(QStringLiteral("Reserved10"), {}); }
    HRESULT MenuItemClick(IDualRepository*, const QString& location, const QString& menuName,
                          const QString& item) override {
        return record(QStringLiteral("MenuItemClick"), {location, menuName, item});
    }
    HRESULT Reserved12(IDualRepository*) override { return record(QStringLiteral("Reserved12"), {}); }
    HRESULT NotifyStarted(IDualRepository*) override { return record(QStringLiteral("NotifyStarted"), {}); }
    HRESULT NotifyStopping(IDualRepository*) override { return record(QStringLiteral("NotifyStopping"), {}); }
    // Reads the context item back from the repository during the call, so the recorded suffix is
    // the package name at that moment; test 413 uses this to see that the package still stands for
    // no model while the add-in is told of one, e.g. "ContextItemChanged(|5) Informatiemodel".
    HRESULT ContextItemChanged(IDualRepository* repository, const QString& guid, std::int32_t type) override {
        // Reads the package at once, as an add-in does.
        IDispatch* item = nullptr;
        std::int32_t itemType = 0;
        QString name;
        // The name is read only when the call succeeds and gives an item; otherwise the suffix is
        // a lone space. Adopt takes over the reference GetContextItem handed out.
        if (Succeeded(repository->GetContextItem(&item, &itemType)) && item != nullptr) {
            ComPtr<IDispatch>::Adopt(item).As<IDualPackage>()->GetName(&name);
        }
        return record(QStringLiteral("ContextItemChanged"), {guid, QString::number(type)}, u' ' + name);
    }

    // Emptied by takeCalls, so each comparison sees only the calls since the last take.
    QStringList Calls;
    ComPtr<IDualRepository> Repository;

private:
    // Private, so code outside the class cannot delete it directly; its lifetime goes through the
    // reference counting of TComObject.
    ~TFakeAddin() override = default;
    // Appends first, so the failing or throwing call is always the last entry. Throwing is checked
    // before Failing, so a member named in both throws. An empty description leaves no error
    // record, and the host then shows the system's text for E_FAIL.
    HRESULT record(const QString& name, const QStringList& arguments, const QString& suffix = QString()) {
        Calls.append(name + u'(' + arguments.join(u'|') + u')' + suffix);
        if (name == FScript.Throwing) {
            throwAs(FScript.Thrown);
        }
        if (name != FScript.Failing) {
            return S_OK;
        }
        if (!FScript.FailureDescription.isEmpty()) {
            SetErrorInfo(TErrorInfo{IAddin::IID, QString(), FScript.FailureDescription, QString(), 0});
        }
        return E_FAIL;
    }
    // A reference to the fixture's script, so changes made after the start still reach the running
    // add-in; the tests set Failing and Throwing mid-run for that reason.
    const TScript& FScript;
};

// A control that draws a label, or that refuses to be shown, or that throws once it has drawn.
class TFakeControl final : public TComObject<IOleObject> {
public:
    // broken: DoVerb fails with an error record and draws nothing; throwing: DoVerb draws a label
    // into the site and then throws.
    explicit TFakeControl(bool broken, bool throwing = false) : FBroken(broken), FThrowing(throwing) {}
    // The throwing path leaves a half-made label under the site, which the tests expect the host
    // to remove. A repeated DoVerb on a working control reuses its label and only shows it again.
    HRESULT DoVerb(std::int32_t, QWidget* site) override {
        if (FThrowing) {
            FWidget = new QLabel(QStringLiteral("half gemaakt"), site);
            FWidget->setObjectName(QStringLiteral("ThrowingControl"));
            throwAs(Thrown);
        }
        if (FBroken) {
            SetErrorInfo(TErrorInfo{IOleObject::IID, QString(), QStringLiteral("Het besturingselement laadt niet"),
                                    QString(), 0});
            return E_FAIL;
        }
        if (!FWidget) {
            FWidget = new QLabel(QStringLiteral("besturingselement"), site);
            FWidget->setObjectName(QStringLiteral("FakeControl"));
        }
        FWidget->show();
        return S_OK;
    }
    // Counts closes across all instances; delete on the QPointer's data is harmless when the label
    // is already gone, since it is then null.
    HRESULT Close() override {
        ++Closed;
        delete FWidget.data();
        return S_OK;
    }
    // Static because the factories make controls without arguments; SetUp resets Closed, and tests
    // set Thrown before each case.
    static inline int Closed = 0;
    static inline TThrown Thrown = TThrown::Int;

private:
    ~TFakeControl() override { delete FWidget.data(); }
    bool FBroken;
    bool FThrowing;
    // QPointer clears itself when the site deletes the label as its child, so neither Close nor
    // the destructor deletes it twice.
    QPointer<QLabel> FWidget;
};

// A control whose own widgets fail: a button whose slot throws and a timer of its widget whose slot throws, as an
// add-in's own code may at any moment after the program handed it its place.
class THandlerControl final : public TComObject<IOleObject> {
public:
    // Builds the widget once: a button and a single-shot timer whose slots throw from the event
    // loop, outside any call of the program. The timer is not started here; the test starts it.
    HRESULT DoVerb(std::int32_t, QWidget* site) override {
        if (!FWidget) {
            FWidget = new QWidget(site);
            auto* button = new QPushButton(QStringLiteral("Gooi"), FWidget);
            button->setObjectName(QStringLiteral("GooiKnop"));
            // Thrown is read when the slot runs, so changing it between clicks changes what each
            // click throws.
            QObject::connect(button, &QPushButton::clicked, [] { throwAs(Thrown); });
            auto* timer = new QTimer(FWidget);
            timer->setObjectName(QStringLiteral("GooiTimer"));
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, [] {
                // Counted before the throw, so the test can tell how often a repeating timer fired
                // despite every firing throwing.
                ++Fired;
                throwAs(Thrown);
            });
        }
        FWidget->show();
        return S_OK;
    }
    HRESULT Close() override {
        delete FWidget.data();
        return S_OK;
    }
    static inline TThrown Thrown = TThrown::Int;
    static inline int Fired = 0;

private:
    ~THandlerControl() override { delete FWidget.data(); }
    QPointer<QWidget> FWidget;
};

// CreateInstance calls the stored maker and hands out the asked interface through QueryInterface;
// whatever the maker throws passes out of CreateInstance, which is how a throw at creation reaches
// the host. The outer-object argument is ignored.
class TFactory final : public TComObject<IClassFactory> {
public:
    explicit TFactory(std::function<IUnknown*()> make) : FMake(std::move(make)) {}
    HRESULT CreateInstance(IUnknown*, const QUuid& iid, void** object) override {
        const ComPtr<IUnknown> instance(FMake());
        return instance->QueryInterface(iid, object);
    }
    HRESULT LockServer(bool) override { return S_OK; }

private:
    std::function<IUnknown*()> FMake;
};

} // namespace

// SetUp registers the add-in class and the four control kinds, then starts the main window and
// finds its toggle action, add-in menu, side panel and page control by object name.
class AddinHostTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        // The lambda reads script when the add-in is made, not when it is registered, so each
        // start sees the script as it is then; Throwing "Create" throws before any add-in exists.
        RegisterClassObject(CLASS_CoAddin64, QString(), ComPtr<IClassFactory>(new TFactory([this] {
                                if (script.Throwing == "Create") {
                                    throwAs(script.Thrown);
                                }
                                return static_cast<IAddin*>(new TFakeAddin(script));
                            })));
        RegisterClassObject(CLASS_ThrowingControl, ThrowingControlProgId, ComPtr<IClassFactory>(new TFactory([] {
                                return static_cast<IOleObject*>(new TFakeControl(false, true));
                            })));
        RegisterClassObject(CLASS_HandlerControl, HandlerControlProgId, ComPtr<IClassFactory>(new TFactory([] {
                                return static_cast<IOleObject*>(new THandlerControl);
                            })));
        RegisterClassObject(CLASS_FakeControl, FakeControlProgId, ComPtr<IClassFactory>(new TFactory([] {
                                return static_cast<IOleObject*>(new TFakeControl(false));
                            })));
        RegisterClassObject(CLASS_BrokenControl, BrokenControlProgId, ComPtr<IClassFactory>(new TFactory([] {
                                return static_cast<IOleObject*>(new TFakeControl(true));
                            })));
        // Closed is static and would otherwise carry counts over from an earlier test.
        TFakeControl::Closed = 0;
        // Any failed ASSERT here ends the test before its body runs.
        window = start();
        ASSERT_TRUE(window);
        toggle = window->findChild<QAction*>("ToggleValdromeSaaSAction");
        menu = window->findChild<QMenu*>("ValdromeMainMenuItem");
        panel = window->findChild<QWidget*>("ValdromeAddInPanel");
        pages = window->findChild<QTabWidget*>("ViewPageControl");
        ASSERT_TRUE(toggle && menu && panel && pages);
    }
    // The window is destroyed first, so its close runs while the class objects are still
    // registered; the folder set by some tests is cleared for those that follow.
    void TearDown() override {
        window.reset();
        for (const QUuid& clsid :
             {CLASS_CoAddin64, CLASS_FakeControl, CLASS_BrokenControl, CLASS_ThrowingControl, CLASS_HandlerControl}) {
            RevokeClassObject(clsid);
        }
        ReleaseAddin();
        SetAddinFolder(QString());
        RoadTest::TearDown();
    }

    // Precondition: an add-in made by this fixture's factory is loaded; with none, the null result
    // is dereferenced by the callers.
    TFakeAddin* addin() const { return static_cast<TFakeAddin*>(AddinInstance.get()); }
    // Returns the list and leaves it empty in one step.
    QStringList takeCalls() const { return std::exchange(addin()->Calls, QStringList()); }
    // Direct children only, so a control's own inner widgets are not counted as hosts.
    QList<TOleContainer*> containers(QWidget* parent) const {
        return parent->findChildren<TOleContainer*>(Qt::FindDirectChildrenOnly);
    }
    // A window or tab request as the add-in makes it; the control it gives.
    ComPtr<IUnknown> request(bool tab, const QString& name, const QString& progId, HRESULT expected = S_OK) {
        IUnknown* control = nullptr;
        SetErrorInfo(std::nullopt);
        const HRESULT hr = tab ? addin()->Repository->AddTab(name, progId, &control)
                               : addin()->Repository->AddWindow(name, progId, &control);
        EXPECT_EQ(hr, expected) << name.toStdString();
        return ComPtr<IUnknown>::Adopt(control);
    }
    void openModel() { window->OpenModel(FixturePath("editstructure/open-save.in.xml"), mtXML); }
    // The load message, a blank line, the reason, a blank line and the question, as the host joins
    // them.
    static QString loadError(const QString& reason) {
        return AddinLoadErrorMessage + "\n\n" + reason + "\n\n" + AddinLoadErrorQuestion;
    }

    // Read through references by the running add-in and by the factory, so it lives as long as the
    // fixture.
    TScript script;
    std::unique_ptr<TMainForm> window;
    QAction* toggle = nullptr;
    QMenu* menu = nullptr;
    QWidget* panel = nullptr;
    QTabWidget* pages = nullptr;
};

// With the class revoked and an empty folder nothing can serve the add-in: exactly one dialog, and
// the toggle, menu and panel stay off.
TEST_F(AddinHostTest, WithoutTheAddinInstalledTheLoaderSaysSoOnceAndNothingChanges) {
    RevokeClassObject(CLASS_CoAddin64);
    QTemporaryDir empty;
    SetAddinFolder(empty.path());
    toggle->trigger();
    const QStringList texts = takeDialogTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(AddinLoadErrorMessage)) << texts.first().toStdString();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(IsAddinLoaded());

    // The editor works on.
    openModel();
    EXPECT_TRUE(window->IsModelOpen());
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

// An add-in library that cannot serve the add-in is refused by name while a changed model is open, and the program and
// the model go on. A library that calls a function no library defines used to take the program down at the start
// ("symbol lookup error", status 127) with the unsaved change; one for another plugin interface was passed over
// without a word.
TEST_F(AddinHostTest, AnAddinLibraryThatCannotServeIsRefusedByNameAndTheChangedModelStays) {
    // Revoked so the add-in can come only from the library copied into the folder of each case.
    RevokeClassObject(CLASS_CoAddin64);
    openModel();
    ASSERT_TRUE(window->IsModelOpen());
    // Changing the name node makes the model count as changed, so the test checks that a refused
    // load neither drops nor alters unsaved work.
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Nog niet bewaard"));
    ASSERT_TRUE(window->IsModelChanged());
    const QString model = window->ModelDoc().xml();
    // Drops the dialogs that opening the model produced.
    takeDialogTexts();

    const struct {
        QString file;
        const char* library;
        QString reason; // %1: the folder
    } cases[] = {
        {"libverouderd.so", REFUSED_ADDIN_OUTDATED,
         "De bibliotheek van de klasse kan niet worden geladen: libverouderd.so in %1 roept "
         "trevolo::VerdwenenFunctie() aan, een functie die geen bibliotheek definieert"},
        {"libandereinterface.so", REFUSED_ADDIN_OTHER_INTERFACE,
         "Klasse is niet geregistreerd. Overgeslagen in %1: libandereinterface.so is gebouwd voor een andere "
         "plugin-interface (nl.quorvant.Trevolo.IComPlugin/0.9 in plaats van nl.quorvant.Trevolo.IComPlugin/1.0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.library), folder.filePath(c.file)));
        SetAddinFolder(folder.path());
        toggle->trigger();
        // The reason's %1 becomes the folder in native form, and the class id is appended, as for
        // any failure while the add-in is made.
        EXPECT_EQ(takeDialogTexts(), QStringList{loadError(c.reason.arg(QDir::toNativeSeparators(folder.path())) +
                                                           ", ClassID: " + GuidToString(CLASS_CoAddin64))});
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(IsAddinLoaded());
        EXPECT_EQ(window->AddinHost()->Repository(), nullptr);
        EXPECT_FALSE(menu->menuAction()->isVisible());
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->IsModelChanged());
        EXPECT_EQ(window->ModelDoc().xml(), model);
    }
}

TEST_F(AddinHostTest, StartCallsTheAddinInOrderAndBuildsItsMenuByArrayIndex) {
    struct Case {
        int lowerBound;
        QStringList names;
    };
    // With lower bound 0 the two shown items sit at indexes 0 and 2; with 1 the same items sit at
    // 1 and 3, so names follow the array index, not the place in the menu.
    for (const Case& c : {Case{0, {"ValdromeMenuItem_0", "ValdromeMenuItem_2"}},
                          Case{1, {"ValdromeMenuItem_1", "ValdromeMenuItem_3"}}}) {
        SCOPED_TRACE(c.lowerBound);
        script.Menu.LowerBound = c.lowerBound;
        toggle->trigger();
        ASSERT_TRUE(toggle->isChecked());
        // Connect, menu items, started, then a click with empty arguments and the context with
        // type 0 and the package name while no model is open.
        EXPECT_EQ(takeCalls(), QStringList({"Connect()", "GetMenuItems(|-&Valdrome SaaS (Quorvant))", "NotifyStarted()",
                                            "MenuItemClick(||)", "ContextItemChanged(|0) Informatiemodel"}));
        EXPECT_TRUE(menu->menuAction()->isVisible());
        EXPECT_TRUE(panel->isVisible());
        QStringList names;
        QStringList texts;
        for (QAction* item : menu->actions()) {
            names << item->objectName();
            texts << item->text();
        }
        EXPECT_EQ(names, c.names) << "a left-out item leaves a gap";
        EXPECT_EQ(texts, QStringList({"&About", "&Settings"}));

        // The second shown item is &Settings; its click passes location, menu name and the item
        // text with its ampersand.
        menu->actions().at(1)->trigger();
        EXPECT_EQ(takeCalls(), QStringList({"MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&Settings)"}));

        // Switched off so the next case is a new start that reads the new lower bound.
        toggle->trigger();
        EXPECT_FALSE(toggle->isChecked());
    }
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(AddinHostTest, AMenuItemDashIsALineBetweenItems) {
    // A "-" on its own becomes a separator that keeps its index name and its caption in
    // FOrigCaption, unlike "-&..." which is left out.
    script.Menu = TSafeArray{0, {QStringLiteral("&About"), QStringLiteral("-"), QStringLiteral("&Settings")}};
    toggle->trigger();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(1)->objectName(), "ValdromeMenuItem_1");
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_TRUE(items.at(1)->text().isEmpty()) << "a line only: a style draws a separator's text beside it";
    EXPECT_EQ(static_cast<TMenuItemEx*>(items.at(1))->FOrigCaption, "-");
    EXPECT_FALSE(items.at(0)->isSeparator());
    EXPECT_FALSE(items.at(2)->isSeparator());
    // Switched off before the script changes so the next trigger is a new start that reads the new
    // array.
    toggle->trigger();

    // An item that is no text ends the start with a message the user can read.
    script.Menu = TSafeArray{0, {QStringLiteral("&About"), QVariant(QVariantList{1, 2})}};
    toggle->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList({"Een lijst kan niet worden omgezet naar tekst."}));
}

TEST_F(AddinHostTest, OpeningAModelTellsTheAddinFirstAndThenPointsThePackageAtIt) {
    openModel();
    toggle->trigger();
    // With a model open the start reports type 5 and the model's name.
    EXPECT_EQ(takeCalls().last(), "ContextItemChanged(|5) Heen en terug") << "a start with a model open";

    // Two yes answers for the two questions CloseModel asks.
    dialogs.answers = {true, true}; // the questions about findings and changes
    ASSERT_TRUE(window->CloseModel());
    dialogs.answers.clear();
    EXPECT_EQ(takeCalls(), QStringList({"ContextItemChanged(|0) Informatiemodel"}));
    openModel();
    // The add-in hears of the model while the package still stands for no model; right after, it stands for it.
    EXPECT_EQ(takeCalls(), QStringList({"ContextItemChanged(|5) Informatiemodel"}));
    EXPECT_EQ(ModelPackage->PackageElement().localName(), "Informatiemodel");
    QString name;
    ASSERT_EQ(ModelPackageIntf->GetName(&name), S_OK);
    EXPECT_EQ(name, "Heen en terug");

    // Telling the add-in fails: the open ends there, before the package is pointed at the model.
    dialogs.answers = {true, true};
    ASSERT_TRUE(window->CloseModel());
    dialogs.answers.clear();
    takeCalls();
    takeDialogTexts();
    // Makes the next ContextItemChanged fail with a description the user should read.
    script.Failing = "ContextItemChanged";
    script.FailureDescription = "Geen model verwacht";
    window->FileOpenActionAccept(FixturePath("editstructure/open-save.in.xml"), 1);
    EXPECT_EQ(takeDialogTexts(), QStringList({"Geen model verwacht"}));
    // The open stopped at the failing call, so the package was never pointed at the model and
    // stays null.
    EXPECT_TRUE(ModelPackage->PackageElement().isNull());
}

TEST_F(AddinHostTest, OneSideWindowWhateverIsAskedAndPagesAfterTheFixedOnes) {
    toggle->trigger();
    // An unregistered prog id: one dialog with the control message and the reason, and no
    // container in the panel.
    const ComPtr<IUnknown> none = request(false, "Venster", "Bestaat.Niet");
    EXPECT_FALSE(none) << "a control that cannot be made gives nothing";
    QStringList texts = takeDialogTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), AddinControlErrorMessage + "\n\nOngeldige klassetekenreeks (Bestaat.Niet)");
    EXPECT_TRUE(containers(panel).isEmpty());

    const ComPtr<IUnknown> window1 = request(false, "Venster", FakeControlProgId);
    // A second window request, even with another name and a control that would fail, returns the
    // first control, so the panel holds exactly one container.
    const ComPtr<IUnknown> window2 = request(false, "Ander", BrokenControlProgId);
    ASSERT_TRUE(window1);
    EXPECT_EQ(window1.get(), window2.get()) << "a later request gives the first control and makes nothing";
    EXPECT_EQ(containers(panel).size(), 1);
    EXPECT_NE(panel->findChild<QLabel*>("FakeControl"), nullptr);

    const int fixed = pages->count();
    // Five fixed pages; add-in pages are appended after them and made current.
    ASSERT_EQ(fixed, 5);
    const ComPtr<IUnknown> tab = request(true, "Blad", FakeControlProgId);
    ASSERT_TRUE(tab);
    EXPECT_EQ(pages->count(), 6);
    EXPECT_EQ(pages->currentIndex(), 5);
    EXPECT_EQ(pages->tabText(5), "Blad");

    // Moving away first shows that finding an existing page also makes it current again.
    pages->setCurrentIndex(0);
    EXPECT_EQ(request(true, "Blad", BrokenControlProgId).get(), tab.get()) << "the existing page's control";
    EXPECT_EQ(pages->currentIndex(), 5);
    EXPECT_EQ(pages->count(), 6);

    // A fixed page holds no control of the add-in; the add-in hears of it as a failure.
    request(true, " UML ", FakeControlProgId, E_UNEXPECTED);
    const std::optional<TErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, "Het tabblad \" UML \" bevat geen venster van de add-in.");
    EXPECT_EQ(pages->count(), 6);

    // A control that fails to show leaves its page empty; asking for that page again fails.
    EXPECT_FALSE(request(true, "Kapot", BrokenControlProgId));
    texts = takeDialogTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), AddinControlErrorMessage + "\n\nHet besturingselement laadt niet");
    EXPECT_EQ(pages->count(), 7);
    request(true, "Kapot", FakeControlProgId, E_UNEXPECTED);
}

TEST_F(AddinHostTest, ThePagePopUpClosesOnlyAddinPages) {
    toggle->trigger();
    TAddinHost* host = window->AddinHost();
    // Pages 0 and 4 are fixed, so the pop-up is refused on them.
    for (int fixed : {0, 4}) {
        pages->setCurrentIndex(fixed);
        EXPECT_FALSE(host->TabClosePopupMenuPopup()) << pages->tabText(fixed).toStdString();
    }
    request(true, "Blad", FakeControlProgId);
    // The failing control leaves the empty page "Leeg" as the current one, which the first close
    // below removes.
    request(true, "Leeg", BrokenControlProgId);
    takeDialogTexts();
    ASSERT_EQ(pages->count(), 7);
    EXPECT_TRUE(host->TabClosePopupMenuPopup());
    EXPECT_EQ(host->TabClosePopupMenu->defaultAction()->text(), "Sluiten");

    // The empty page had no control, so closing it closes none.
    host->TabCloseMenuItem->trigger(); // the empty page
    pages->setCurrentIndex(5);
    host->TabCloseMenuItem->trigger();
    EXPECT_EQ(pages->count(), 5);
    // Only the "Blad" page had a control, so one close in total.
    EXPECT_EQ(TFakeControl::Closed, 1) << "the page's control was closed with it";
}

TEST_F(AddinHostTest, StoppingEndsTheAddinAndItsWindowButLeavesItsPages) {
    toggle->trigger();
    request(false, "Venster", FakeControlProgId);
    request(true, "Blad", FakeControlProgId);
    // Held so its Calls can be read after the host lets go of it.
    const ComPtr<IAddin> first = AddinInstance;
    takeCalls();

    toggle->trigger();
    // The stop is NotifyStopping then Disconnect, with nothing between.
    EXPECT_EQ(static_cast<TFakeAddin*>(first.get())->Calls, QStringList({"NotifyStopping()", "Disconnect()"}));
    EXPECT_FALSE(IsAddinLoaded());
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(containers(panel).isEmpty());
    EXPECT_EQ(TFakeControl::Closed, 1) << "the side window's control";
    EXPECT_EQ(window->AddinHost()->Repository(), nullptr);
    // Five fixed plus "Blad": stopping removes the side window's control but not the add-in's
    // page.
    ASSERT_EQ(pages->count(), 6) << "the add-in's page stays until the user closes it";

    // A new start is a new add-in; its first window request hosts a new control, a known page is found again.
    toggle->trigger();
    EXPECT_NE(AddinInstance.get(), first.get());
    request(false, "Venster", FakeControlProgId);
    EXPECT_EQ(containers(panel).size(), 1);
    request(true, "Blad", FakeControlProgId);
    // The known page is found again by name, so no page is added.
    EXPECT_EQ(pages->count(), 6);

    // Stopping what does not run only clears.
    toggle->trigger();
    // Already stopped: a second stop only clears and shows nothing.
    window->AddinHost()->StopAddin();
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(AddinHostTest, AFailingCallEndsTheStartThereAndTheUserSeesTheAddinsDescription) {
    script.Failing = "NotifyStarted";
    script.FailureDescription = "De licentie is verlopen";
    toggle->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList({"De licentie is verlopen"}));
    // The start ends at NotifyStarted: neither MenuItemClick nor ContextItemChanged is called
    // after it.
    EXPECT_EQ(takeCalls(), QStringList({"Connect()", "GetMenuItems(|-&Valdrome SaaS (Quorvant))", "NotifyStarted()"}));
    // What was done stays: the action is checked, the menu shown, the repository made.
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_NE(window->AddinHost()->Repository(), nullptr);

    // An empty description leaves no error record, so the host falls back to the system's text for
    // E_FAIL.
    script.Failing = "MenuItemClick";
    script.FailureDescription.clear();
    menu->actions().first()->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList({"Onbekende fout"})) << "no description: the system's text";

    const ComPtr<IAddin> addinThen = AddinInstance;
    toggle->trigger();
    // mid(1) skips the failed MenuItemClick still at the head of the list.
    EXPECT_EQ(static_cast<TFakeAddin*>(addinThen.get())->Calls.mid(1),
              QStringList({"NotifyStopping()", "Disconnect()"}));
    EXPECT_FALSE(IsAddinLoaded());
}

TEST_F(AddinHostTest, AFailingStopOnCloseIsReportedOnceAndTheWindowCloses) {
    toggle->trigger();
    script.Failing = "Disconnect";
    script.FailureDescription = "De verbinding is al verbroken";
    takeDialogTexts();
    // The window closes despite the failing stop, and the add-in is let go.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(takeDialogTexts(), QStringList({"De verbinding is al verbroken"}));
    EXPECT_FALSE(IsAddinLoaded());
    // Destroying the window must not report the same failure again.
    window.reset();
    EXPECT_TRUE(takeDialogTexts().isEmpty()) << "reported once";
}

TEST_F(AddinHostTest, AnExportWithoutAModelFailsAndWritesNothing) {
    toggle->trigger();
    IDualProject* raw = nullptr;
    ASSERT_EQ(addin()->Repository->GetProject(&raw), S_OK);
    const ComPtr<IDualProject> project = ComPtr<IDualProject>::Adopt(raw);
    QString result;
    SetErrorInfo(std::nullopt);
    // Without an open model the export fails with E_UNEXPECTED and names the reason in the error
    // record.
    EXPECT_EQ(project->ExportPackage(out("export.xml"), &result), E_UNEXPECTED);
    const std::optional<TErrorInfo> info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, NoModelOpenMessage);
    EXPECT_FALSE(QFile::exists(out("export.xml")));
}

TEST_F(AddinHostTest, AnythingThrownWhileTheAddinIsMadeOrConnectsIsALoadFailure) {
    // A throw at creation gets the class id appended to its reason, a throw in Connect does not;
    // either way the start is undone: unchecked, no instance, no repository.
    for (const QString member : {"Create", "Connect"}) {
        for (const TThrowCase& c : ThrowCases) {
            SCOPED_TRACE(member.toStdString() + " " + c.message.toStdString());
            script.Throwing = member;
            script.Thrown = c.kind;
            toggle->trigger();
            const QString reason =
                member == "Create" ? c.message + ", ClassID: " + GuidToString(CLASS_CoAddin64) : c.message;
            EXPECT_EQ(takeDialogTexts(), QStringList({loadError(reason)}));
            EXPECT_FALSE(toggle->isChecked());
            EXPECT_FALSE(IsAddinLoaded());
            EXPECT_EQ(AddinInstance.get(), nullptr);
            EXPECT_EQ(window->AddinHost()->Repository(), nullptr);
            EXPECT_FALSE(menu->menuAction()->isVisible());
            EXPECT_FALSE(panel->isVisible());
        }
    }
    // The next start tries afresh.
    script.Throwing.clear();
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(IsAddinLoaded());
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(AddinHostTest, AnythingThrownByALaterCallEndsThatStepAsAFailingCallDoes) {
    for (const TThrowCase& c : ThrowCases) {
        // Unlike a load failure, a throw in a later call keeps the add-in loaded and what was done
        // so far, as a failing call does.
        for (const QString member : {"GetMenuItems", "NotifyStarted", "MenuItemClick", "ContextItemChanged"}) {
            SCOPED_TRACE(member.toStdString() + " " + c.message.toStdString());
            script.Throwing = member;
            script.Thrown = c.kind;
            toggle->trigger();
            EXPECT_EQ(takeDialogTexts(), QStringList({c.message}));
            ASSERT_TRUE(IsAddinLoaded());
            const ComPtr<IAddin> running = AddinInstance;
            const QStringList calls = takeCalls();
            ASSERT_FALSE(calls.isEmpty());
            EXPECT_TRUE(calls.last().startsWith(member)) << "the start ends at the call that threw";
            EXPECT_TRUE(toggle->isChecked()) << "what was done stays";
            EXPECT_NE(window->AddinHost()->Repository(), nullptr);

            // Cleared so the stop runs cleanly and the next member starts from an unloaded add-in.
            script.Throwing.clear();
            toggle->trigger();
            EXPECT_EQ(static_cast<TFakeAddin*>(running.get())->Calls,
                      QStringList({"NotifyStopping()", "Disconnect()"}));
            EXPECT_FALSE(IsAddinLoaded());
        }

        // A click on one of its items, and its stop.
        toggle->trigger();
        takeCalls();
        script.Throwing = "MenuItemClick";
        script.Thrown = c.kind;
        menu->actions().first()->trigger();
        EXPECT_EQ(takeDialogTexts(), QStringList({c.message}));
        script.Throwing = "NotifyStopping";
        toggle->trigger();
        EXPECT_EQ(takeDialogTexts(), QStringList({c.message}));
        // A stop whose NotifyStopping throws ends there: the add-in stays loaded and Disconnect is
        // not called.
        ASSERT_TRUE(IsAddinLoaded()) << "a stop that failed keeps the add-in, as a failing call does";
        EXPECT_EQ(takeCalls(), QStringList({"MenuItemClick(_|-&Valdrome SaaS (Quorvant)|&About)", "NotifyStopping()"}));
        script.Throwing.clear();
        // With the script clean, StopAddin now unloads it.
        window->AddinHost()->StopAddin();
        EXPECT_FALSE(IsAddinLoaded());
    }
}

TEST_F(AddinHostTest, AControlThatThrowsWhileItIsMadeLeavesNothingBehind) {
    for (const TThrowCase& c : ThrowCases) {
        SCOPED_TRACE(c.message.toStdString());
        // Static, because the factory makes controls without arguments.
        TFakeControl::Thrown = c.kind;
        toggle->trigger();
        ASSERT_TRUE(toggle->isChecked());
        EXPECT_FALSE(request(false, "Venster", ThrowingControlProgId));
        EXPECT_EQ(takeDialogTexts(), QStringList({AddinControlErrorMessage + "\n\n" + c.message}));
        EXPECT_TRUE(containers(panel).isEmpty());
        EXPECT_EQ(panel->findChild<QLabel*>("ThrowingControl"), nullptr);
        // A control that threw while it was made is not kept as the side window's form.
        EXPECT_EQ(window->AddinHost()->ValdromeForm(), nullptr);

        // A page whose control threw stays empty, as one whose control failed.
        const int count = pages->count();
        // The kind's number keeps each page name new, so each case adds a page instead of finding
        // an earlier one.
        EXPECT_FALSE(request(true, "Gooit " + QString::number(int(c.kind)), ThrowingControlProgId));
        EXPECT_EQ(takeDialogTexts(), QStringList({AddinControlErrorMessage + "\n\n" + c.message}));
        EXPECT_EQ(pages->findChild<QLabel*>("ThrowingControl"), nullptr);
        EXPECT_EQ(pages->count(), count + 1);

        // A later request, and a later run, host a window of their own: one, not the old one under it.
        EXPECT_TRUE(request(false, "Venster", FakeControlProgId));
        // Off and on: a new run, whose panel starts without containers.
        toggle->trigger();
        toggle->trigger();
        EXPECT_TRUE(containers(panel).isEmpty());
        EXPECT_TRUE(request(false, "Venster", FakeControlProgId));
        EXPECT_EQ(containers(panel).size(), 1);
        // One label: the new run's control only, not also the earlier run's.
        EXPECT_EQ(panel->findChildren<QLabel*>().size(), 1);
        // Switched off so the next case starts a run of its own.
        toggle->trigger();
        EXPECT_TRUE(takeDialogTexts().isEmpty());
    }
}

TEST_F(AddinHostTest, AnythingThrownWhileTheWindowClosesEndsThatStepAndTheWindowCloses) {
    struct Case {
        QString member;
        QStringList calls;
    };
    const Case cases[] = {
        {"ContextItemChanged", {"ContextItemChanged(|0) Informatiemodel", "NotifyStopping()", "Disconnect()"}},
        {"NotifyStopping", {"ContextItemChanged(|0) Informatiemodel", "NotifyStopping()"}},
        {"Disconnect", {"ContextItemChanged(|0) Informatiemodel", "NotifyStopping()", "Disconnect()"}},
    };
    for (const Case& c : cases) {
        for (const TThrowCase& t : ThrowCases) {
            SCOPED_TRACE(c.member.toStdString() + " " + t.message.toStdString());
            // The previous case destroyed the window, so a new one is started; only the toggle is
            // needed in this test.
            if (!window) {
                window = start();
                toggle = window->findChild<QAction*>("ToggleValdromeSaaSAction");
            }
            script.Throwing.clear();
            toggle->trigger();
            ASSERT_TRUE(IsAddinLoaded());
            const ComPtr<IAddin> running = AddinInstance;
            // Emptied so only the calls made by the close are compared.
            static_cast<TFakeAddin*>(running.get())->Calls.clear();
            script.Throwing = c.member;
            script.Thrown = t.kind;
            EXPECT_TRUE(window->close());
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(takeDialogTexts(), QStringList({t.message}));
            EXPECT_EQ(static_cast<TFakeAddin*>(running.get())->Calls, c.calls);
            EXPECT_FALSE(IsAddinLoaded()) << "the add-in is let go with the window";
            // Destroying the window must not report the failure a second time.
            window.reset();
            EXPECT_TRUE(takeDialogTexts().isEmpty()) << "reported once";
        }
    }
}

// The add-in's own widgets and timers run its code from the program's event loop, not from a call of the program:
// whatever they throw ends that handler only. The user reads it as the add-in's failure, once, and works on: the
// model, the add-in and the window are as they were. What the program's own handlers throw is caught the same way.
TEST_F(AddinHostTest, AnythingTheAddinsOwnButtonOrTimerThrowsIsShownAndTheProgramGoesOn) {
    openModel();
    ASSERT_TRUE(window->IsModelOpen());
    const QString modelText = window->ModelDoc().xml();
    toggle->trigger();
    // The handler control goes into the side window; its button and timer are found under the
    // panel.
    ASSERT_TRUE(request(false, "Venster", HandlerControlProgId));
    auto* button = panel->findChild<QPushButton*>("GooiKnop");
    auto* timer = panel->findChild<QTimer*>("GooiTimer");
    ASSERT_TRUE(button && timer);
    takeCalls();
    takeDialogTexts();
    // Copied once; each expected text is this message, a blank line and the kind's text.
    const QString addinFailure = AddinHandlerErrorMessage;

    // The message comes once the failing handler is over; the loop runs on until it has been shown.
    const auto messagesOnceShown = [this] {
        // Pumps at most 1000 turns of up to 10 ms each until a dialog entry appears, then one more
        // pass so a second report would show too.
        for (int turn = 0; turn < 1000 && dialogs.entries.isEmpty(); ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QCoreApplication::processEvents();
        return takeDialogTexts();
    };
    for (const TThrowCase& c : ThrowCases) {
        SCOPED_TRACE(c.message.toStdString());
        // Read by the slots when they run, so this sets what the click and the timer throw.
        THandlerControl::Thrown = c.kind;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(messagesOnceShown(), QStringList({addinFailure + "\n\n" + c.message})) << "the button";
        // A zero interval fires on the next pass of the event loop, from no call of the program.
        timer->start(0);
        EXPECT_EQ(messagesOnceShown(), QStringList({addinFailure + "\n\n" + c.message})) << "the timer";
    }

    // A timer that fails each time it fires is told about once.
    timer->setSingleShot(false);
    THandlerControl::Fired = 0;
    timer->start(0);
    for (int turn = 0; turn < 1000 && THandlerControl::Fired < 5; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    timer->stop();
    QCoreApplication::processEvents();
    EXPECT_GE(THandlerControl::Fired, 5);
    // One report for all those firings, carrying the last case's text, since Thrown still holds
    // the last kind set in the loop above.
    EXPECT_EQ(takeDialogTexts(), QStringList({addinFailure + "\n\n" + ThrowCases[std::size(ThrowCases) - 1].message}));

    EXPECT_EQ(window->ModelDoc().xml(), modelText);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(IsAddinLoaded());
    // None of these failures led the host to call the add-in.
    EXPECT_TRUE(takeCalls().isEmpty()) << "the add-in is not called because of its own failure";

    // A handler outside the add-in's places fails the same way, told as what it is.
    QObject own;
    // A handler on a plain object is not one of the add-in's places, so its throw is reported with
    // the program's own unexpected-error text.
    QTimer::singleShot(0, &own, [] { throw std::runtime_error("eigen fout"); });
    EXPECT_EQ(messagesOnceShown(), QStringList({UnexpectedErrorMessage + "\n\neigen fout"}));

    // The window works on: the model closes with its questions.
    dialogs.answers = {true, true};
    EXPECT_TRUE(window->CloseModel());
    EXPECT_FALSE(window->IsModelOpen());
}
