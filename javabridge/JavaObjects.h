#pragma once

// Between the JNI environment operations and the wrappers of Java classes: wrappers that hold a global reference for
// as long as they live, lookups that turn a pending Java exception into EJavaThrowable, and string conversions.
// Every routine here reaches Java through JavaBridgeInstance, on the thread that created the virtual machine.

#include "Errors.h"
#include "JavaBridge.h"

#include <QString>

#include <memory>

namespace trevolo {

// A Java exception; the message is the throwable's toString().
TREVOLO_ERROR_CLASS(EJavaThrowable, ETrevoloError)

// The one bridge of the process. Set and freed by TJavaAPI, which frees it after every class object is gone.
extern TJavaBridge* JavaBridgeInstance;

class TJavaClass;

// A Java object held by a global reference for the life of the wrapper. Wrappers are shared through
// std::shared_ptr, the "interfaces" of the Java side (IJavaObject and the I... of each wrapped class).
class TJavaObject {
public:
    // Takes a global reference of its own; the given reference (local or global, null allowed) stays the caller's.
    explicit TJavaObject(jobject LObj);
    virtual ~TJavaObject();
    TJavaObject(const TJavaObject&) = delete;
    TJavaObject& operator=(const TJavaObject&) = delete;

    jobject GetJavaObject() const { return FJavaObject; }
    jobject JavaObject() const { return FJavaObject; }
    bool IsInstanceOf(const TJavaClass& javaClass) const;
    bool IsSame(const std::shared_ptr<TJavaObject>& other) const;

protected:
    jobject FJavaObject = nullptr;
};
using IJavaObject = std::shared_ptr<TJavaObject>;

// A Java class held by a global reference; the base of the class objects that hold a wrapped class's method IDs.
class TJavaClass {
public:
    // ClassName in the JNI form with "/" separators. Raises EJavaThrowable when the class cannot be found.
    explicit TJavaClass(const char* className);
    virtual ~TJavaClass();
    TJavaClass(const TJavaClass&) = delete;
    TJavaClass& operator=(const TJavaClass&) = delete;

    jclass JavaClass() const { return FJavaClass; }

protected:
    jclass FJavaClass = nullptr;
};

class TJavaArray {
public:
    explicit TJavaArray(jarray LObj);
    virtual ~TJavaArray();
    TJavaArray(const TJavaArray&) = delete;
    TJavaArray& operator=(const TJavaArray&) = delete;

    jarray GetJavaArray() const { return FJavaArray; }
    jint GetLength() const;

protected:
    jarray FJavaArray = nullptr;
};
using IJavaArray = std::shared_ptr<TJavaArray>;

// An array of a primitive Java type. Neither the index nor a pending exception is tested: an index outside the
// array leaves ArrayIndexOutOfBoundsException pending for the caller's next CheckJavaException.
template <typename Traits> class TPrimitiveJavaArray : public TJavaArray {
public:
    using Element = typename Traits::Element;
    explicit TPrimitiveJavaArray(jarray javaArray) : TJavaArray(javaArray) {}
    explicit TPrimitiveJavaArray(jsize length);

    Element GetItem(jint index) const;
    void SetItem(jint index, Element value);
};

struct TByteElements;
struct TIntegerElements;
struct TInt64Elements;
struct TDoubleElements;
struct TWideCharElements;

using TByteJavaArray = TPrimitiveJavaArray<TByteElements>;
using TIntegerJavaArray = TPrimitiveJavaArray<TIntegerElements>;
using TInt64JavaArray = TPrimitiveJavaArray<TInt64Elements>;
using TDoubleJavaArray = TPrimitiveJavaArray<TDoubleElements>;
using TWideCharJavaArray = TPrimitiveJavaArray<TWideCharElements>;
using IByteJavaArray = std::shared_ptr<TByteJavaArray>;
using IIntegerJavaArray = std::shared_ptr<TIntegerJavaArray>;
using IInt64JavaArray = std::shared_ptr<TInt64JavaArray>;
using IDoubleJavaArray = std::shared_ptr<TDoubleJavaArray>;
using IWideCharJavaArray = std::shared_ptr<TWideCharJavaArray>;

struct TByteElements {
    using Element = quint8;
};
struct TIntegerElements {
    using Element = qint32;
};
struct TInt64Elements {
    using Element = qint64;
};
struct TDoubleElements {
    using Element = double;
};
struct TWideCharElements {
    using Element = char16_t;
};

extern template class TPrimitiveJavaArray<TByteElements>;
extern template class TPrimitiveJavaArray<TIntegerElements>;
extern template class TPrimitiveJavaArray<TInt64Elements>;
extern template class TPrimitiveJavaArray<TDoubleElements>;
extern template class TPrimitiveJavaArray<TWideCharElements>;

// An array of java.lang.String; a new one holds null elements.
class TWStringJavaArray : public TJavaArray {
public:
    explicit TWStringJavaArray(jarray javaArray) : TJavaArray(javaArray) {}
    explicit TWStringJavaArray(jsize length);

    bool IsNull(jint index) const;
    QString GetItem(jint index) const; // "" for a null element
    void SetItem(jint index, const QString& value);
    void SetNull(jint index);
};
using IWStringJavaArray = std::shared_ptr<TWStringJavaArray>;

// Lookups; each raises EJavaThrowable when Java reports a failure, with nothing left pending.
jclass FindJavaClass(const char* name); // a new local reference, owned by the caller
jmethodID GetJavaMethodID(jclass clazz, const char* name, const char* sig);
jmethodID GetJavaStaticMethodID(jclass clazz, const char* name, const char* sig);
jfieldID GetJavaStaticFieldID(jclass clazz, const char* name, const char* sig);
jclass FindStringClass();

// How many class, method and field lookups this process has made: the class objects look up once per class.
long JavaLookupCount();

// Raises EJavaThrowable when a Java exception is pending, after clearing it.
void CheckJavaException();

// A new local Java string that ends before the first U+0000 of the text.
jstring StringToJString(const QString& S);
jstring PWideCharToJString(const char16_t* text);
// The string's characters up to the first U+0000 ("" for null); always releases the local reference given.
QString JStringToString(jstring JStr);
// The object's toString(); tests for no pending exception.
QString JavaObjectToString(jobject Obj);

jobject GetJavaObjectRef(const IJavaObject& Obj);
jarray GetJavaArrayRef(const IJavaArray& Arr);
jobjectArray NewJavaObjectArray(const char* className, jsize length);

} // namespace trevolo
