#include "JavaBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <csetjmp>
#include <utility>

namespace trevolo {

namespace {

constexpr jint DefaultJniVersion = JNI_VERSION_1_8;

const std::array<std::pair<TJniVersion, jint>, 11> JniVersionCodes = {{
    {TJniVersion::jv1, 0x10001},
    {TJniVersion::jv2, 0x10002},
    {TJniVersion::jv4, 0x10004},
    {TJniVersion::jv6, 0x10006},
    {TJniVersion::jv8, 0x10008},
    {TJniVersion::jv9, 0x90000},
    {TJniVersion::jv10, 0xA0000},
    {TJniVersion::jv19, 0x130000},
    {TJniVersion::jv20, 0x140000},
    {TJniVersion::jv21, 0x150000},
    {TJniVersion::jv24, 0x180000},
}};

void CheckBridge(bool condition, const QString& text) {
    if (!condition) {
        throw EJavaBridgeError(text);
    }
}

// dlerror() puts the file name before its reason and, for a missing symbol, the symbol after it; the messages
// here name the subject themselves, once.
QString SystemMessage(const char* error, const QString& file, const QString& subject) {
    QString text = error ? QString::fromLocal8Bit(error) : QStringLiteral("Unknown error");
    if (!file.isEmpty() && text.startsWith(file + QStringLiteral(": "))) {
        text = text.mid(file.size() + 2);
    }
    if (text.endsWith(QStringLiteral(": ") + subject)) {
        text.chop(subject.size() + 2);
    }
    return text + QStringLiteral(": ") + subject;
}

QString FindJvmLibrary() {
    return JavaRuntimeFolder() + QStringLiteral("/lib/server/libjvm.so");
}

// HotSpot ends the whole process on some start-up errors, such as a runtime without its module image, taking an
// unsaved model with it; so a runtime that is not complete is refused before the creation is tried.
bool RuntimeComplete(void* module) {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
        return false;
    }
    const QFileInfo library(QFile::decodeName(map->l_name));
    QDir libFolder = library.dir();
    return library.isFile() && libFolder.cdUp() && QFileInfo(libFolder.filePath(QStringLiteral("modules"))).isFile();
}

// HotSpot ends the whole process on other start-up failures too (a heap or code cache that finds no room, a heap
// option it cannot meet): it calls its abort or exit hook and then exit(). While a creation runs, the hooks jump
// back into it, so that it fails like any other creation. The machine is then half made and can never be created
// in this process again; a later creation attempt is answered with "exists", which must not lead to adopting it.
struct TCreation {
    sigjmp_buf Return;
    pthread_t Thread;
};
TCreation* RunningCreation = nullptr;
bool CreationAbandoned = false;

bool OnCreatingThread() {
    return RunningCreation != nullptr && pthread_equal(RunningCreation->Thread, pthread_self());
}

void JNICALL ExitHook(jint code) {
    if (OnCreatingThread()) {
        siglongjmp(RunningCreation->Return, 1);
    }
    // The machine has stopped for good. The rest of the process must not be torn down from one of its threads:
    // the static objects of the program would be destroyed while the window still runs, and the ones that release
    // Java references would wait for ever on the stopped machine.
    _exit(code);
}

void JNICALL AbortHook() {
    if (OnCreatingThread()) {
        siglongjmp(RunningCreation->Return, 1);
    }
    // A fatal error: HotSpot goes on to end the process as configured (abort and core dump, by default).
}

// The options every machine of this program gets before the owner's. -Xrs: the termination signals (SIGTERM, SIGINT,
// SIGHUP) stay the program's, which ends in order on them; HotSpot would otherwise take them and end the process
// from one of its own threads. No performance-data file: the machine is never destroyed, so HotSpot would leave one
// behind in the temporary folder at every end of the program.
const char* const OwnOptions[] = {"-Xrs", "-XX:-UsePerfData"};

} // namespace

