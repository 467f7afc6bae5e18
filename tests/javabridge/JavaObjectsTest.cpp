/*
 * Exercises the bridge to the Java virtual machine against a live machine: class, method and field
 * lookups, string conversion in both directions, object and array wrappers, exceptions left
 * pending, and the generated per-class wrappers. Each test runs in the JavaTest fixture. That
 * fixture obtains the process's one bridge before the test and, after it, expects no Java
 * exception to be pending. A test that provokes a Java error must therefore raise and clear it
 * through CheckJavaException or a call that throws. ThrowableOf turns a thrown EJavaThrowable into
 * its message, so the exact Java error text can be compared.
 */
#include "JavaObjects.h"
#include "JavaAPI_jar.h"
#include "JavaTestSupport.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Takes the JavaTest set-up and tear-down unchanged; the subclass only gives these tests their
// suite name.
class JavaObjects : public JavaTest {};

// Returns the message of the EJavaThrowable the operation throws; other exception types propagate
// and fail the test. If nothing is thrown, a fixed marker text comes back, so an expected Java
// error that does not happen fails with a readable difference.
template <typename Operation> QString ThrowableOf(Operation&& operation) {
    try {
        operation();
    } catch (const EJavaThrowable& e) {
        return e.message();
    }
    return QStringLiteral("(no EJavaThrowable)");
}

// Counts UTF-16 code units as Java does, which makes it comparable with QString::size().
jsize JavaLength(jstring text) {
    return JavaBridgeInstance->GetStringLength(text);
}

// Every failed lookup must surface as an EJavaThrowable naming the Java error class, and it must
// be cleared so later calls are not made with an exception pending.
TEST_F(JavaObjects, FailedLookupsRaiseTheJavaErrorAndLeaveNothingPending) {
    EXPECT_EQ(ThrowableOf([] { FindJavaClass("nl/quorvant/BestaatNiet"); }),
              "java.lang.NoClassDefFoundError: nl/quorvant/BestaatNiet");
    EXPECT_FALSE(JavaBridgeInstance->ExceptionCheck());

    EXPECT_EQ(ThrowableOf([] { TJavaClass missing("nl/quorvant/saxon/Ontbreekt"); }),
              "java.lang.NoClassDefFoundError: nl/quorvant/saxon/Ontbreekt");

    TJavaClass object("java/lang/Object");
    EXPECT_EQ(ThrowableOf([&] { GetJavaMethodID(object.JavaClass(), "bestaatNiet", "()V"); }),
              "java.lang.NoSuchMethodError: bestaatNiet");
    // toString exists on Object only as an instance method, so the static lookup fails, and the
    // text is the machine's wording for a static lookup.
    EXPECT_EQ(ThrowableOf([&] { GetJavaStaticMethodID(object.JavaClass(), "toString", "()Ljava/lang/String;"); }),
              "java.lang.NoSuchMethodError: static Ljava/lang/Object;.toString()Ljava/lang/String;");
    EXPECT_EQ(ThrowableOf([&] { GetJavaStaticFieldID(object.JavaClass(), "veld", "I"); }),
              "java.lang.NoSuchFieldError: veld");
    EXPECT_FALSE(JavaBridgeInstance->ExceptionCheck());
    // With nothing pending, the check returns without throwing.
    EXPECT_NO_THROW(CheckJavaException());
}

TEST_F(JavaObjects, StringsRoundTrip) {
    // The null QString, accented Latin, other scripts, a character outside the Basic Multilingual
    // Plane and control and markup characters together check that every code unit survives both
    // conversion paths.
    const QString texts[] = {
        QString(),
        QStringLiteral("Fietsenwinkel"),
        QStringLiteral("\u00e9\u00e8\u00eb \u20ac \u00df \u0130"),
        QStringLiteral("\u4e2d\u6587 \u05e2\u05d1\u05e8\u05d9\u05ea"),
        QString::fromUtf16(u"\U0001D11E muziek"), // a surrogate pair
        QStringLiteral("regel 1\r\nregel 2\t<&>\"'"),
    };
    for (const QString& text : texts) {
        const jstring javaText = StringToJString(text);
        ASSERT_NE(javaText, nullptr) << "an empty text is an empty Java string, not null";
        // Equal lengths show that no code unit is lost or merged; the surrogate pair counts as two
        // on both sides.
        EXPECT_EQ(JavaLength(javaText), text.size());
        EXPECT_EQ(JStringToString(javaText), text);

        // CreateJString is a second way in and must give the same text back.
        const jstring created = JavaBridgeInstance->CreateJString(text);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(JStringToString(created), text);
    }
    // A null Java string converts to empty text rather than failing.
    EXPECT_EQ(JStringToString(nullptr), "");
    EXPECT_EQ(JavaObjectToString(nullptr), "");

    // The QByteArray overload receives five UTF-8 bytes, and they must come back as the three
    // characters of the expected text.
    const jstring utf = JavaBridgeInstance->CreateJString(QByteArray("\xc3\xa9\xc3\xa9n"));
    EXPECT_EQ(JStringToString(utf), QStringLiteral("\u00e9\u00e9n")) << "8-bit text is passed as it is";
}

