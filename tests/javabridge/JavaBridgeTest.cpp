/*
 * Tests TJavaBridge in two groups. The first group runs without a live machine and covers JNI
 * version codes, the option list, JNI result texts, and library loading. It also drives creation,
 * adoption and shutdown against the TREVOLO_FAKE_JDK runtimes, whose behaviour is chosen through
 * the TREVOLO_FAKE_JVM variable and whose exported counters record each call. The
 * JavaBridgeRunning tests use the process's running machine through JavaBridgeInstance. FakeRecord
 * can only read a runtime after a bridge in the same test has loaded it, so each test loads first
 * and reads second.
 */
#include "JavaBridge.h"
#include "JavaObjects.h"
#include "JavaTestSupport.h"
#include "TestSupport.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Points at the server VM under JavaRuntimeFolder(), the same file the running machine was started
// from, so a second bridge finds that machine instead of starting another.
QString RealLibrary() {
    return JavaRuntimeFolder() + QStringLiteral("/lib/server/libjvm.so");
}

QString FakeLibrary(const char* runtime) {
    return QString::fromUtf8(runtime) + QStringLiteral("/lib/server/libjvm.so");
}

// Reads what the stand-in runtime recorded; the library must be loaded (by a bridge) already.
template <typename Result> Result FakeRecord(const char* runtime, const char* name) {
    // RTLD_NOLOAD only returns a handle to a copy already mapped, so the counters read are the
    // ones the bridge's calls changed. The reference it takes is balanced by the dlclose below
    // without unloading the bridge's copy.
    void* module = dlopen(QFile::encodeName(FakeLibrary(runtime)).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(module, nullptr) << "the stand-in runtime is not loaded";
    if (!module) {
        return Result{};
    }
    // A missing symbol reads as a value-initialised Result, 0 or nullptr, so the comparison fails
    // instead of calling through null.
    auto read = reinterpret_cast<Result (*)()>(dlsym(module, name));
    const Result value = read ? read() : Result{};
    dlclose(module);
    return value;
}

int FakeCreateCalls() {
    return FakeRecord<int>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmCreateCalls");
}

// Only EJavaBridgeError is caught, so any other exception still fails the test. A call that throws
// nothing returns a text that no expected message matches.
template <typename Operation> QString BridgeErrorOf(Operation&& operation) {
    try {
        operation();
    } catch (const EJavaBridgeError& e) {
        return e.message();
    }
    return QStringLiteral("(no EJavaBridgeError)");
}

// A fresh bridge asks for JNI 1.8, code 0x10008, and rejects unrecognised options. The table then
// checks that each setter value round-trips through the arguments record.
TEST(JavaBridge, JniVersions) {
    TJavaBridge bridge;
    EXPECT_EQ(bridge.JavaVmVersion(), TJniVersion::jv8);
    EXPECT_EQ(bridge.JavaVmArguments().version, 0x10008);
    EXPECT_FALSE(bridge.JavaVmArguments().ignoreUnrecognized);

    const std::pair<TJniVersion, jint> table[] = {
        {TJniVersion::jv1, 0x10001},   {TJniVersion::jv2, 0x10002},   {TJniVersion::jv4, 0x10004},
        {TJniVersion::jv6, 0x10006},   {TJniVersion::jv8, 0x10008},   {TJniVersion::jv9, 0x90000},
        {TJniVersion::jv10, 0xA0000},  {TJniVersion::jv19, 0x130000}, {TJniVersion::jv20, 0x140000},
        {TJniVersion::jv21, 0x150000}, {TJniVersion::jv24, 0x180000},
    };
    for (const auto& [version, code] : table) {
        bridge.SetJavaVmVersion(version);
        EXPECT_EQ(bridge.JavaVmArguments().version, code);
        EXPECT_EQ(bridge.JavaVmVersion(), version);
    }
    // jvUnknown is stored as the newest code, 0x180000, so it reads back as jv24. Codes outside
    // the table, such as 0x10003 or 0, map to jvUnknown.
    bridge.SetJavaVmVersion(TJniVersion::jvUnknown);
    EXPECT_EQ(bridge.JavaVmArguments().version, 0x180000);
    EXPECT_EQ(bridge.JavaVmVersion(), TJniVersion::jv24) << "unknown is written as the newest version";
    EXPECT_EQ(JniVersionFromCode(0x10003), TJniVersion::jvUnknown);
    EXPECT_EQ(JniVersionFromCode(0), TJniVersion::jvUnknown);
}

// AddClassPathOption stores its text with the -Djava.class.path= prefix, and AddOption stores its
// text unchanged.
TEST(JavaBridge, Options) {
    TJavaBridge bridge;
    EXPECT_EQ(bridge.JavaVmOptionCount(), 0);
    bridge.AddOption(QStringLiteral("-Xmx64m"));
    bridge.AddClassPathOption(QStringLiteral("/a.jar:/b.jar"));
    ASSERT_EQ(bridge.JavaVmOptionCount(), 2);
    EXPECT_EQ(bridge.GetJavaVmOption(0), "-Xmx64m");
    EXPECT_EQ(bridge.GetJavaVmOption(1), "-Djava.class.path=/a.jar:/b.jar");
    bridge.SetJavaVmOption(0, QStringLiteral("-Xss1m"));
    EXPECT_EQ(bridge.GetJavaVmOption(0), "-Xss1m");

    // With two options, -1 and 2 fall on either side of the valid range 0..1.
    for (int index : {-1, 2}) {
        EXPECT_EQ(BridgeErrorOf([&] { bridge.GetJavaVmOption(index); }), "Incorrect index") << index;
        EXPECT_EQ(BridgeErrorOf([&] { bridge.SetJavaVmOption(index, QStringLiteral("x")); }), "Incorrect index")
            << index;
    }
    EXPECT_EQ(bridge.JavaVmOptionCount(), 2) << "a refused index leaves the list as it was";

    // Growing the count pads the list with empty options, so index 3 reads "". Shrinking it keeps
    // the front entries.
    bridge.SetJavaVmOptionCount(4);
    EXPECT_EQ(bridge.GetJavaVmOption(3), "");
    bridge.SetJavaVmOptionCount(1);
    EXPECT_EQ(bridge.JavaVmOptionCount(), 1);
    EXPECT_EQ(bridge.GetJavaVmOption(0), "-Xss1m");
}

// Each JNI error code with a fixed meaning gets its own text. JNI_ERR and unknown codes such as
// -99 carry the caller's text, and JNI_OK raises nothing.
TEST(JavaBridge, JniResultTexts) {
    const std::pair<jint, const char*> table[] = {
        {JNI_EDETACHED, "Thread detached from the VM"},
        {JNI_EVERSION, "JNI version error"},
        {JNI_ENOMEM, "Not enough memory"},
        {JNI_EEXIST, "VM already created"},
        {JNI_EINVAL, "Invalid arguments"},
        {JNI_ERR, "caller's text"},
        {-99, "caller's text"},
    };
    for (const auto& [code, text] : table) {
        // The lambda copies code into its own capture, because a structured binding cannot be
        // captured before C++20.
        EXPECT_EQ(BridgeErrorOf([code = code] { CheckJniResult(code, QStringLiteral("caller's text")); }), text)
            << code;
    }
    EXPECT_NO_THROW(CheckJniResult(JNI_OK, QStringLiteral("unused")));
}

// Two attempts show that a failed load is not remembered. Each call retries, reports the loader's
// reason followed by the path, and leaves the name set but nothing loaded.
TEST(JavaBridge, MissingLibraryFailsEveryCallWithTheSystemsReason) {
    TJavaBridge bridge;
    const QString path = QStringLiteral("/nonexistent/trevolo/lib/server/libjvm.so");
    bridge.SetLibraryName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(BridgeErrorOf([&] { bridge.GetVersion(); }),
                  QStringLiteral("cannot open shared object file: No such file or directory: ") + path);
        EXPECT_FALSE(bridge.LibraryLoaded());
        EXPECT_EQ(bridge.LibraryName(), path);
        EXPECT_FALSE(bridge.JavaVmCreated());
    }
}