QString JavaRuntimeFolder() {
    QString folder = qEnvironmentVariable("TREVOLO_JAVA_HOME");
    if (folder.isEmpty()) {
        folder = QStringLiteral("/usr/lib/jvm/default-java");
    }
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

TJniVersion JniVersionFromCode(jint code) {
    for (const auto& [version, versionCode] : JniVersionCodes) {
        if (versionCode == code) {
            return version;
        }
    }
    return TJniVersion::jvUnknown;
}

jint JniVersionToCode(TJniVersion version) {
    for (const auto& [known, code] : JniVersionCodes) {
        if (known == version) {
            return code;
        }
    }
    return 0x180000;
}

void CheckJniResult(jint code, const QString& text) {
    switch (code) {
    case JNI_OK:
        return;
    case JNI_EDETACHED:
        throw EJavaBridgeError(QStringLiteral("Thread detached from the VM"));
    case JNI_EVERSION:
        throw EJavaBridgeError(QStringLiteral("JNI version error"));
    case JNI_ENOMEM:
        throw EJavaBridgeError(QStringLiteral("Not enough memory"));
    case JNI_EEXIST:
        throw EJavaBridgeError(QStringLiteral("VM already created"));
    case JNI_EINVAL:
        throw EJavaBridgeError(QStringLiteral("Invalid arguments"));
    default:
        throw EJavaBridgeError(text);
    }
}

TJavaBridge::TJavaBridge() {
    FJavaVmArguments.version = DefaultJniVersion;
    FJavaVmArguments.nOptions = 0;
    FJavaVmArguments.options = nullptr;
    FJavaVmArguments.ignoreUnrecognized = JNI_FALSE;
}

TJavaBridge::TJavaBridge(JNIEnv* environment) : TJavaBridge() {
    FEnvironment = environment;
    if (FEnvironment->functions->GetJavaVM(FEnvironment, &FJavaVm) != JNI_OK) {
        throw EJavaBridgeError(QStringLiteral("Cannot retrieve JavaVM"));
    }
}

void TJavaBridge::SetJavaVmCreated(bool value) {
    if (value) {
        EnsureJavaVm();
    } else {
        ShutdownJavaVm();
    }
}

void TJavaBridge::SetJavaVmOptionCount(int count) {
    FJavaVmOptions.resize(qMax(0, count));
}

void TJavaBridge::CheckIndex(int index) const {
    CheckBridge(index >= 0 && index < FJavaVmOptions.size(), QStringLiteral("Incorrect index"));
}

QString TJavaBridge::GetJavaVmOption(int index) const {
    CheckIndex(index);
    return FJavaVmOptions.at(index);
}

void TJavaBridge::SetJavaVmOption(int index, const QString& value) {
    CheckIndex(index);
    FJavaVmOptions[index] = value;
}

void TJavaBridge::AddOption(const QString& option) {
    FJavaVmOptions.append(option);
}

void TJavaBridge::AddClassPathOption(const QString& classPath) {
    AddOption(QStringLiteral("-Djava.class.path=") + classPath);
}

void TJavaBridge::SetLibraryLoaded(bool value) {
    if (value) {
        LoadJvmLibrary();
    } else {
        UnloadJvmLibrary();
    }
}

void TJavaBridge::LoadJvmLibrary() {
    if (LibraryLoaded()) {
        return;
    }
    if (FLibraryName.isEmpty()) {
        FLibraryName = FindJvmLibrary();
    }
    FLibraryModule = dlopen(QFile::encodeName(FLibraryName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FLibraryModule) {
        throw EJavaBridgeError(SystemMessage(dlerror(), FLibraryName, FLibraryName));
    }
    FJNI_GetDefaultJavaVMInitArgs =
        reinterpret_cast<GetDefaultJavaVMInitArgsProc>(GetLibraryProc("JNI_GetDefaultJavaVMInitArgs"));
    FJNI_CreateJavaVM = reinterpret_cast<CreateJavaVMProc>(GetLibraryProc("JNI_CreateJavaVM"));
    FJNI_GetCreatedJavaVMs = reinterpret_cast<GetCreatedJavaVMsProc>(GetLibraryProc("JNI_GetCreatedJavaVMs"));
}

void* TJavaBridge::GetLibraryProc(const char* name) {
    dlerror();
    void* proc = dlsym(FLibraryModule, name);
    if (!proc) {
        const QString text = SystemMessage(dlerror(), FLibraryName, QString::fromLatin1(name));
        UnloadJvmLibrary();
        throw EJavaBridgeError(text);
    }
    return proc;
}

bool TJavaBridge::UnloadJvmLibrary() {
    if (!LibraryLoaded()) {
        return false;
    }
    ShutdownJavaVm();
    const bool released = dlclose(FLibraryModule) == 0;
    FLibraryModule = nullptr;
    FJNI_GetDefaultJavaVMInitArgs = nullptr;
    FJNI_CreateJavaVM = nullptr;
    FJNI_GetCreatedJavaVMs = nullptr;
    return released;
}

bool TJavaBridge::AdoptExistingJavaVm() {
    jsize count = 0;
    JavaVM* existing = nullptr;
    if (FJNI_GetCreatedJavaVMs(&existing, 1, &count) != JNI_OK || count != 1 || existing == nullptr) {
        return false;
    }
    JNIEnv* environment = nullptr;
    const jint attached =
        existing->functions->GetEnv(existing, reinterpret_cast<void**>(&environment), FJavaVmArguments.version);
    // Keep nothing when this thread has no environment there, or later calls would go through a null one.
    CheckJniResult(attached, QStringLiteral("Cannot create JavaVM"));
    FJavaVm = existing;
    FEnvironment = environment;
    return true;
}

void TJavaBridge::EnsureJavaVm() {
    if (JavaVmCreated()) {
        return;
    }
    LoadJvmLibrary();
    // A process holds one virtual machine. Another part of it may have made that one already; it is used as it is,
    // without asking for a second: HotSpot answers such a request with "exists" but then stops reporting its
    // machine to JNI_GetCreatedJavaVMs. A machine whose creation was broken off is never adopted.
    if (!CreationAbandoned && AdoptExistingJavaVm()) {
        return;
    }
    CheckBridge(RuntimeComplete(FLibraryModule), QStringLiteral("Cannot create JavaVM"));

    std::vector<QByteArray> optionTexts;
    optionTexts.reserve(FJavaVmOptions.size());
    for (const QString& option : std::as_const(FJavaVmOptions)) {
        optionTexts.push_back(option.toLocal8Bit());
    }
    std::vector<JavaVMOption> options;
    options.reserve(std::size(OwnOptions) + 2 + optionTexts.size());
    for (const char* option : OwnOptions) {
        options.push_back({const_cast<char*>(option), nullptr});
    }
    options.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&ExitHook)});
    options.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&AbortHook)});
    for (QByteArray& text : optionTexts) {
        options.push_back({text.data(), nullptr});
    }
    FJavaVmArguments.nOptions = jint(options.size());
    FJavaVmArguments.options = options.data();
    TCreation creation;
    creation.Thread = pthread_self();
    volatile jint created = JNI_ERR;
    // The signal mask is part of what the jump restores: HotSpot may end the creation from a signal handler.
    if (sigsetjmp(creation.Return, 1) == 0) {
        RunningCreation = &creation;
        created = FJNI_CreateJavaVM(&FJavaVm, reinterpret_cast<void**>(&FEnvironment), &FJavaVmArguments);
    } else {
        CreationAbandoned = true;
    }
    RunningCreation = nullptr;
    // The option array lives only for the call.
    FJavaVmArguments.options = nullptr;
    if (created == JNI_OK) {
        return;
    }
    // A failed creation may have written anything there.
    FJavaVm = nullptr;
    FEnvironment = nullptr;
    // Someone else may have won a race to create the one machine.
    if (CreationAbandoned || !AdoptExistingJavaVm()) {
        throw EJavaBridgeError(QStringLiteral("Cannot create JavaVM"));
    }
}