TEST_F(JavaObjects, EmbeddedNulCharacters) {
    // The explicit length of 5 is needed; without it the literal would end at the U+0000.
    const QString text = QString::fromUtf16(u"ab\u0000cd", 5);

    const jstring cut = StringToJString(text);
    EXPECT_EQ(JavaLength(cut), 2) << "StringToJString ends before U+0000";
    EXPECT_EQ(JStringToString(cut), "ab");

    const jstring whole = JavaBridgeInstance->CreateJString(text);
    EXPECT_EQ(JavaLength(whole), 5) << "CreateJString keeps every code unit";
    EXPECT_EQ(JStringToString(whole), "ab") << "a Java string comes back cut at its first U+0000";

    // With U+0000 first, the returned text is empty although the Java string has two code units.
    const jstring leading = JavaBridgeInstance->CreateJString(QString::fromUtf16(u"\u0000x", 2));
    EXPECT_EQ(JStringToString(leading), "");
}

TEST_F(JavaObjects, ObjectWrappers) {
    const jstring local = StringToJString(QStringLiteral("gedeeld"));
    // Two wrappers are built on one local reference; each must take its own global reference so
    // that both stay usable once the local reference is deleted.
    const IJavaObject first = std::make_shared<TJavaObject>(local);
    const IJavaObject second = std::make_shared<TJavaObject>(local);
    JavaBridgeInstance->DeleteLocalRef(local);

    EXPECT_NE(first->GetJavaObject(), nullptr) << "the wrapper's own reference outlives the local one";
    EXPECT_EQ(JavaBridgeInstance->GetObjectRefType(first->GetJavaObject()), JNIGlobalRefType);
    // IsSame compares the Java objects, not the wrapper pointers, so two wrappers of one string
    // are the same.
    EXPECT_TRUE(first->IsSame(second));
    EXPECT_FALSE(first->IsSame(nullptr));
    EXPECT_EQ(GetJavaObjectRef(first), first->GetJavaObject());
    // GetJavaObjectRef accepts a null wrapper and yields a null reference.
    EXPECT_EQ(GetJavaObjectRef(nullptr), nullptr);
    EXPECT_EQ(JavaObjectToString(first->GetJavaObject()), "gedeeld");

    const TJavaClass stringClass("java/lang/String");
    const TJavaClass numberClass("java/lang/Number");
    // The check is against the Java class hierarchy: a String is not a Number.
    EXPECT_TRUE(first->IsInstanceOf(stringClass));
    EXPECT_FALSE(first->IsInstanceOf(numberClass));

    // A wrapper may be built on null and then holds no reference at all.
    const TJavaObject empty(nullptr);
    EXPECT_EQ(empty.GetJavaObject(), nullptr);
}

TEST_F(JavaObjects, PrimitiveArrays) {
    TIntegerJavaArray integers(3);
    EXPECT_EQ(integers.GetLength(), 3);
    integers.SetItem(2, -123456);
    EXPECT_EQ(integers.GetItem(2), -123456);
    // Elements never written read as 0, so a new array starts zero-filled.
    EXPECT_EQ(integers.GetItem(0), 0);

    TByteJavaArray bytes(1);
    // 200 lies outside the signed jbyte range of -128 to 127, yet the same value must come back.
    bytes.SetItem(0, 200);
    EXPECT_EQ(bytes.GetItem(0), 200) << "a Java byte reads back as its unsigned bits";

    TInt64JavaArray longs(1);
    // -2^50 needs more than 32 bits, so any narrowing on the way would show.
    longs.SetItem(0, -(qint64(1) << 50));
    EXPECT_EQ(longs.GetItem(0), -(qint64(1) << 50));

    TDoubleJavaArray doubles(1);
    doubles.SetItem(0, 0.1);
    // Exact equality holds only if the double passes unchanged in both directions.
    EXPECT_EQ(doubles.GetItem(0), 0.1);

    TWideCharJavaArray chars(1);
    chars.SetItem(0, u'\u20ac');
    EXPECT_EQ(chars.GetItem(0), u'\u20ac');

    // A second wrapper around the same Java array must see the value written through the first,
    // -123456 at index 2.
    const IJavaArray shared = std::make_shared<TIntegerJavaArray>(integers.GetJavaArray());
    EXPECT_EQ(GetJavaArrayRef(shared), shared->GetJavaArray());
    EXPECT_EQ(GetJavaArrayRef(nullptr), nullptr);
    EXPECT_EQ(std::static_pointer_cast<TIntegerJavaArray>(shared)->GetItem(2), -123456);
}

