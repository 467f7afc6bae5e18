/*
 * Implements the C++ wrappers for the Java classes the program calls. For each class, a class
 * object looks up the class and its method IDs once and is kept in a file-level unique_ptr made on
 * first use. Each wrapper holds one Java object and turns its methods into JNI calls through
 * JavaBridgeInstance. Every call follows the same path: check the receiver, pack the arguments
 * into jvalues with TCallArguments, call, release the argument locals, run CheckJavaException, and
 * for an object result wrap it and delete the local reference. FreeJavaClasses resets every cached
 * class object; TJavaAPI's destructor calls it before destroying the bridge.
 */
#include "JavaAPI_jar.h"

#include <vector>

namespace trevolo {

namespace {

// The arguments of one Java call. Strings become new local Java strings, and bytes new Java byte arrays, that are
// released right after the call.
class TCallArguments {
public:
    // Copying is deleted because the object owns the local references in FLocals, and a copy would
    // release them twice.
    TCallArguments() = default;
    TCallArguments(const TCallArguments&) = delete;
    TCallArguments& operator=(const TCallArguments&) = delete;
    ~TCallArguments() { Release(); }

    // The new Java string is a local reference, recorded in FLocals so that Release deletes it
    // after the call.
    void Add(const QString& text) {
        const jstring javaText = StringToJString(text);
        FLocals.push_back(javaText);
        jvalue value{};
        value.l = javaText;
        FValues.push_back(value);
    }
    void Add(const QByteArray& bytes) {
        // The array is recorded in FLocals before its bytes are copied in. If SetByteArrayRegion
        // then raises a Java exception, the destructor still deletes the array.
        const jbyteArray array = JavaBridgeInstance->NewByteArray(static_cast<jsize>(bytes.size()));
        CheckJavaException();
        FLocals.push_back(array);
        JavaBridgeInstance->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                                               reinterpret_cast<const jbyte*>(bytes.constData()));
        CheckJavaException();
        jvalue value{};
        value.l = array;
        FValues.push_back(value);
    }
    void Add(const IJavaObject& object) {
        jvalue value{};
        // The reference is borrowed from the wrapper that owns it, so it is not added to FLocals.
        value.l = GetJavaObjectRef(object);
        FValues.push_back(value);
    }
    void Add(jint number) {
        jvalue value{};
        value.i = number;
        FValues.push_back(value);
    }
    void Add(jlong number) {
        jvalue value{};
        value.j = number;
        FValues.push_back(value);
    }
    void Add(bool flag) {
        jvalue value{};
        // Used for the Z parameter of the Message constructor.
        value.z = flag ? JNI_TRUE : JNI_FALSE;
        FValues.push_back(value);
    }

    // A method without parameters gets no argument array; JNI reads no entries for it.
    const jvalue* Values() const { return FValues.empty() ? nullptr : FValues.data(); }

