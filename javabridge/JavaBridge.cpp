#include "JavaBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

#include <array>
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
    // machine to JNI_GetCreatedJavaVMs.
    if (AdoptExistingJavaVm()) {
        return;
    }
    CheckBridge(RuntimeComplete(FLibraryModule), QStringLiteral("Cannot create JavaVM"));

    std::vector<QByteArray> optionTexts;
    optionTexts.reserve(FJavaVmOptions.size());
    for (const QString& option : std::as_const(FJavaVmOptions)) {
        optionTexts.push_back(option.toLocal8Bit());
    }
    std::vector<JavaVMOption> options(optionTexts.size());
    for (size_t i = 0; i < optionTexts.size(); ++i) {
        options[i].optionString = optionTexts[i].data();
        options[i].extraInfo = nullptr;
    }
    FJavaVmArguments.nOptions = jint(options.size());
    FJavaVmArguments.options = options.data();
    const jint created = FJNI_CreateJavaVM(&FJavaVm, reinterpret_cast<void**>(&FEnvironment), &FJavaVmArguments);
    // The option array lives only for the call.
    FJavaVmArguments.options = nullptr;
    if (created == JNI_OK) {
        return;
    }
    // A failed creation may have written anything there.
    FJavaVm = nullptr;
    FEnvironment = nullptr;
    // Someone else may have won a race to create the one machine.
    if (!AdoptExistingJavaVm()) {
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