TEST_F(JavaObjects, StringArrays) {
    TWStringJavaArray strings(2);
    EXPECT_EQ(strings.GetLength(), 2);
    // Elements of a new string array are null.
    EXPECT_TRUE(strings.IsNull(0));
    EXPECT_EQ(strings.GetItem(0), "") << "a null element reads as the empty string";

    strings.SetItem(1, QStringLiteral("\u00e9\u00e9n"));
    EXPECT_FALSE(strings.IsNull(1));
    EXPECT_EQ(strings.GetItem(1), QStringLiteral("\u00e9\u00e9n"));
    // A null QString is stored as an empty Java string, not as null.
    strings.SetItem(0, QString());
    EXPECT_FALSE(strings.IsNull(0)) << "the empty string is a string";
    strings.SetNull(1);
    EXPECT_TRUE(strings.IsNull(1));

    // The returned local reference is owned by the caller, hence the DeleteLocalRef afterwards.
    const jobjectArray objects = NewJavaObjectArray("java/lang/Object", 4);
    EXPECT_EQ(JavaBridgeInstance->GetArrayLength(objects), 4);
    JavaBridgeInstance->DeleteLocalRef(objects);
}

TEST_F(JavaObjects, IndexOutsideAnArrayIsLeftPendingForTheCaller) {
    TIntegerJavaArray integers(3);
    // Index 3 is one past the end of a length-3 array; the message names a region 3..4, so the
    // single element is written as a one-element region.
    integers.SetItem(3, 1);
    EXPECT_TRUE(JavaBridgeInstance->ExceptionCheck()) << "the element operations test nothing themselves";
    // CheckJavaException raises the pending error and clears it; without this, TearDown would
    // report it as left pending.
    EXPECT_EQ(ThrowableOf([] { CheckJavaException(); }),
              "java.lang.ArrayIndexOutOfBoundsException: Array region 3..4 out of bounds for length 3");

    TWStringJavaArray strings(1);
    // For the string array the index -1 is reported in the per-index form of the message.
    strings.SetItem(-1, QStringLiteral("x"));
    EXPECT_EQ(ThrowableOf([] { CheckJavaException(); }),
              "java.lang.ArrayIndexOutOfBoundsException: Index -1 out of bounds for length 1");
}

// ---------------------------------------------------------------------------------------------------------------
// The generated wrappers

TEST_F(JavaObjects, ObjectMethodsOnEveryWrapper) {
    // The five constructor arguments must come back unchanged through their getters.
    const Inl_quorvant_saxon_Message message =
        Tnl_quorvant_saxon_Message::Create(QStringLiteral("tekst"), QStringLiteral("WARN"), true, 12, 34);
    EXPECT_EQ(message->getText(), "tekst");
    EXPECT_EQ(message->getErrorCode(), "WARN");
    EXPECT_TRUE(message->isTerminate());
    EXPECT_EQ(message->getLine(), 12);
    EXPECT_EQ(message->getColumn(), 34);
    // The expected text shows the Java toString format for a message: code in brackets,
    // line:column, then the text.
    EXPECT_EQ(message->toString(), "[WARN] 12:34 tekst");
    EXPECT_EQ(message->getClass()->toString(), "class nl.quorvant.saxon.Message");
    EXPECT_TRUE(message->equals(message));
    EXPECT_FALSE(message->equals(nullptr));
    EXPECT_EQ(message->hashCode(), message->hashCode());
    // notify and wait need the object's monitor, which the calling thread does not hold, so Java
    // throws and the wrapper raises that as EJavaThrowable.
    EXPECT_EQ(ThrowableOf([&] { message->notify(); }),
              "java.lang.IllegalMonitorStateException: current thread is not owner");
    EXPECT_EQ(ThrowableOf([&] { message->wait(1); }),
              "java.lang.IllegalMonitorStateException: current thread is not owner");

    // The wrapper of Object itself works too; its default toString is the class name, '@' and a
    // hash.
    const Ijava_lang_Object plain = Tjava_lang_Object::Create();
    EXPECT_TRUE(plain->toString().startsWith("java.lang.Object@"));

    const Inl_quorvant_xerces_ValidationResult finding =
        Tnl_quorvant_xerces_ValidationResult::Create(2, QStringLiteral("fout"), 7, 3);
    EXPECT_EQ(finding->getLevel(), 2);
    EXPECT_EQ(finding->getMessage(), "fout");
    EXPECT_EQ(finding->getColumn(), 7);
    EXPECT_EQ(finding->getLine(), 3);
}

