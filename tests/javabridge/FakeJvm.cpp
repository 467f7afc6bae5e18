// A stand-in for the runtime library, so that the bridge's loading and creation paths can be driven without a real
// virtual machine (HotSpot creates one machine per process and can end the process on some start-up errors).
// TREVOLO_FAKE_JVM picks what the creation does:
//   "fail"     creation fails and no machine exists (the default)
//   "detached" creation fails, one machine exists, but this thread has no environment there
//   "adopt"    creation fails, one machine exists and this thread has an environment there
//   "create"   no machine exists until creation, which succeeds

#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int createCalls = 0;
bool created = false;
int destroyCalls = 0;
std::string lastOptions;
jint lastVersion = 0;
bool lastIgnoreUnrecognized = true;

JNINativeInterface_ environmentTable{};
JNIEnv_ environment{&environmentTable};

jint JNICALL DestroyJavaVM(JavaVM*) {
    ++destroyCalls;
    return JNI_OK;
}

jint JNICALL GetEnv(JavaVM*, void** penv, jint) {
    const char* mode = std::getenv("TREVOLO_FAKE_JVM");
    if (mode && std::strcmp(mode, "adopt") == 0) {
        *penv = &environment;
        return JNI_OK;
    }
    *penv = nullptr;
    return JNI_EDETACHED;
}

JNIInvokeInterface_ machineTable{nullptr, nullptr, nullptr, DestroyJavaVM, nullptr, nullptr, GetEnv, nullptr};
JavaVM_ machine{&machineTable};

bool Mode(const char* name) {
    const char* mode = std::getenv("TREVOLO_FAKE_JVM");
    return std::strcmp(mode ? mode : "fail", name) == 0;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void*) {
    return JNI_OK;
}

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* args) {
    ++createCalls;
    const auto* init = static_cast<JavaVMInitArgs*>(args);
    lastVersion = init->version;
    lastIgnoreUnrecognized = init->ignoreUnrecognized;
    lastOptions.clear();
    for (jint i = 0; i < init->nOptions; ++i) {
        lastOptions += init->options[i].optionString;
        lastOptions += '\n';
    }
    if (Mode("create")) {
        created = true;
        *vm = &machine;
        *env = &environment;
        return JNI_OK;
    }
    // A failing HotSpot leaves the out-parameters as they were; make sure the bridge does not trust them.
    *vm = reinterpret_cast<JavaVM*>(0x1);
    *env = reinterpret_cast<void*>(0x1);
    return Mode("fail") ? JNI_ERR : JNI_EEXIST;
}

#ifndef TREVOLO_FAKE_WITHOUT_GET_CREATED
JNIEXPORT jint JNICALL JNI_GetCreatedJavaVMs(JavaVM** buffer, jsize, jsize* count) {
    if (Mode("fail") || (Mode("create") && !created)) {
        *count = 0;
        return JNI_OK;
    }
    buffer[0] = &machine;
    *count = 1;
    return JNI_OK;
}
#endif

// What the tests read back.
JNIEXPORT int TrevoloFakeJvmCreateCalls() {
    return createCalls;
}
JNIEXPORT int TrevoloFakeJvmDestroyCalls() {
    return destroyCalls;
}
JNIEXPORT const char* TrevoloFakeJvmLastOptions() {
    return lastOptions.c_str();
}
JNIEXPORT jint TrevoloFakeJvmLastVersion() {
    return lastVersion;
}
JNIEXPORT jboolean TrevoloFakeJvmLastIgnoreUnrecognized() {
    return lastIgnoreUnrecognized;
}
JNIEXPORT void* TrevoloFakeJvmEnvironment() {
    return &environment;
}
}