void TJavaBridge::ShutdownJavaVm() {
    if (!LibraryLoaded() || !JavaVmCreated()) {
        return;
    }
    if (FJavaVm) {
        FJavaVm->functions->DestroyJavaVM(FJavaVm);
    }
    FJavaVm = nullptr;
    FEnvironment = nullptr;
}

void TJavaBridge::DefaultJavaVmArguments() {
    LoadJvmLibrary();
    CheckBridge(FJNI_GetDefaultJavaVMInitArgs(&FJavaVmArguments) == JNI_OK,
                QStringLiteral("Cannot retrieve default arguments"));
}

jstring TJavaBridge::CreateJString(const QByteArray& text) {
    return NewStringUTF(text.constData());
}

jstring TJavaBridge::CreateJString(const QString& text) {
    return NewString(reinterpret_cast<const jchar*>(text.utf16()), jsize(text.size()));
}

TJValueDynArray TJavaBridge::CreateJArguments(const std::vector<TJavaArgument>& arguments) {
    TJValueDynArray result(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        jvalue value{};
        std::visit(
            [&](const auto& argument) {
                using T = std::decay_t<decltype(argument)>;
                if constexpr (std::is_same_v<T, jint>) {
                    value.i = argument;
                } else if constexpr (std::is_same_v<T, bool>) {
                    value.z = argument ? JNI_TRUE : JNI_FALSE;
                } else if constexpr (std::is_same_v<T, char>) {
                    value.c = jchar(static_cast<unsigned char>(argument));
                } else if constexpr (std::is_same_v<T, double>) {
                    value.d = argument;
                } else if constexpr (std::is_same_v<T, jobject>) {
                    value.l = argument;
                } else if constexpr (std::is_same_v<T, char16_t>) {
                    value.c = jchar(argument);
                } else if constexpr (std::is_same_v<T, jlong>) {
                    value.j = argument;
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    value.l = CreateJString(argument);
                } else if constexpr (std::is_same_v<T, std::u16string>) {
                    value.l = NewString(reinterpret_cast<const jchar*>(argument.data()), jsize(argument.size()));
                } else {
                    throw EJavaBridgeError(QStringLiteral("Unsupported argument type"));
                }
            },
            arguments[i]);
        result[i] = value;
    }
    return result;
}

} // namespace trevolo