TEST_F(JavaObjects, NullStringResultIsEmptyAndNullReceiverIsRefused) {
    const Inl_quorvant_saxon_TransformationResult result = Tnl_quorvant_saxon_TransformationResult::Create();
    // The new result's output is null, and the wrapper turns null into empty text.
    EXPECT_EQ(result->getOutput(), "") << "a new result has no output (null)";
    result->setOutput(QStringLiteral("uit"));
    EXPECT_EQ(result->getOutput(), "uit");
    EXPECT_EQ(result->getMessages()->size(), 0);

    // A wrapper built from a null jobject holds no object; calling a method on it must raise
    // NullPointerException as an EJavaThrowable.
    const Inl_quorvant_saxon_Message nothing = Tnl_quorvant_saxon_Message::Create(jobject(nullptr));
    EXPECT_EQ(nothing->GetJavaObject(), nullptr);
    EXPECT_EQ(ThrowableOf([&] { nothing->getText(); }), "java.lang.NullPointerException");
}

TEST_F(JavaObjects, ThrowingMethodReturnsNoWrapper) {
    const Inl_quorvant_saxon_SaxonAPI saxon = Tnl_quorvant_saxon_SaxonAPI::Create();
    Inl_quorvant_saxon_TransformationResult result;
    const QString error = ThrowableOf([&] {
        // Mode 3 is outside the accepted modes 1 and 2, so transform throws.
        result = saxon->transform(3, QStringLiteral("<a/>"), QStringLiteral("<x/>"), nullptr, nullptr, QString());
    });
    EXPECT_EQ(error, "java.lang.IllegalArgumentException: Unknown transformation mode 3 (1: XML text, 2: file path)");
    // The assignment never runs, so the result stays the default null pointer.
    EXPECT_EQ(result, nullptr);
}

TEST_F(JavaObjects, HashMapOfJavaStrings) {
    const Ijava_util_HashMap map = Tjava_util_HashMap::Create();
    EXPECT_EQ(map->toString(), "{}");
    const Ijava_lang_Object previous =
        map->put(Tjava_lang_String::Create(QStringLiteral("sleutel")), Tjava_lang_String::Create(QStringLiteral("1")));
    // With no earlier value, put still returns a wrapper, but one that holds a null reference;
    // callers must test GetJavaObject, not the pointer.
    EXPECT_EQ(previous->GetJavaObject(), nullptr) << "no earlier value";
    const Ijava_lang_Object replaced =
        map->put(Tjava_lang_String::Create(QStringLiteral("sleutel")), Tjava_lang_String::Create(QStringLiteral("2")));
    // A second put under an equal key returns the value it replaced and keeps a single entry.
    EXPECT_EQ(replaced->toString(), "1");
    EXPECT_EQ(map->toString(), "{sleutel=2}");
}

TEST_F(JavaObjects, ClassObjectsLookUpOnce) {
    // The first Create does the class and ID lookups. The count is taken before any getSyntaxError
    // call, so every ID the later calls need must already be resolved and cached by then.
    Tnl_quorvant_regex_RegExUtils::Create();
    const long afterFirst = JavaLookupCount();
    for (int i = 0; i < 3; ++i) {
        // The valid pattern a+ has no syntax error, which reads as empty text.
        EXPECT_EQ(Tnl_quorvant_regex_RegExUtils::Create()->getSyntaxError(QStringLiteral("a+")), "");
    }
    EXPECT_EQ(JavaLookupCount(), afterFirst);
}

} // namespace
