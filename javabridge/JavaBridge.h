#pragma once

// The process's only gateway to a Java virtual machine: loads the runtime library, creates (or adopts) the virtual
// machine on the first JNI call and offers every function of the JNI environment as a method of its own. The machine
// leaves the termination signals to the program, and a start-up failure after which HotSpot would end the process
// fails the creation instead.

#include "Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <jni.h>

#include <string>
#include <variant>
#include <vector>

namespace trevolo {

// Every failure of the bridge itself (library, exports, creation, options).
TREVOLO_ERROR_CLASS(EJavaBridgeError, ETrevoloError)

enum class TJniVersion { jvUnknown, jv1, jv2, jv4, jv6, jv8, jv9, jv10, jv19, jv20, jv21, jv24 };

TJniVersion JniVersionFromCode(jint code);
jint JniVersionToCode(TJniVersion version);

// Raises EJavaBridgeError for a non-zero JNI result: the fixed text of a known code, else the caller's text.
void CheckJniResult(jint code, const QString& text);

using TJValueDynArray = std::vector<jvalue>;

// One argument of CreateJArguments. The wide string kind stands for text that must keep every UTF-16 code unit;
// a QString is not converted there.
using TJavaArgument =
    std::variant<jint, bool, char, double, jobject, char16_t, jlong, QByteArray, std::u16string, QString>;

// Forwards one JNI environment function: make sure the virtual machine runs, then call the function at the same
// table slot with the environment first and the arguments unchanged. Argument types are checked against jni.h's
// table when a call is compiled.
#define TREVOLO_JNI_FORWARD(Name)                                                                                      \
    template <typename... Args> auto Name(Args... args) {                                                              \
        EnsureJavaVm();                                                                                                \
        return FEnvironment->functions->Name(FEnvironment, args...);                                                   \
    }

// The variadic JNI functions are offered with their fixed arguments only: they serve methods without parameters,
// calls with arguments use the ...A form.
#define TREVOLO_JNI_FIXED(Name, Params, Args)                                                                          \
    auto Name Params {                                                                                                 \
        EnsureJavaVm();                                                                                                \
        return FEnvironment->functions->Name(FEnvironment, TREVOLO_JNI_UNPAREN Args);                                  \
    }
#define TREVOLO_JNI_UNPAREN(...) __VA_ARGS__

#define TREVOLO_JNI_CALL_FAMILY(Type)                                                                                  \
    TREVOLO_JNI_FIXED(Call##Type##Method, (jobject obj, jmethodID methodID), (obj, methodID))                          \
    TREVOLO_JNI_FORWARD(Call##Type##MethodV)                                                                           \
    TREVOLO_JNI_FORWARD(Call##Type##MethodA)                                                                           \
    TREVOLO_JNI_FIXED(CallNonvirtual##Type##Method, (jobject obj, jclass clazz, jmethodID methodID),                   \
                      (obj, clazz, methodID))                                                                          \
    TREVOLO_JNI_FORWARD(CallNonvirtual##Type##MethodV)                                                                 \
    TREVOLO_JNI_FORWARD(CallNonvirtual##Type##MethodA)                                                                 \
    TREVOLO_JNI_FIXED(CallStatic##Type##Method, (jclass clazz, jmethodID methodID), (clazz, methodID))                 \
    TREVOLO_JNI_FORWARD(CallStatic##Type##MethodV)                                                                     \
    TREVOLO_JNI_FORWARD(CallStatic##Type##MethodA)

#define TREVOLO_JNI_FIELD_FAMILY(Type)                                                                                 \
    TREVOLO_JNI_FORWARD(Get##Type##Field)                                                                              \
    TREVOLO_JNI_FORWARD(Set##Type##Field)                                                                              \
    TREVOLO_JNI_FORWARD(GetStatic##Type##Field)                                                                        \
    TREVOLO_JNI_FORWARD(SetStatic##Type##Field)

#define TREVOLO_JNI_ARRAY_FAMILY(Prim)                                                                                 \
    TREVOLO_JNI_FORWARD(New##Prim##Array)                                                                              \
    TREVOLO_JNI_FORWARD(Get##Prim##ArrayElements)                                                                      \
    TREVOLO_JNI_FORWARD(Release##Prim##ArrayElements)                                                                  \
    TREVOLO_JNI_FORWARD(Get##Prim##ArrayRegion)                                                                        \
    TREVOLO_JNI_FORWARD(Set##Prim##ArrayRegion)

class TJavaBridge {
public:
    // A bridge that loads the library and creates the virtual machine at its first JNI call.
    TJavaBridge();
    // Adopts the environment of code called from Java, and its virtual machine.
    explicit TJavaBridge(JNIEnv* environment);
    // Leaves the virtual machine running and the library loaded: both end with the process.
    ~TJavaBridge() = default;
    TJavaBridge(const TJavaBridge&) = delete;
    TJavaBridge& operator=(const TJavaBridge&) = delete;

    JNIEnv* Environment() const { return FEnvironment; }
    JavaVM* JavaVm() const { return FJavaVm; }
    const JavaVMInitArgs& JavaVmArguments() const { return FJavaVmArguments; }

    bool JavaVmCreated() const { return FJavaVm != nullptr || FEnvironment != nullptr; }
    void SetJavaVmCreated(bool value);

    int JavaVmOptionCount() const { return int(FJavaVmOptions.size()); }
    void SetJavaVmOptionCount(int count);
    QString GetJavaVmOption(int index) const;
    void SetJavaVmOption(int index, const QString& value);
    void AddOption(const QString& option);
    void AddClassPathOption(const QString& classPath);

    TJniVersion JavaVmVersion() const { return JniVersionFromCode(FJavaVmArguments.version); }
    void SetJavaVmVersion(TJniVersion version) { FJavaVmArguments.version = JniVersionToCode(version); }

    bool LibraryLoaded() const { return FLibraryModule != nullptr; }
    void SetLibraryLoaded(bool value);
    void* LibraryModule() const { return FLibraryModule; }
    const QString& LibraryName() const { return FLibraryName; }
    void SetLibraryName(const QString& name) { FLibraryName = name; }

    // NewStringUTF on the bytes as they are.
    jstring CreateJString(const QByteArray& text);
    // NewString on every UTF-16 code unit, an embedded U+0000 included. A new local reference owned by the caller.
    jstring CreateJString(const QString& text);
    // An exception leaves the Java strings made for earlier arguments unreleased.
    TJValueDynArray CreateJArguments(const std::vector<TJavaArgument>& arguments);
    // Loads the library and lets it fill the creation arguments.
    void DefaultJavaVmArguments();

    // The JNI environment operations, one per slot of the function table up to JNI 9.
    TREVOLO_JNI_FORWARD(GetVersion)
    TREVOLO_JNI_FORWARD(DefineClass)
    TREVOLO_JNI_FORWARD(FindClass)
    TREVOLO_JNI_FORWARD(FromReflectedMethod)
    TREVOLO_JNI_FORWARD(FromReflectedField)
    TREVOLO_JNI_FORWARD(ToReflectedMethod)
    TREVOLO_JNI_FORWARD(GetSuperclass)
    TREVOLO_JNI_FORWARD(IsAssignableFrom)
    TREVOLO_JNI_FORWARD(ToReflectedField)
    TREVOLO_JNI_FORWARD(Throw)
    TREVOLO_JNI_FORWARD(ThrowNew)
    TREVOLO_JNI_FORWARD(ExceptionOccurred)
    TREVOLO_JNI_FORWARD(ExceptionDescribe)
    TREVOLO_JNI_FORWARD(ExceptionClear)
    TREVOLO_JNI_FORWARD(FatalError)
    TREVOLO_JNI_FORWARD(PushLocalFrame)
    TREVOLO_JNI_FORWARD(PopLocalFrame)
    TREVOLO_JNI_FORWARD(NewGlobalRef)
    TREVOLO_JNI_FORWARD(DeleteGlobalRef)
    TREVOLO_JNI_FORWARD(DeleteLocalRef)
    TREVOLO_JNI_FORWARD(IsSameObject)
    TREVOLO_JNI_FORWARD(NewLocalRef)
    TREVOLO_JNI_FORWARD(EnsureLocalCapacity)
    TREVOLO_JNI_FORWARD(AllocObject)
    TREVOLO_JNI_FIXED(NewObject, (jclass clazz, jmethodID methodID), (clazz, methodID))
    TREVOLO_JNI_FORWARD(NewObjectV)
    TREVOLO_JNI_FORWARD(NewObjectA)
    TREVOLO_JNI_FORWARD(GetObjectClass)
    TREVOLO_JNI_FORWARD(IsInstanceOf)
    TREVOLO_JNI_FORWARD(GetMethodID)
    TREVOLO_JNI_FORWARD(GetFieldID)
    TREVOLO_JNI_FORWARD(GetStaticMethodID)
    TREVOLO_JNI_FORWARD(GetStaticFieldID)
    TREVOLO_JNI_CALL_FAMILY(Object)
    TREVOLO_JNI_CALL_FAMILY(Boolean)
    TREVOLO_JNI_CALL_FAMILY(Byte)
    TREVOLO_JNI_CALL_FAMILY(Char)
    TREVOLO_JNI_CALL_FAMILY(Short)
    TREVOLO_JNI_CALL_FAMILY(Int)
    TREVOLO_JNI_CALL_FAMILY(Long)
    TREVOLO_JNI_CALL_FAMILY(Float)
    TREVOLO_JNI_CALL_FAMILY(Double)
    TREVOLO_JNI_CALL_FAMILY(Void)
    TREVOLO_JNI_FIELD_FAMILY(Object)
    TREVOLO_JNI_FIELD_FAMILY(Boolean)
    TREVOLO_JNI_FIELD_FAMILY(Byte)
    TREVOLO_JNI_FIELD_FAMILY(Char)
    TREVOLO_JNI_FIELD_FAMILY(Short)
    TREVOLO_JNI_FIELD_FAMILY(Int)
    TREVOLO_JNI_FIELD_FAMILY(Long)
    TREVOLO_JNI_FIELD_FAMILY(Float)
    TREVOLO_JNI_FIELD_FAMILY(Double)
    TREVOLO_JNI_FORWARD(NewString)
    TREVOLO_JNI_FORWARD(GetStringLength)
    TREVOLO_JNI_FORWARD(GetStringChars)
    TREVOLO_JNI_FORWARD(ReleaseStringChars)
    TREVOLO_JNI_FORWARD(NewStringUTF)
    TREVOLO_JNI_FORWARD(GetStringUTFLength)
    TREVOLO_JNI_FORWARD(GetStringUTFChars)
    TREVOLO_JNI_FORWARD(ReleaseStringUTFChars)
    TREVOLO_JNI_FORWARD(GetArrayLength)
    TREVOLO_JNI_FORWARD(NewObjectArray)
    TREVOLO_JNI_FORWARD(GetObjectArrayElement)
    TREVOLO_JNI_FORWARD(SetObjectArrayElement)
    TREVOLO_JNI_ARRAY_FAMILY(Boolean)
    TREVOLO_JNI_ARRAY_FAMILY(Byte)
    TREVOLO_JNI_ARRAY_FAMILY(Char)
    TREVOLO_JNI_ARRAY_FAMILY(Short)
    TREVOLO_JNI_ARRAY_FAMILY(Int)
    TREVOLO_JNI_ARRAY_FAMILY(Long)
    TREVOLO_JNI_ARRAY_FAMILY(Float)
    TREVOLO_JNI_ARRAY_FAMILY(Double)
    TREVOLO_JNI_FORWARD(RegisterNatives)
    TREVOLO_JNI_FORWARD(UnregisterNatives)
    TREVOLO_JNI_FORWARD(MonitorEnter)
    TREVOLO_JNI_FORWARD(MonitorExit)
    TREVOLO_JNI_FORWARD(GetJavaVM)
    TREVOLO_JNI_FORWARD(GetStringRegion)
    TREVOLO_JNI_FORWARD(GetStringUTFRegion)
    TREVOLO_JNI_FORWARD(GetPrimitiveArrayCritical)
    TREVOLO_JNI_FORWARD(ReleasePrimitiveArrayCritical)
    TREVOLO_JNI_FORWARD(GetStringCritical)
    TREVOLO_JNI_FORWARD(ReleaseStringCritical)
    TREVOLO_JNI_FORWARD(NewWeakGlobalRef)
    TREVOLO_JNI_FORWARD(DeleteWeakGlobalRef)
    TREVOLO_JNI_FORWARD(ExceptionCheck)
    TREVOLO_JNI_FORWARD(NewDirectByteBuffer)
    TREVOLO_JNI_FORWARD(GetDirectBufferAddress)
    TREVOLO_JNI_FORWARD(GetDirectBufferCapacity)
    TREVOLO_JNI_FORWARD(GetObjectRefType)
    TREVOLO_JNI_FORWARD(GetModule)

private:
    using GetDefaultJavaVMInitArgsProc = jint (*)(void* args);
    using CreateJavaVMProc = jint (*)(JavaVM** vm, void** env, void* args);
    using GetCreatedJavaVMsProc = jint (*)(JavaVM** buffer, jsize length, jsize* count);

    void LoadJvmLibrary();
    void* GetLibraryProc(const char* name);
    bool UnloadJvmLibrary();
    void EnsureJavaVm();
    bool AdoptExistingJavaVm();
    void ShutdownJavaVm();
    void CheckIndex(int index) const;

    JNIEnv* FEnvironment = nullptr;
    GetDefaultJavaVMInitArgsProc FJNI_GetDefaultJavaVMInitArgs = nullptr;
    CreateJavaVMProc FJNI_CreateJavaVM = nullptr;
    GetCreatedJavaVMsProc FJNI_GetCreatedJavaVMs = nullptr;
    JavaVM* FJavaVm = nullptr;
    JavaVMInitArgs FJavaVmArguments{};
    QStringList FJavaVmOptions;
    void* FLibraryModule = nullptr;
    QString FLibraryName;
};

#undef TREVOLO_JNI_ARRAY_FAMILY
#undef TREVOLO_JNI_FIELD_FAMILY
#undef TREVOLO_JNI_CALL_FAMILY
#undef TREVOLO_JNI_FIXED
#undef TREVOLO_JNI_UNPAREN
#undef TREVOLO_JNI_FORWARD

// The runtime the program uses: $TREVOLO_JAVA_HOME when set, else the system's default Java.
QString JavaRuntimeFolder();

} // namespace trevolo