// The library opens but lacks JNI_GetCreatedJavaVMs, so the bridge unloads it again. Both an
// implicit load through FindClass and an explicit SetLibraryLoaded report the missing symbol.
TEST(JavaBridge, MissingExportReleasesTheLibrary) {
    TJavaBridge bridge;
    bridge.SetLibraryName(FakeLibrary(TREVOLO_FAKE_JDK_NOEXPORT));
    EXPECT_EQ(BridgeErrorOf([&] { bridge.FindClass("java/lang/Object"); }), "undefined symbol: JNI_GetCreatedJavaVMs");
    EXPECT_FALSE(bridge.LibraryLoaded()) << "the next call starts again from loading";
    EXPECT_EQ(BridgeErrorOf([&] { bridge.SetLibraryLoaded(true); }), "undefined symbol: JNI_GetCreatedJavaVMs");
}

TEST(JavaBridge, FailedCreationIsTriedAgainWithTheCurrentOptions) {
    ScopedEnv mode("TREVOLO_FAKE_JVM", "fail");
    TJavaBridge bridge;
    bridge.SetLibraryName(FakeLibrary(TREVOLO_FAKE_JDK));
    bridge.AddOption(QStringLiteral("-Djava.class.path=/x/a.jar:/x/\u00e9.jar"));
    bridge.SetLibraryLoaded(true);
    // The counter persists for as long as the library stays loaded in the process, so the checks
    // compare against this baseline instead of against zero.
    const int before = FakeCreateCalls();

    EXPECT_EQ(BridgeErrorOf([&] { bridge.GetVersion(); }), "Cannot create JavaVM");
    EXPECT_FALSE(bridge.JavaVmCreated()) << "nothing the failed creation wrote is kept";
    EXPECT_EQ(bridge.Environment(), nullptr);
    EXPECT_TRUE(bridge.LibraryLoaded());
    // One failing call makes exactly one creation attempt.
    EXPECT_EQ(FakeCreateCalls(), before + 1);
    // Before the options given: the termination signals left to the program, no performance-data file, and the
    // hooks through which HotSpot would otherwise end the process on a failed start.
    const QString ownOptions = QStringLiteral("-Xrs\n-XX:-UsePerfData\nexit\nabort\n");
    EXPECT_EQ(QString::fromLocal8Bit(FakeRecord<const char*>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmLastOptions")),
              ownOptions + QStringLiteral("-Djava.class.path=/x/a.jar:/x/\u00e9.jar\n"));
    // The arguments reach JNI_CreateJavaVM with the bridge's default version and with
    // ignoreUnrecognized false.
    EXPECT_EQ(FakeRecord<jint>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmLastVersion"), 0x10008);
    EXPECT_EQ(FakeRecord<jboolean>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmLastIgnoreUnrecognized"), JNI_FALSE);

    // An option added after the failure shows up in the second attempt, so each retry rebuilds the
    // array from the current list. ExceptionCheck starts the machine too, just like GetVersion.
    bridge.AddOption(QStringLiteral("-Xmx32m"));
    EXPECT_EQ(BridgeErrorOf([&] { bridge.ExceptionCheck(); }), "Cannot create JavaVM");
    EXPECT_EQ(FakeCreateCalls(), before + 2);
    EXPECT_EQ(QString::fromLocal8Bit(FakeRecord<const char*>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmLastOptions")),
              ownOptions + QStringLiteral("-Djava.class.path=/x/a.jar:/x/\u00e9.jar\n-Xmx32m\n"));
    EXPECT_EQ(bridge.JavaVmArguments().options, nullptr) << "the option array lived only for the call";
}

// In detached mode an existing machine is found, but it gives this thread no environment. The
// JNI_EDETACHED text is reported and neither the machine nor its pointer is kept.
TEST(JavaBridge, ExistingMachineWithoutEnvironmentIsNotKept) {
    ScopedEnv mode("TREVOLO_FAKE_JVM", "detached");
    TJavaBridge bridge;
    bridge.SetLibraryName(FakeLibrary(TREVOLO_FAKE_JDK));
    EXPECT_EQ(BridgeErrorOf([&] { bridge.GetVersion(); }), "Thread detached from the VM");
    EXPECT_FALSE(bridge.JavaVmCreated());
    EXPECT_EQ(bridge.JavaVm(), nullptr);
}

// In adopt mode SetJavaVmCreated(true) takes over an existing machine, and its environment is the
// one the runtime exported.
TEST(JavaBridge, ExistingMachineIsAdoptedAndShutDownOnRequest) {
    ScopedEnv mode("TREVOLO_FAKE_JVM", "adopt");
    TJavaBridge bridge;
    bridge.SetLibraryName(FakeLibrary(TREVOLO_FAKE_JDK));
    bridge.SetJavaVmCreated(true);
    ASSERT_TRUE(bridge.JavaVmCreated());
    EXPECT_EQ(static_cast<void*>(bridge.Environment()),
              FakeRecord<void*>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmEnvironment"));

    const int destroyed = FakeRecord<int>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmDestroyCalls");
    // Switching creation off calls DestroyJavaVM exactly once and keeps the library loaded.
    bridge.SetJavaVmCreated(false);
    EXPECT_FALSE(bridge.JavaVmCreated());
    EXPECT_TRUE(bridge.LibraryLoaded());
    EXPECT_EQ(FakeRecord<int>(TREVOLO_FAKE_JDK, "TrevoloFakeJvmDestroyCalls"), destroyed + 1);

    // Unloading the library while a machine exists destroys the machine first.
    bridge.SetJavaVmCreated(true);
    bridge.SetLibraryLoaded(false);
    EXPECT_FALSE(bridge.LibraryLoaded());
    EXPECT_FALSE(bridge.JavaVmCreated()) << "unloading shuts the machine down first";
}

// HotSpot can end the process when its module image is missing, so such a runtime is never asked to start.
TEST(JavaBridge, IncompleteRuntimeIsRefusedBeforeCreation) {
    // The create mode would let creation succeed, yet the counter stays at 0. The runtime without
    // modules is therefore rejected before JNI_CreateJavaVM is ever called.
    ScopedEnv mode("TREVOLO_FAKE_JVM", "create");
    TJavaBridge bridge;
    bridge.SetLibraryName(FakeLibrary(TREVOLO_FAKE_JDK_NOMODULES));
    EXPECT_EQ(BridgeErrorOf([&] { bridge.GetVersion(); }), "Cannot create JavaVM");
    EXPECT_FALSE(bridge.JavaVmCreated());
    EXPECT_EQ(FakeRecord<int>(TREVOLO_FAKE_JDK_NOMODULES, "TrevoloFakeJvmCreateCalls"), 0);
}

// With no library name set, the bridge builds the path from TREVOLO_JAVA_HOME. The expected name
// has a single slash, so the variable's trailing "/" is not doubled. The fail mode stops any
// machine from starting.
TEST(JavaBridge, EmptyLibraryNameMeansTheConfiguredRuntime) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", TREVOLO_FAKE_JDK "/");
    ScopedEnv mode("TREVOLO_FAKE_JVM", "fail");
    TJavaBridge bridge;
    bridge.SetLibraryLoaded(true);
    EXPECT_EQ(bridge.LibraryName(), FakeLibrary(TREVOLO_FAKE_JDK));
}

// DefaultJavaVmArguments loads the library but creates no machine.
TEST(JavaBridge, DefaultArgumentsComeFromTheLibrary) {
    TJavaBridge bridge;
    bridge.SetLibraryName(RealLibrary());
    EXPECT_NO_THROW(bridge.DefaultJavaVmArguments());
    EXPECT_TRUE(bridge.LibraryLoaded());
    EXPECT_FALSE(bridge.JavaVmCreated());

    bridge.SetJavaVmVersion(TJniVersion::jvUnknown); // JNI 24, which this runtime does not know
    EXPECT_EQ(BridgeErrorOf([&] { bridge.DefaultJavaVmArguments(); }), "Cannot retrieve default arguments");
}

// ---------------------------------------------------------------------------------------------------------------
// With the process's running machine.

class JavaBridgeRunning : public JavaTest {};

// A second bridge on the same library adopts the machine that is already running and shares both
// its JavaVm and its environment. A bridge built from an environment pointer derives the same
// JavaVm.
TEST_F(JavaBridgeRunning, SecondBridgeAdoptsTheRunningMachine) {
    const jint version = JavaBridgeInstance->GetVersion();
    EXPECT_GE(version, JNI_VERSION_1_8);
    {
        TJavaBridge second;
        second.SetLibraryName(RealLibrary());
        EXPECT_EQ(second.GetVersion(), version);
        EXPECT_EQ(second.JavaVm(), JavaBridgeInstance->JavaVm());
        EXPECT_EQ(second.Environment(), JavaBridgeInstance->Environment());
    }
    {
        TJavaBridge adopted(JavaBridgeInstance->Environment());
        EXPECT_EQ(adopted.JavaVm(), JavaBridgeInstance->JavaVm());
    }
    EXPECT_EQ(JavaBridgeInstance->GetVersion(), version) << "freeing a bridge leaves the machine running";
}

// parseInt throws NumberFormatException for text that is not a number. ExceptionOccurred only
// returns a local reference and leaves the exception pending.
TEST_F(JavaBridgeRunning, JavaExceptionStaysPendingUntilChecked) {
    const jclass integer = FindJavaClass("java/lang/Integer");
    const jmethodID parseInt = GetJavaStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
    const jstring text = StringToJString(QStringLiteral("twaalf"));
    jvalue argument{};
    argument.l = text;
    JavaBridgeInstance->CallStaticIntMethodA(integer, parseInt, &argument);

    const jthrowable pending = JavaBridgeInstance->ExceptionOccurred();
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(JavaBridgeInstance->ExceptionCheck()) << "ExceptionOccurred leaves the exception pending";
    JavaBridgeInstance->DeleteLocalRef(pending);

    // CheckJavaException turns the pending Java exception into EJavaThrowable, using the
    // exception's text as the message, and clears it.
    try {
        CheckJavaException();
        ADD_FAILURE() << "no EJavaThrowable";
    } catch (const EJavaThrowable& e) {
        EXPECT_EQ(e.message(), "java.lang.NumberFormatException: For input string: \"twaalf\"");
        EXPECT_EQ(e.className(), "EJavaThrowable");
    }
    EXPECT_FALSE(JavaBridgeInstance->ExceptionCheck());
    EXPECT_NO_THROW(CheckJavaException()) << "after it raised, nothing is pending";
    JavaBridgeInstance->DeleteLocalRef(text);
    JavaBridgeInstance->DeleteLocalRef(integer);
}

// The variadic NewObject and Call forms work when no arguments follow the method ID.
TEST_F(JavaBridgeRunning, VariadicFormsCallMethodsWithoutParameters) {
    const jclass builderClass = FindJavaClass("java/lang/StringBuilder");
    const jmethodID init = GetJavaMethodID(builderClass, "<init>", "()V");
    const jmethodID length = GetJavaMethodID(builderClass, "length", "()I");
    const jmethodID toString = GetJavaMethodID(builderClass, "toString", "()Ljava/lang/String;");
    const jobject builder = JavaBridgeInstance->NewObject(builderClass, init);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(JavaBridgeInstance->CallIntMethod(builder, length), 0);
    EXPECT_EQ(JStringToString(jstring(JavaBridgeInstance->CallObjectMethod(builder, toString))), "");
    JavaBridgeInstance->DeleteLocalRef(builder);
    JavaBridgeInstance->DeleteLocalRef(builderClass);
}

// Each TJavaArgument kind fills its own jvalue member, in the same order as the input vector.
TEST_F(JavaBridgeRunning, JArgumentsOfEveryKind) {
    double d = 2.5;
    const std::vector<TJavaArgument> arguments = {jint(-7),
                                                  true,
                                                  char('\xE9'),
                                                  d,
                                                  jobject(nullptr),
                                                  char16_t(u'\u20AC'),
                                                  jlong(1) << 40,
                                                  QByteArray("utf"),
                                                  std::u16string(u"a\u0000b", 3)};
    const TJValueDynArray values = JavaBridgeInstance->CreateJArguments(arguments);
    ASSERT_EQ(values.size(), arguments.size());
    EXPECT_EQ(values[0].i, -7);
    EXPECT_EQ(values[1].z, JNI_TRUE);
    // Checking the wide member j after writing only z shows that each jvalue starts zeroed.
    EXPECT_EQ(values[1].j & ~jlong(0xFF), 0) << "narrow members leave the other bytes zero";
    // The char '\xE9' becomes 0xE9 (233) rather than a sign-extended 0xFFE9.
    EXPECT_EQ(values[2].c, 0xE9) << "an 8-bit character is zero-extended";
    EXPECT_EQ(values[3].d, 2.5);
    EXPECT_EQ(values[4].l, nullptr);
    EXPECT_EQ(values[5].c, 0x20AC);
    EXPECT_EQ(values[6].j, jlong(1) << 40);
    EXPECT_EQ(JStringToString(jstring(values[7].l)), "utf");
    // The explicit length 3 keeps the embedded U+0000, and the Java string keeps it as well.
    EXPECT_EQ(JavaBridgeInstance->GetStringLength(jstring(values[8].l)), 3) << "a wide string keeps U+0000";
    JavaBridgeInstance->DeleteLocalRef(values[8].l);

    // A QString is not among the accepted kinds, so it is rejected instead of converted.
    EXPECT_EQ(BridgeErrorOf([] { JavaBridgeInstance->CreateJArguments({QStringLiteral("text")}); }),
              "Unsupported argument type");
}

} // namespace