    // Called explicitly after each JNI call, so the locals are gone before CheckJavaException can
    // throw. The clear makes the second call from the destructor do nothing.
    void Release() {
        for (const jobject local : FLocals) {
            JavaBridgeInstance->DeleteLocalRef(local);
        }
        FLocals.clear();
    }

private:
    // One jvalue per argument, in the order of the method signature.
    std::vector<jvalue> FValues;
    // Only the references created here (strings and byte arrays); borrowed object references are
    // not listed.
    std::vector<jobject> FLocals;
};

template <typename... Args> void AddArguments(TCallArguments& arguments, const Args&... args) {
    (arguments.Add(args), ...);
}

// A call on a null receiver would crash the process instead of throwing, so it is refused the way Java would.
void CheckReceiver(jobject receiver) {
    if (!receiver) {
        // The text has the "ClassName" form that KnownJavaFailure and JavaFailureMessage read from
        // a throwable.
        throw EJavaThrowable(QStringLiteral("java.lang.NullPointerException"));
    }
}

template <typename... Args> QString CallString(jobject receiver, jmethodID method, const Args&... args) {
    CheckReceiver(receiver);
    TCallArguments arguments;
    AddArguments(arguments, args...);
    const jobject result = JavaBridgeInstance->CallObjectMethodA(receiver, method, arguments.Values());
    // The result is converted to a QString before the arguments are released and before any
    // pending Java exception is checked.
    const QString text = JStringToString(jstring(result));
    arguments.Release();
    CheckJavaException();
    return text;
}

template <typename... Args> jint CallInt(jobject receiver, jmethodID method, const Args&... args) {
    CheckReceiver(receiver);
    TCallArguments arguments;
    AddArguments(arguments, args...);
    const jint result = JavaBridgeInstance->CallIntMethodA(receiver, method, arguments.Values());
    arguments.Release();
    CheckJavaException();
    return result;
}

template <typename... Args> bool CallBoolean(jobject receiver, jmethodID method, const Args&... args) {
    CheckReceiver(receiver);
    TCallArguments arguments;
    AddArguments(arguments, args...);
    // Any jboolean other than JNI_TRUE reads as false.
    const jboolean result = JavaBridgeInstance->CallBooleanMethodA(receiver, method, arguments.Values());
    arguments.Release();
    CheckJavaException();
    return result == JNI_TRUE;
}

template <typename... Args> void CallVoid(jobject receiver, jmethodID method, const Args&... args) {
    CheckReceiver(receiver);
    TCallArguments arguments;
    AddArguments(arguments, args...);
    JavaBridgeInstance->CallVoidMethodA(receiver, method, arguments.Values());
    arguments.Release();
    CheckJavaException();
}

// The returned object wrapped; a throwing method returns no wrapper.
template <typename Wrapper, typename... Args>
std::shared_ptr<Wrapper> CallObject(jobject receiver, jmethodID method, const Args&... args) {
    CheckReceiver(receiver);
    TCallArguments arguments;
    AddArguments(arguments, args...);
    const jobject result = JavaBridgeInstance->CallObjectMethodA(receiver, method, arguments.Values());
    arguments.Release();
    CheckJavaException();
    // A Java null still gets a wrapper, so callers receive a non-null pointer. A call on that
    // wrapper then fails in CheckReceiver with a NullPointerException instead of crashing.
    auto wrapper = std::make_shared<Wrapper>(result);
    if (result) {
        // The wrapper is built from the local reference before that reference is deleted here.
        JavaBridgeInstance->DeleteLocalRef(result);
    }
    return wrapper;
}

// A new Java object made with the class object's constructor, wrapped.
template <typename Wrapper, typename ClassObject, typename... Args>
std::shared_ptr<Wrapper> NewWrapped(ClassObject& classObject, const Args&... args) {
    TCallArguments arguments;
    AddArguments(arguments, args...);
    // Constructs through the class object's F_initID, which is set only for classes given a
    // constructor signature; String and List are not given one.
    const jobject object =
        JavaBridgeInstance->NewObjectA(classObject.JavaClass(), classObject.F_initID, arguments.Values());
    arguments.Release();
    CheckJavaException();
    auto wrapper = std::make_shared<Wrapper>(object);
    JavaBridgeInstance->DeleteLocalRef(object);
    return wrapper;
}

// The first call constructs the class object, and its constructor runs all of its GetJavaMethodID
// lookups at once.
template <typename ClassObject> ClassObject& Instance(std::unique_ptr<ClassObject>& slot) {
    if (!slot) {
        slot = std::make_unique<ClassObject>();
    }
    return *slot;
}

// Not filled by Instance, because java.lang.Object's class object is built with constructor
// arguments.
std::unique_ptr<Tjava_lang_ObjectClass> ObjectClassInstance;
std::unique_ptr<Tjava_lang_StringClass> StringClassInstance;
std::unique_ptr<Tjava_util_HashMapClass> HashMapClassInstance;
std::unique_ptr<Tjava_util_ListClass> ListClassInstance;
std::unique_ptr<Tnl_quorvant_saxon_SaxonAPIClass> SaxonAPIClassInstance;
std::unique_ptr<Tnl_quorvant_saxon_TransformationResultClass> TransformationResultClassInstance;
std::unique_ptr<Tnl_quorvant_saxon_MessageClass> MessageClassInstance;
std::unique_ptr<Tnl_quorvant_rdf_RDF4JAPIClass> RDF4JAPIClassInstance;
std::unique_ptr<Tnl_quorvant_regex_RegExUtilsClass> RegExUtilsClassInstance;
std::unique_ptr<Tnl_quorvant_plantuml_PlantUMLAPIClass> PlantUMLAPIClassInstance;
std::unique_ptr<Tnl_quorvant_xerces_XercesAPIClass> XercesAPIClassInstance;
std::unique_ptr<Tnl_quorvant_xerces_ValidationResultClass> ValidationResultClassInstance;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Class objects

Tjava_lang_ObjectClass::Tjava_lang_ObjectClass(const char* className, const char* initSig) : TJavaClass(className) {
    // The inherited Object methods are looked up on this class's own FJavaClass, so every
    // subclass's class object has its own IDs for them.
    FequalsID = GetJavaMethodID(FJavaClass, "equals", "(Ljava/lang/Object;)Z");
    FgetClassID = GetJavaMethodID(FJavaClass, "getClass", "()Ljava/lang/Class;");
    FhashCodeID = GetJavaMethodID(FJavaClass, "hashCode", "()I");
    FnotifyID = GetJavaMethodID(FJavaClass, "notify", "()V");
    FnotifyAllID = GetJavaMethodID(FJavaClass, "notifyAll", "()V");
    FtoStringID = GetJavaMethodID(FJavaClass, "toString", "()Ljava/lang/String;");
    FwaitID = GetJavaMethodID(FJavaClass, "wait", "()V");
    FwaitJID = GetJavaMethodID(FJavaClass, "wait", "(J)V");
    FwaitJIID = GetJavaMethodID(FJavaClass, "wait", "(JI)V");
    // Without a constructor signature, F_initID is not set and the class cannot be used with
    // NewWrapped.
    if (initSig) {
        F_initID = GetJavaMethodID(FJavaClass, "<init>", initSig);
    }
}

Tjava_lang_StringClass::Tjava_lang_StringClass() : Tjava_lang_ObjectClass("java/lang/String") {}

Tjava_util_HashMapClass::Tjava_util_HashMapClass() : Tjava_lang_ObjectClass("java/util/HashMap", "()V") {
    // Generic types are erased in JNI descriptors, so put takes and returns java.lang.Object.
    FputID = GetJavaMethodID(FJavaClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
}

// java.util.List is an interface; only its methods are looked up, and no constructor.
Tjava_util_ListClass::Tjava_util_ListClass() : Tjava_lang_ObjectClass("java/util/List") {
    FgetID = GetJavaMethodID(FJavaClass, "get", "(I)Ljava/lang/Object;");
    FsizeID = GetJavaMethodID(FJavaClass, "size", "()I");
}

Tnl_quorvant_saxon_SaxonAPIClass::Tnl_quorvant_saxon_SaxonAPIClass()
    : Tjava_lang_ObjectClass("nl/quorvant/saxon/SaxonAPI", "()V") {
    // The descriptor's parameter order (int, String, String, HashMap, HashMap, String) must match
    // the order of the Add calls in transform.
    FtransformID = GetJavaMethodID(FJavaClass, "transform",
                                   "(ILjava/lang/String;Ljava/lang/String;Ljava/util/HashMap;Ljava/util/HashMap;"
                                   "Ljava/lang/String;)Lnl/quorvant/saxon/TransformationResult;");
}

Tnl_quorvant_saxon_TransformationResultClass::Tnl_quorvant_saxon_TransformationResultClass()
    : Tjava_lang_ObjectClass("nl/quorvant/saxon/TransformationResult", "()V") {
    FgetMessagesID = GetJavaMethodID(FJavaClass, "getMessages", "()Ljava/util/List;");
    FgetOutputID = GetJavaMethodID(FJavaClass, "getOutput", "()Ljava/lang/String;");
    FsetOutputID = GetJavaMethodID(FJavaClass, "setOutput", "(Ljava/lang/String;)V");
}

Tnl_quorvant_saxon_MessageClass::Tnl_quorvant_saxon_MessageClass()
    : Tjava_lang_ObjectClass("nl/quorvant/saxon/Message", "(Ljava/lang/String;Ljava/lang/String;ZII)V") {
    FgetColumnID = GetJavaMethodID(FJavaClass, "getColumn", "()I");
    FgetErrorCodeID = GetJavaMethodID(FJavaClass, "getErrorCode", "()Ljava/lang/String;");
    FgetLineID = GetJavaMethodID(FJavaClass, "getLine", "()I");
    FgetTextID = GetJavaMethodID(FJavaClass, "getText", "()Ljava/lang/String;");
    FisTerminateID = GetJavaMethodID(FJavaClass, "isTerminate", "()Z");
}

Tnl_quorvant_rdf_RDF4JAPIClass::Tnl_quorvant_rdf_RDF4JAPIClass()
    : Tjava_lang_ObjectClass("nl/quorvant/rdf/RDF4JAPI", "()V") {
    FconvertRDFID = GetJavaMethodID(FJavaClass, "convertRDF",
                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    FconvertRDFXMLID =
        GetJavaMethodID(FJavaClass, "convertRDFXML", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    FconvertRDFBytesID =
        GetJavaMethodID(FJavaClass, "convertRDFBytes", "([BLjava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
}

Tnl_quorvant_regex_RegExUtilsClass::Tnl_quorvant_regex_RegExUtilsClass()
    : Tjava_lang_ObjectClass("nl/quorvant/regex/RegExUtils", "()V") {
    FgetSyntaxErrorID = GetJavaMethodID(FJavaClass, "getSyntaxError", "(Ljava/lang/String;)Ljava/lang/String;");
}

Tnl_quorvant_plantuml_PlantUMLAPIClass::Tnl_quorvant_plantuml_PlantUMLAPIClass()
    : Tjava_lang_ObjectClass("nl/quorvant/plantuml/PlantUMLAPI", "()V") {
    FconvertToSVGID = GetJavaMethodID(FJavaClass, "convertToSVG", "(Ljava/lang/String;)Ljava/lang/String;");
    FrenderToBase64ID =
        GetJavaMethodID(FJavaClass, "renderToBase64", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    FstartSVGID = GetJavaMethodID(FJavaClass, "startSVG", "(Ljava/lang/String;)V");
    FisDrawnID = GetJavaMethodID(FJavaClass, "isDrawn", "()Z");
    FtakeSVGID = GetJavaMethodID(FJavaClass, "takeSVG", "()Ljava/lang/String;");
    FcancelID = GetJavaMethodID(FJavaClass, "cancel", "()V");
}

Tnl_quorvant_xerces_XercesAPIClass::Tnl_quorvant_xerces_XercesAPIClass()
    : Tjava_lang_ObjectClass("nl/quorvant/xerces/XercesAPI", "()V") {
    FvalidateID = GetJavaMethodID(FJavaClass, "validate", "(Ljava/lang/String;Ljava/lang/String;)Ljava/util/List;");
}

Tnl_quorvant_xerces_ValidationResultClass::Tnl_quorvant_xerces_ValidationResultClass()
    : Tjava_lang_ObjectClass("nl/quorvant/xerces/ValidationResult", "(ILjava/lang/String;II)V") {
    FgetColumnID = GetJavaMethodID(FJavaClass, "getColumn", "()I");
    FgetLevelID = GetJavaMethodID(FJavaClass, "getLevel", "()I");
    FgetLineID = GetJavaMethodID(FJavaClass, "getLine", "()I");
    FgetMessageID = GetJavaMethodID(FJavaClass, "getMessage", "()Ljava/lang/String;");
}

Tjava_lang_ObjectClass& java_lang_ObjectClass() {
    if (!ObjectClassInstance) {
        // Built with className and "()V", so Tjava_lang_Object::Create can construct a plain
        // Object.
        ObjectClassInstance = std::make_unique<Tjava_lang_ObjectClass>("java/lang/Object", "()V");
    }
    return *ObjectClassInstance;
}

Tjava_lang_StringClass& java_lang_StringClass() {
    return Instance(StringClassInstance);
}

Tjava_util_HashMapClass& java_util_HashMapClass() {
    return Instance(HashMapClassInstance);
}

Tjava_util_ListClass& java_util_ListClass() {
    return Instance(ListClassInstance);
}

Tnl_quorvant_saxon_SaxonAPIClass& nl_quorvant_saxon_SaxonAPIClass() {
    return Instance(SaxonAPIClassInstance);
}

Tnl_quorvant_saxon_TransformationResultClass& nl_quorvant_saxon_TransformationResultClass() {
    return Instance(TransformationResultClassInstance);
}

Tnl_quorvant_saxon_MessageClass& nl_quorvant_saxon_MessageClass() {
    return Instance(MessageClassInstance);
}

Tnl_quorvant_rdf_RDF4JAPIClass& nl_quorvant_rdf_RDF4JAPIClass() {
    return Instance(RDF4JAPIClassInstance);
}

Tnl_quorvant_regex_RegExUtilsClass& nl_quorvant_regex_RegExUtilsClass() {
    return Instance(RegExUtilsClassInstance);
}

Tnl_quorvant_plantuml_PlantUMLAPIClass& nl_quorvant_plantuml_PlantUMLAPIClass() {
    return Instance(PlantUMLAPIClassInstance);
}

Tnl_quorvant_xerces_XercesAPIClass& nl_quorvant_xerces_XercesAPIClass() {
    return Instance(XercesAPIClassInstance);
}

Tnl_quorvant_xerces_ValidationResultClass& nl_quorvant_xerces_ValidationResultClass() {
    return Instance(ValidationResultClassInstance);
}

// Resets in the reverse order of declaration, with Object last. A later accessor call builds the
// class object again from scratch.
void FreeJavaClasses() {
    ValidationResultClassInstance.reset();
    XercesAPIClassInstance.reset();
    PlantUMLAPIClassInstance.reset();
    RegExUtilsClassInstance.reset();
    RDF4JAPIClassInstance.reset();
    MessageClassInstance.reset();
    TransformationResultClassInstance.reset();
    SaxonAPIClassInstance.reset();
    ListClassInstance.reset();
    HashMapClassInstance.reset();
    StringClassInstance.reset();
    ObjectClassInstance.reset();
}

// ---------------------------------------------------------------------------------------------------------------
// java.lang.Object and the standard classes

Tjava_lang_Object::Tjava_lang_Object(jobject javaObject) : Tjava_lang_Object(javaObject, java_lang_ObjectClass()) {}

// The class object parameter is unused here, but evaluating the argument builds that class object
// before the wrapper exists.
Tjava_lang_Object::Tjava_lang_Object(jobject javaObject, const Tjava_lang_ObjectClass&) : TJavaObject(javaObject) {}

Ijava_lang_Object Tjava_lang_Object::Create() {
    return NewWrapped<Tjava_lang_Object>(java_lang_ObjectClass());
}

Ijava_lang_Object Tjava_lang_Object::Create(jobject javaObject) {
    // Wraps an existing reference and makes no JNI call.
    return std::make_shared<Tjava_lang_Object>(javaObject);
}

Tjava_lang_ObjectClass& Tjava_lang_Object::ObjectClass() const {
    return java_lang_ObjectClass();
}

bool Tjava_lang_Object::equals(const IJavaObject& obj) {
    // The other object goes to Java as a borrowed reference.
    return CallBoolean(FJavaObject, ObjectClass().FequalsID, obj);
}

Ijava_lang_Object Tjava_lang_Object::getClass() {
    // The java.lang.Class result is wrapped as a plain Object.
    return CallObject<Tjava_lang_Object>(FJavaObject, ObjectClass().FgetClassID);
}

jint Tjava_lang_Object::hashCode() {
    return CallInt(FJavaObject, ObjectClass().FhashCodeID);
}

void Tjava_lang_Object::notify() {
    CallVoid(FJavaObject, ObjectClass().FnotifyID);
}

void Tjava_lang_Object::notifyAll() {
    CallVoid(FJavaObject, ObjectClass().FnotifyAllID);
}

QString Tjava_lang_Object::toString() {
    return CallString(FJavaObject, ObjectClass().FtoStringID);
}

void Tjava_lang_Object::wait() {
    CallVoid(FJavaObject, ObjectClass().FwaitID);
}

void Tjava_lang_Object::wait(jlong timeout) {
    CallVoid(FJavaObject, ObjectClass().FwaitJID, timeout);
}

void Tjava_lang_Object::wait(jlong timeout, jint nanos) {
    // The jlong and jint argument types pick the j and i fields that the (JI)V signature reads.
    CallVoid(FJavaObject, ObjectClass().FwaitJIID, timeout, nanos);
}

Tjava_lang_String::Tjava_lang_String(jobject javaObject) : Tjava_lang_Object(javaObject, java_lang_StringClass()) {}

Ijava_lang_String Tjava_lang_String::Create(jobject javaObject) {
    return std::make_shared<Tjava_lang_String>(javaObject);
}

Ijava_lang_String Tjava_lang_String::Create(const QString& text) {
    // Called only to build the String class object before the string is made.
    java_lang_StringClass();
    const jstring local = JavaBridgeInstance->CreateJString(text);
    CheckJavaException();
    auto wrapper = std::make_shared<Tjava_lang_String>(local);
    // The wrapper is made from the local reference, which is then deleted, in the same way as in
    // CallObject.
    JavaBridgeInstance->DeleteLocalRef(local);
    return wrapper;
}

Tjava_lang_ObjectClass& Tjava_lang_String::ObjectClass() const {
    return java_lang_StringClass();
}

Tjava_util_HashMap::Tjava_util_HashMap(jobject javaObject) : Tjava_lang_Object(javaObject, java_util_HashMapClass()) {}

Ijava_util_HashMap Tjava_util_HashMap::Create() {
    return NewWrapped<Tjava_util_HashMap>(java_util_HashMapClass());
}

Ijava_util_HashMap Tjava_util_HashMap::Create(jobject javaObject) {
    return std::make_shared<Tjava_util_HashMap>(javaObject);
}

Tjava_lang_ObjectClass& Tjava_util_HashMap::ObjectClass() const {
    return java_util_HashMapClass();
}

Ijava_lang_Object Tjava_util_HashMap::put(const IJavaObject& key, const IJavaObject& value) {
    // Returns the previous value wrapped; for a new key that wrapper holds Java null.
    return CallObject<Tjava_lang_Object>(FJavaObject, java_util_HashMapClass().FputID, key, value);
}

Tjava_util_List::Tjava_util_List(jobject javaObject) : Tjava_lang_Object(javaObject, java_util_ListClass()) {}

Ijava_util_List Tjava_util_List::Create(jobject javaObject) {
    return std::make_shared<Tjava_util_List>(javaObject);
}

Tjava_lang_ObjectClass& Tjava_util_List::ObjectClass() const {
    return java_util_ListClass();
}

Ijava_lang_Object Tjava_util_List::get(jint index) {
    // The element is wrapped as a plain Object; callers rewrap it as their own type through its
    // raw reference.
    return CallObject<Tjava_lang_Object>(FJavaObject, java_util_ListClass().FgetID, index);
}

jint Tjava_util_List::size() {
    return CallInt(FJavaObject, java_util_ListClass().FsizeID);
}

// ---------------------------------------------------------------------------------------------------------------
// The facade classes

Tnl_quorvant_saxon_SaxonAPI::Tnl_quorvant_saxon_SaxonAPI(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_saxon_SaxonAPIClass()) {}

Inl_quorvant_saxon_SaxonAPI Tnl_quorvant_saxon_SaxonAPI::Create() {
    return NewWrapped<Tnl_quorvant_saxon_SaxonAPI>(nl_quorvant_saxon_SaxonAPIClass());
}

Inl_quorvant_saxon_SaxonAPI Tnl_quorvant_saxon_SaxonAPI::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_saxon_SaxonAPI>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_saxon_SaxonAPI::ObjectClass() const {
    return nl_quorvant_saxon_SaxonAPIClass();
}

Inl_quorvant_saxon_TransformationResult Tnl_quorvant_saxon_SaxonAPI::transform(jint mode, const QString& xml,
                                                                               const QString& xsl,
                                                                               const Ijava_util_HashMap& params,
                                                                               const Ijava_util_HashMap& externalDocs,
                                                                               const QString& xslCacheKey) {
    return CallObject<Tnl_quorvant_saxon_TransformationResult>(
        FJavaObject, nl_quorvant_saxon_SaxonAPIClass().FtransformID, mode, xml, xsl, IJavaObject(params),
        IJavaObject(externalDocs), xslCacheKey);
}

Tnl_quorvant_saxon_TransformationResult::Tnl_quorvant_saxon_TransformationResult(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_saxon_TransformationResultClass()) {}

Inl_quorvant_saxon_TransformationResult Tnl_quorvant_saxon_TransformationResult::Create() {
    return NewWrapped<Tnl_quorvant_saxon_TransformationResult>(nl_quorvant_saxon_TransformationResultClass());
}

Inl_quorvant_saxon_TransformationResult Tnl_quorvant_saxon_TransformationResult::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_saxon_TransformationResult>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_saxon_TransformationResult::ObjectClass() const {
    return nl_quorvant_saxon_TransformationResultClass();
}

Ijava_util_List Tnl_quorvant_saxon_TransformationResult::getMessages() {
    // A Java null list still gives a wrapper, and its size call then fails in CheckReceiver.
    return CallObject<Tjava_util_List>(FJavaObject, nl_quorvant_saxon_TransformationResultClass().FgetMessagesID);
}

QString Tnl_quorvant_saxon_TransformationResult::getOutput() {
    return CallString(FJavaObject, nl_quorvant_saxon_TransformationResultClass().FgetOutputID);
}

void Tnl_quorvant_saxon_TransformationResult::setOutput(const QString& output) {
    CallVoid(FJavaObject, nl_quorvant_saxon_TransformationResultClass().FsetOutputID, output);
}

Tnl_quorvant_saxon_Message::Tnl_quorvant_saxon_Message(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_saxon_MessageClass()) {}

Inl_quorvant_saxon_Message Tnl_quorvant_saxon_Message::Create(const QString& text, const QString& errorCode,
                                                              bool terminate, jint line, jint column) {
    // The arguments go in constructor-descriptor order: String, String, boolean, int, int.
    return NewWrapped<Tnl_quorvant_saxon_Message>(nl_quorvant_saxon_MessageClass(), text, errorCode, terminate, line,
                                                  column);
}

Inl_quorvant_saxon_Message Tnl_quorvant_saxon_Message::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_saxon_Message>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_saxon_Message::ObjectClass() const {
    return nl_quorvant_saxon_MessageClass();
}

jint Tnl_quorvant_saxon_Message::getColumn() {
    return CallInt(FJavaObject, nl_quorvant_saxon_MessageClass().FgetColumnID);
}

QString Tnl_quorvant_saxon_Message::getErrorCode() {
    return CallString(FJavaObject, nl_quorvant_saxon_MessageClass().FgetErrorCodeID);
}

jint Tnl_quorvant_saxon_Message::getLine() {
    return CallInt(FJavaObject, nl_quorvant_saxon_MessageClass().FgetLineID);
}

QString Tnl_quorvant_saxon_Message::getText() {
    return CallString(FJavaObject, nl_quorvant_saxon_MessageClass().FgetTextID);
}

bool Tnl_quorvant_saxon_Message::isTerminate() {
    return CallBoolean(FJavaObject, nl_quorvant_saxon_MessageClass().FisTerminateID);
}

Tnl_quorvant_rdf_RDF4JAPI::Tnl_quorvant_rdf_RDF4JAPI(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_rdf_RDF4JAPIClass()) {}

Inl_quorvant_rdf_RDF4JAPI Tnl_quorvant_rdf_RDF4JAPI::Create() {
    return NewWrapped<Tnl_quorvant_rdf_RDF4JAPI>(nl_quorvant_rdf_RDF4JAPIClass());
}

Inl_quorvant_rdf_RDF4JAPI Tnl_quorvant_rdf_RDF4JAPI::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_rdf_RDF4JAPI>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_rdf_RDF4JAPI::ObjectClass() const {
    return nl_quorvant_rdf_RDF4JAPIClass();
}

QString Tnl_quorvant_rdf_RDF4JAPI::convertRDF(const QString& text, const QString& fromFormat, const QString& toFormat) {
    return CallString(FJavaObject, nl_quorvant_rdf_RDF4JAPIClass().FconvertRDFID, text, fromFormat, toFormat);
}

QString Tnl_quorvant_rdf_RDF4JAPI::convertRDFXML(const QString& xml, const QString& format) {
    return CallString(FJavaObject, nl_quorvant_rdf_RDF4JAPIClass().FconvertRDFXMLID, xml, format);
}

QString Tnl_quorvant_rdf_RDF4JAPI::convertRDFBytes(const QByteArray& data, const QString& fromFormat,
                                                   const QString& toFormat) {
    // The bytes become a new Java byte[] that is released right after the call.
    return CallString(FJavaObject, nl_quorvant_rdf_RDF4JAPIClass().FconvertRDFBytesID, data, fromFormat, toFormat);
}

Tnl_quorvant_regex_RegExUtils::Tnl_quorvant_regex_RegExUtils(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_regex_RegExUtilsClass()) {}

Inl_quorvant_regex_RegExUtils Tnl_quorvant_regex_RegExUtils::Create() {
    return NewWrapped<Tnl_quorvant_regex_RegExUtils>(nl_quorvant_regex_RegExUtilsClass());
}

Inl_quorvant_regex_RegExUtils Tnl_quorvant_regex_RegExUtils::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_regex_RegExUtils>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_regex_RegExUtils::ObjectClass() const {
    return nl_quorvant_regex_RegExUtilsClass();
}

QString Tnl_quorvant_regex_RegExUtils::getSyntaxError(const QString& pattern) {
    return CallString(FJavaObject, nl_quorvant_regex_RegExUtilsClass().FgetSyntaxErrorID, pattern);
}

Tnl_quorvant_plantuml_PlantUMLAPI::Tnl_quorvant_plantuml_PlantUMLAPI(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_plantuml_PlantUMLAPIClass()) {}

Inl_quorvant_plantuml_PlantUMLAPI Tnl_quorvant_plantuml_PlantUMLAPI::Create() {
    return NewWrapped<Tnl_quorvant_plantuml_PlantUMLAPI>(nl_quorvant_plantuml_PlantUMLAPIClass());
}

Inl_quorvant_plantuml_PlantUMLAPI Tnl_quorvant_plantuml_PlantUMLAPI::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_plantuml_PlantUMLAPI>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_plantuml_PlantUMLAPI::ObjectClass() const {
    return nl_quorvant_plantuml_PlantUMLAPIClass();
}

QString Tnl_quorvant_plantuml_PlantUMLAPI::convertToSVG(const QString& puml) {
    return CallString(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FconvertToSVGID, puml);
}

QString Tnl_quorvant_plantuml_PlantUMLAPI::renderToBase64(const QString& puml, const QString& format) {
    return CallString(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FrenderToBase64ID, puml, format);
}

void Tnl_quorvant_plantuml_PlantUMLAPI::startSVG(const QString& puml) {
    // Returns once the drawing has been started; isDrawn, takeSVG and cancel then work on the same
    // Java object.
    CallVoid(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FstartSVGID, puml);
}

bool Tnl_quorvant_plantuml_PlantUMLAPI::isDrawn() {
    return CallBoolean(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FisDrawnID);
}

QString Tnl_quorvant_plantuml_PlantUMLAPI::takeSVG() {
    return CallString(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FtakeSVGID);
}

void Tnl_quorvant_plantuml_PlantUMLAPI::cancel() {
    CallVoid(FJavaObject, nl_quorvant_plantuml_PlantUMLAPIClass().FcancelID);
}

Tnl_quorvant_xerces_XercesAPI::Tnl_quorvant_xerces_XercesAPI(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_xerces_XercesAPIClass()) {}

Inl_quorvant_xerces_XercesAPI Tnl_quorvant_xerces_XercesAPI::Create() {
    return NewWrapped<Tnl_quorvant_xerces_XercesAPI>(nl_quorvant_xerces_XercesAPIClass());
}

Inl_quorvant_xerces_XercesAPI Tnl_quorvant_xerces_XercesAPI::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_xerces_XercesAPI>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_xerces_XercesAPI::ObjectClass() const {
    return nl_quorvant_xerces_XercesAPIClass();
}

Ijava_util_List Tnl_quorvant_xerces_XercesAPI::validate(const QString& xml, const QString& xsdPath) {
    // Returns the list of findings, each element to be rewrapped as a ValidationResult.
    return CallObject<Tjava_util_List>(FJavaObject, nl_quorvant_xerces_XercesAPIClass().FvalidateID, xml, xsdPath);
}

Tnl_quorvant_xerces_ValidationResult::Tnl_quorvant_xerces_ValidationResult(jobject javaObject)
    : Tjava_lang_Object(javaObject, nl_quorvant_xerces_ValidationResultClass()) {}

Inl_quorvant_xerces_ValidationResult Tnl_quorvant_xerces_ValidationResult::Create(jint level, const QString& message,
                                                                                  jint column, jint line) {
    // Arguments in the order the descriptor's types require: int, String, int, int.
    return NewWrapped<Tnl_quorvant_xerces_ValidationResult>(nl_quorvant_xerces_ValidationResultClass(), level, message,
                                                            column, line);
}

Inl_quorvant_xerces_ValidationResult Tnl_quorvant_xerces_ValidationResult::Create(jobject javaObject) {
    return std::make_shared<Tnl_quorvant_xerces_ValidationResult>(javaObject);
}

Tjava_lang_ObjectClass& Tnl_quorvant_xerces_ValidationResult::ObjectClass() const {
    return nl_quorvant_xerces_ValidationResultClass();
}

jint Tnl_quorvant_xerces_ValidationResult::getColumn() {
    return CallInt(FJavaObject, nl_quorvant_xerces_ValidationResultClass().FgetColumnID);
}

jint Tnl_quorvant_xerces_ValidationResult::getLevel() {
    return CallInt(FJavaObject, nl_quorvant_xerces_ValidationResultClass().FgetLevelID);
}

jint Tnl_quorvant_xerces_ValidationResult::getLine() {
    return CallInt(FJavaObject, nl_quorvant_xerces_ValidationResultClass().FgetLineID);
}

QString Tnl_quorvant_xerces_ValidationResult::getMessage() {
    return CallString(FJavaObject, nl_quorvant_xerces_ValidationResultClass().FgetMessageID);
}

} // namespace trevolo
