/*
 * Implements the wrappers and helpers declared in the header. TJavaObject, TJavaClass and
 * TJavaArray each keep a global reference for their lifetime and give it back through
 * ReleaseGlobalRef, which does nothing once JavaBridgeInstance is null. The typed arrays send
 * element access through a TArrayOps specialization per Traits, which picks the bridge's matching
 * New/Get/Set region call and moves one element at a time. Lookups add to LookupCount and then
 * call CheckJavaException, which clears a pending exception and rethrows it as EJavaThrowable
 * carrying its toString(). The string helpers convert between QString and jstring as UTF-16 code
 * units.
 */
#include "JavaObjects.h"

namespace trevolo {

// Only ReleaseGlobalRef tests this for null before use; every other routine below that reaches
// Java assumes it is already set.
TJavaBridge* JavaBridgeInstance = nullptr;

namespace {

// Incremented before each FindJavaClass, GetJavaMethodID, GetJavaStaticMethodID and
// GetJavaStaticFieldID call, so failed lookups count too. The GetMethodID inside
// JavaObjectToString bypasses these wrappers and is not counted.
long LookupCount = 0;

// A reference that a wrapper holds outlives the calls that made it; release it only while the bridge is there
// (at the very end of the process it may already be gone, and then so is every need to release).
void ReleaseGlobalRef(jobject ref) {
    // A wrapper built around null holds null here, and then there is nothing to release.
    if (ref && JavaBridgeInstance) {
        JavaBridgeInstance->DeleteGlobalRef(ref);
    }
}

jobject NewGlobalRefOrNull(jobject ref) {
    // Null in, null out, without touching the bridge, so a wrapper may be built on a null
    // reference and its destructor then releases nothing.
    return ref ? JavaBridgeInstance->NewGlobalRef(ref) : nullptr;
}

// The primary template is only declared: a Traits without a specialization below fails to compile
// instead of falling back to some default.
template <typename Traits> struct TArrayOps;

// Get and Set move exactly one element through a region call of length 1. Bytes convert between
// signed jbyte and quint8: SetItem(200) stores -56 on the usual two's-complement targets, and
// GetItem turns -56 back into 200.
template <> struct TArrayOps<TByteElements> {
    using JType = jbyte;
    // Returns a new local reference, or null if allocation fails; TakeLocalArray turns it into the
    // wrapper's global reference.
    static jarray New(jsize n) { return JavaBridgeInstance->NewByteArray(n); }
    static void Get(jarray a, jsize i, JType* v) { JavaBridgeInstance->GetByteArrayRegion(jbyteArray(a), i, 1, v); }
    static void Set(jarray a, jsize i, const JType* v) {
        JavaBridgeInstance->SetByteArrayRegion(jbyteArray(a), i, 1, v);
    }
};

template <> struct TArrayOps<TIntegerElements> {
    using JType = jint;
    static jarray New(jsize n) { return JavaBridgeInstance->NewIntArray(n); }
    static void Get(jarray a, jsize i, JType* v) { JavaBridgeInstance->GetIntArrayRegion(jintArray(a), i, 1, v); }
    static void Set(jarray a, jsize i, const JType* v) { JavaBridgeInstance->SetIntArrayRegion(jintArray(a), i, 1, v); }
};

template <> struct TArrayOps<TInt64Elements> {
    using JType = jlong;
    static jarray New(jsize n) { return JavaBridgeInstance->NewLongArray(n); }
    static void Get(jarray a, jsize i, JType* v) { JavaBridgeInstance->GetLongArrayRegion(jlongArray(a), i, 1, v); }
    static void Set(jarray a, jsize i, const JType* v) {
        JavaBridgeInstance->SetLongArrayRegion(jlongArray(a), i, 1, v);
    }
};

template <> struct TArrayOps<TDoubleElements> {
    using JType = jdouble;
    static jarray New(jsize n) { return JavaBridgeInstance->NewDoubleArray(n); }
    static void Get(jarray a, jsize i, JType* v) { JavaBridgeInstance->GetDoubleArrayRegion(jdoubleArray(a), i, 1, v); }
    static void Set(jarray a, jsize i, const JType* v) {
        JavaBridgeInstance->SetDoubleArrayRegion(jdoubleArray(a), i, 1, v);
    }
};

// jchar is an unsigned 16-bit code unit, like the char16_t Element, so both conversions keep the
// value unchanged.
template <> struct TArrayOps<TWideCharElements> {
    using JType = jchar;
    static jarray New(jsize n) { return JavaBridgeInstance->NewCharArray(n); }
    static void Get(jarray a, jsize i, JType* v) { JavaBridgeInstance->GetCharArrayRegion(jcharArray(a), i, 1, v); }
    static void Set(jarray a, jsize i, const JType* v) {
        JavaBridgeInstance->SetCharArrayRegion(jcharArray(a), i, 1, v);
    }
};

// Wraps a new local array and lets its local reference go: the wrapper's global one is what lives on.
jarray TakeLocalArray(jarray local, jarray& global) {
    // A null local (failed allocation) leaves the global null and skips the delete below.
    global = jarray(NewGlobalRefOrNull(local));
    // The local may only be deleted after the global copy exists; deleted first, it would leave
    // nothing to copy.
    if (local) {
        JavaBridgeInstance->DeleteLocalRef(local);
    }
    return global;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

TJavaObject::TJavaObject(jobject LObj) : FJavaObject(NewGlobalRefOrNull(LObj)) {}

TJavaObject::~TJavaObject() {
    ReleaseGlobalRef(FJavaObject);
}

// Forwards to JNI IsInstanceOf. A wrapper around null reports true for every class, because JNI
// treats null as an instance of any class.
bool TJavaObject::IsInstanceOf(const TJavaClass& javaClass) const {
    return JavaBridgeInstance->IsInstanceOf(FJavaObject, javaClass.JavaClass()) == JNI_TRUE;
}

// Unlike comparing shared_ptrs, two distinct wrappers of the same Java object count as the same
// here. Two wrappers around null also compare as the same, as IsSameObject does.
bool TJavaObject::IsSame(const std::shared_ptr<TJavaObject>& other) const {
    if (!other) {
        return false;
    }
    return JavaBridgeInstance->IsSameObject(FJavaObject, other->GetJavaObject()) == JNI_TRUE;
}

TJavaClass::TJavaClass(const char* className) {
    // FindJavaClass throws EJavaThrowable before any global reference is made, so a failed lookup
    // leaves nothing for the destructor to release.
    const jclass local = FindJavaClass(className);
    FJavaClass = jclass(JavaBridgeInstance->NewGlobalRef(local));
    JavaBridgeInstance->DeleteLocalRef(local);
}

TJavaClass::~TJavaClass() {
    ReleaseGlobalRef(FJavaClass);
}

// Null is allowed: the sized constructors of the derived arrays pass null and then fill FJavaArray
// themselves.
TJavaArray::TJavaArray(jarray LObj) : FJavaArray(jarray(NewGlobalRefOrNull(LObj))) {}

TJavaArray::~TJavaArray() {
    ReleaseGlobalRef(FJavaArray);
}

jint TJavaArray::GetLength() const {
    return JavaBridgeInstance->GetArrayLength(FJavaArray);
}

template <typename Traits> TPrimitiveJavaArray<Traits>::TPrimitiveJavaArray(jsize length) : TJavaArray(nullptr) {
    // If allocation fails, FJavaArray stays null and the JVM's exception stays pending for the
    // caller's next CheckJavaException.
    TakeLocalArray(TArrayOps<Traits>::New(length), FJavaArray);
}

template <typename Traits> typename Traits::Element TPrimitiveJavaArray<Traits>::GetItem(jint index) const {
    // Zero-initialized, so nothing uninitialized is returned if the region call writes nothing.
    typename TArrayOps<Traits>::JType value{};
    TArrayOps<Traits>::Get(FJavaArray, index, &value);
    return Element(value);
}

template <typename Traits> void TPrimitiveJavaArray<Traits>::SetItem(jint index, Element value) {
    // The value is converted to the JNI type before the call; see the byte example at the
    // TArrayOps specializations.
    const auto javaValue = typename TArrayOps<Traits>::JType(value);
    TArrayOps<Traits>::Set(FJavaArray, index, &javaValue);
}

// These explicit instantiations match the extern declarations in the header. A new element kind
// needs both a TArrayOps specialization and a line here.
template class TPrimitiveJavaArray<TByteElements>;
template class TPrimitiveJavaArray<TIntegerElements>;
template class TPrimitiveJavaArray<TInt64Elements>;
template class TPrimitiveJavaArray<TDoubleElements>;
template class TPrimitiveJavaArray<TWideCharElements>;

TWStringJavaArray::TWStringJavaArray(jsize length) : TJavaArray(nullptr) {
    // If this lookup throws, the constructor throws before any array exists.
    const jclass stringClass = FindStringClass();
    // NewObjectArray with a null initial element fills every slot with null. The element class
    // restricts the array to strings.
    TakeLocalArray(JavaBridgeInstance->NewObjectArray(length, stringClass, nullptr), FJavaArray);
    JavaBridgeInstance->DeleteLocalRef(stringClass);
}

bool TWStringJavaArray::IsNull(jint index) const {
    // GetObjectArrayElement returns a new local reference. A non-null one is only tested and then
    // deleted, so calling this in a loop does not pile up locals.
    const jobject element = JavaBridgeInstance->GetObjectArrayElement(jobjectArray(FJavaArray), index);
    if (!element) {
        return true;
    }
    JavaBridgeInstance->DeleteLocalRef(element);
    return false;
}

QString TWStringJavaArray::GetItem(jint index) const {
    // JStringToString deletes the local that GetObjectArrayElement returns. A null element yields
    // an empty QString, so use IsNull to tell null apart from "".
    return JStringToString(jstring(JavaBridgeInstance->GetObjectArrayElement(jobjectArray(FJavaArray), index)));
}

void TWStringJavaArray::SetItem(jint index, const QString& value) {
    // StringToJString stops at the first U+0000, so "a\0b" is stored as "a". Once the string is
    // stored in the array, the local reference is no longer needed.
    const jstring text = StringToJString(value);
    JavaBridgeInstance->SetObjectArrayElement(jobjectArray(FJavaArray), index, text);
    JavaBridgeInstance->DeleteLocalRef(text);
}

void TWStringJavaArray::SetNull(jint index) {
    JavaBridgeInstance->SetObjectArrayElement(jobjectArray(FJavaArray), index, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------

jclass FindJavaClass(const char* name) {
    ++LookupCount;
    const jclass result = JavaBridgeInstance->FindClass(name);
    // A failed lookup leaves a Java error pending; this turns it into EJavaThrowable instead of
    // handing back a null result.
    CheckJavaException();
    return result;
}

jmethodID GetJavaMethodID(jclass clazz, const char* name, const char* sig) {
    ++LookupCount;
    const jmethodID result = JavaBridgeInstance->GetMethodID(clazz, name, sig);
    CheckJavaException();
    return result;
}

// This and the static field lookup below follow the same pattern: count, look up, then convert a
// pending exception into EJavaThrowable.
jmethodID GetJavaStaticMethodID(jclass clazz, const char* name, const char* sig) {
    ++LookupCount;
    const jmethodID result = JavaBridgeInstance->GetStaticMethodID(clazz, name, sig);
    CheckJavaException();
    return result;
}

jfieldID GetJavaStaticFieldID(jclass clazz, const char* name, const char* sig) {
    ++LookupCount;
    const jfieldID result = JavaBridgeInstance->GetStaticFieldID(clazz, name, sig);
    CheckJavaException();
    return result;
}

// Returns a new local reference through FindJavaClass, so it counts as a lookup and the caller
// must delete it, as TWStringJavaArray's constructor does.
jclass FindStringClass() {
    return FindJavaClass("java/lang/String");
}

long JavaLookupCount() {
    return LookupCount;
}

void CheckJavaException() {
    // ExceptionOccurred returns a local reference to the throwable; it is deleted below, before
    // the C++ throw.
    const jthrowable throwable = JavaBridgeInstance->ExceptionOccurred();
    if (!throwable) {
        return;
    }
    // No JNI call may run with the exception pending, toString() included.
    JavaBridgeInstance->ExceptionClear();
    const QString text = JavaObjectToString(throwable);
    // toString() itself may have thrown; then the text is empty and that exception goes too.
    JavaBridgeInstance->ExceptionClear();
    JavaBridgeInstance->DeleteLocalRef(throwable);
    // Only the text travels with EJavaThrowable; the Java throwable is released before the throw.
    throw EJavaThrowable(text);
}

jstring StringToJString(const QString& S) {
    // QString stores UTF-16, and utf16() is zero-terminated, so its buffer can go straight to
    // PWideCharToJString.
    return PWideCharToJString(reinterpret_cast<const char16_t*>(S.utf16()));
}

jstring PWideCharToJString(const char16_t* text) {
    jsize length = 0;
    // Counts UTF-16 code units up to the terminator, so a character outside the BMP counts as 2,
    // which is what NewString expects. The text must be non-null and zero-terminated.
    while (text[length] != 0) {
        ++length;
    }
    return JavaBridgeInstance->NewString(reinterpret_cast<const jchar*>(text), length);
}

QString JStringToString(jstring JStr) {
    if (!JStr) {
        return {};
    }
    QString text;
    // The character buffer need not end in a zero, so the copy is bounded by the length as well.
    const jsize length = JavaBridgeInstance->GetStringLength(JStr);
    // GetStringChars may return null; the result then stays empty, but the local reference below
    // is still deleted.
    if (const jchar* chars = JavaBridgeInstance->GetStringChars(JStr, nullptr)) {
        jsize end = 0;
        // Example: a Java string "ab", U+0000, "c" has length 4; the scan stops at end 2 and gives
        // "ab".
        while (end < length && chars[end] != 0) {
            ++end;
        }
        text = QString(reinterpret_cast<const QChar*>(chars), end);
        JavaBridgeInstance->ReleaseStringChars(JStr, chars);
    }
    // Callers must hand over a local reference they no longer need; JavaObjectToString and
    // TWStringJavaArray::GetItem pass fresh ones.
    JavaBridgeInstance->DeleteLocalRef(JStr);
    return text;
}

QString JavaObjectToString(jobject Obj) {
    if (!Obj) {
        return {};
    }
    const jclass clazz = JavaBridgeInstance->GetObjectClass(Obj);
    // Calls the bridge directly rather than GetJavaMethodID, so it never throws and is not
    // counted. That matters inside CheckJavaException, which clears whatever these calls raise
    // afterwards.
    const jmethodID toString = JavaBridgeInstance->GetMethodID(clazz, "toString", "()Ljava/lang/String;");
    // A null method ID skips the call and yields an empty text. No argument array is needed, since
    // toString takes no parameters.
    const jstring text = toString ? jstring(JavaBridgeInstance->CallObjectMethodA(Obj, toString, nullptr)) : nullptr;
    const QString result = JStringToString(text);
    // JStringToString has already deleted the string's local reference; only the class reference
    // is left to delete.
    JavaBridgeInstance->DeleteLocalRef(clazz);
    return result;
}

jobject GetJavaObjectRef(const IJavaObject& Obj) {
    // An empty shared_ptr gives null, so an optional wrapper can be passed straight into JNI calls
    // that accept null.
    return Obj ? Obj->GetJavaObject() : nullptr;
}

jarray GetJavaArrayRef(const IJavaArray& Arr) {
    return Arr ? Arr->GetJavaArray() : nullptr;
}

jobjectArray NewJavaObjectArray(const char* className, jsize length) {
    const jclass clazz = FindJavaClass(className);
    // Unlike the wrappers, this returns a local reference the caller owns. If NewObjectArray
    // itself fails, it returns null with the exception left pending for the caller.
    const jobjectArray result = JavaBridgeInstance->NewObjectArray(length, clazz, nullptr);
    JavaBridgeInstance->DeleteLocalRef(clazz);
    return result;
}

} // namespace trevolo
