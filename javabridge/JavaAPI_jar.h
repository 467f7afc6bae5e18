#pragma once

// Native wrappers of the Java facade classes (nl/quorvant/...) and of the Java standard classes they exchange.
// Every wrapped class has three types named after its JNI name: the class object (T..Class: the Java class and the
// method IDs, looked up once per process), the wrapper (T...: one Java object) and its interface (I...: the shared
// pointer through which callers hold a wrapper). A method call converts its arguments, makes one JNI call, converts
// the result back and raises a pending Java exception as EJavaThrowable.

#include "JavaObjects.h"

#include <QString>

#include <memory>

namespace trevolo {

class Tjava_lang_Object;
class Tjava_lang_String;
class Tjava_util_HashMap;
class Tjava_util_List;
class Tnl_quorvant_saxon_SaxonAPI;
class Tnl_quorvant_saxon_TransformationResult;
class Tnl_quorvant_saxon_Message;
class Tnl_quorvant_rdf_RDF4JAPI;
class Tnl_quorvant_regex_RegExUtils;
class Tnl_quorvant_plantuml_PlantUMLAPI;
class Tnl_quorvant_xerces_XercesAPI;
class Tnl_quorvant_xerces_ValidationResult;

using Ijava_lang_Object = std::shared_ptr<Tjava_lang_Object>;
using Ijava_lang_String = std::shared_ptr<Tjava_lang_String>;
using Ijava_util_HashMap = std::shared_ptr<Tjava_util_HashMap>;
using Ijava_util_List = std::shared_ptr<Tjava_util_List>;
using Inl_quorvant_saxon_SaxonAPI = std::shared_ptr<Tnl_quorvant_saxon_SaxonAPI>;
using Inl_quorvant_saxon_TransformationResult = std::shared_ptr<Tnl_quorvant_saxon_TransformationResult>;
using Inl_quorvant_saxon_Message = std::shared_ptr<Tnl_quorvant_saxon_Message>;
using Inl_quorvant_rdf_RDF4JAPI = std::shared_ptr<Tnl_quorvant_rdf_RDF4JAPI>;
using Inl_quorvant_regex_RegExUtils = std::shared_ptr<Tnl_quorvant_regex_RegExUtils>;
using Inl_quorvant_plantuml_PlantUMLAPI = std::shared_ptr<Tnl_quorvant_plantuml_PlantUMLAPI>;
using Inl_quorvant_xerces_XercesAPI = std::shared_ptr<Tnl_quorvant_xerces_XercesAPI>;
using Inl_quorvant_xerces_ValidationResult = std::shared_ptr<Tnl_quorvant_xerces_ValidationResult>;

// ---------------------------------------------------------------------------------------------------------------
// Class objects. A failed lookup raises EJavaThrowable and leaves no class object, so the next use tries again.

class Tjava_lang_ObjectClass : public TJavaClass {
public:
    // Finds the class and looks up the java.lang.Object methods on it; the constructor too when initSig is given.
    explicit Tjava_lang_ObjectClass(const char* className, const char* initSig = nullptr);

    jmethodID F_initID = nullptr;
    jmethodID FequalsID = nullptr;
    jmethodID FgetClassID = nullptr;
    jmethodID FhashCodeID = nullptr;
    jmethodID FnotifyID = nullptr;
    jmethodID FnotifyAllID = nullptr;
    jmethodID FtoStringID = nullptr;
    jmethodID FwaitID = nullptr;
    jmethodID FwaitJID = nullptr;
    jmethodID FwaitJIID = nullptr;
};

class Tjava_lang_StringClass : public Tjava_lang_ObjectClass {
public:
    Tjava_lang_StringClass();
};

class Tjava_util_HashMapClass : public Tjava_lang_ObjectClass {
public:
    Tjava_util_HashMapClass();
    jmethodID FputID = nullptr;
};

class Tjava_util_ListClass : public Tjava_lang_ObjectClass {
public:
    Tjava_util_ListClass();
    jmethodID FgetID = nullptr;
    jmethodID FsizeID = nullptr;
};

class Tnl_quorvant_saxon_SaxonAPIClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_saxon_SaxonAPIClass();
    jmethodID FtransformID = nullptr;
};

class Tnl_quorvant_saxon_TransformationResultClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_saxon_TransformationResultClass();
    jmethodID FgetMessagesID = nullptr;
    jmethodID FgetOutputID = nullptr;
    jmethodID FsetOutputID = nullptr;
};

class Tnl_quorvant_saxon_MessageClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_saxon_MessageClass();
    jmethodID FgetColumnID = nullptr;
    jmethodID FgetErrorCodeID = nullptr;
    jmethodID FgetLineID = nullptr;
    jmethodID FgetTextID = nullptr;
    jmethodID FisTerminateID = nullptr;
};

class Tnl_quorvant_rdf_RDF4JAPIClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_rdf_RDF4JAPIClass();
    jmethodID FconvertRDFID = nullptr;
    jmethodID FconvertRDFXMLID = nullptr;
    jmethodID FconvertRDFBytesID = nullptr;
};

class Tnl_quorvant_regex_RegExUtilsClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_regex_RegExUtilsClass();
    jmethodID FgetSyntaxErrorID = nullptr;
};

class Tnl_quorvant_plantuml_PlantUMLAPIClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_plantuml_PlantUMLAPIClass();
    jmethodID FconvertToSVGID = nullptr;
    jmethodID FrenderToBase64ID = nullptr;
    jmethodID FstartSVGID = nullptr;
    jmethodID FisDrawnID = nullptr;
    jmethodID FtakeSVGID = nullptr;
    jmethodID FcancelID = nullptr;
};

class Tnl_quorvant_xerces_XercesAPIClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_xerces_XercesAPIClass();
    jmethodID FvalidateID = nullptr;
};

class Tnl_quorvant_xerces_ValidationResultClass : public Tjava_lang_ObjectClass {
public:
    Tnl_quorvant_xerces_ValidationResultClass();
    jmethodID FgetColumnID = nullptr;
    jmethodID FgetLevelID = nullptr;
    jmethodID FgetLineID = nullptr;
    jmethodID FgetMessageID = nullptr;
};

// The accessors: each makes its class object on first use.
Tjava_lang_ObjectClass& java_lang_ObjectClass();
Tjava_lang_StringClass& java_lang_StringClass();
Tjava_util_HashMapClass& java_util_HashMapClass();
Tjava_util_ListClass& java_util_ListClass();
Tnl_quorvant_saxon_SaxonAPIClass& nl_quorvant_saxon_SaxonAPIClass();
Tnl_quorvant_saxon_TransformationResultClass& nl_quorvant_saxon_TransformationResultClass();
Tnl_quorvant_saxon_MessageClass& nl_quorvant_saxon_MessageClass();
Tnl_quorvant_rdf_RDF4JAPIClass& nl_quorvant_rdf_RDF4JAPIClass();
Tnl_quorvant_regex_RegExUtilsClass& nl_quorvant_regex_RegExUtilsClass();
Tnl_quorvant_plantuml_PlantUMLAPIClass& nl_quorvant_plantuml_PlantUMLAPIClass();
Tnl_quorvant_xerces_XercesAPIClass& nl_quorvant_xerces_XercesAPIClass();
Tnl_quorvant_xerces_ValidationResultClass& nl_quorvant_xerces_ValidationResultClass();

// Frees every class object, releasing its class reference; runs while JavaBridgeInstance is still set.
void FreeJavaClasses();

// ---------------------------------------------------------------------------------------------------------------
// Wrappers. Create(javaObject) wraps an existing object, taking a global reference of its own; Create(...) with
// native arguments makes a new Java object with the constructor of the same arguments.

class Tjava_lang_Object : public TJavaObject {
public:
    explicit Tjava_lang_Object(jobject javaObject);
    static Ijava_lang_Object Create();
    static Ijava_lang_Object Create(jobject javaObject);

    bool equals(const IJavaObject& obj);
    Ijava_lang_Object getClass();
    jint hashCode();
    void notify();
    void notifyAll();
    QString toString();
    void wait();
    void wait(jlong timeout);
    void wait(jlong timeout, jint nanos);

protected:
    // Every wrapper makes sure its class object exists before it takes its reference.
    Tjava_lang_Object(jobject javaObject, const Tjava_lang_ObjectClass& classObject);
    // The class object whose method IDs this wrapper's class uses.
    virtual Tjava_lang_ObjectClass& ObjectClass() const;
};

class Tjava_lang_String : public Tjava_lang_Object {
public:
    explicit Tjava_lang_String(jobject javaObject);
    static Ijava_lang_String Create(jobject javaObject);
    // A new Java string holding every UTF-16 code unit of the text.
    static Ijava_lang_String Create(const QString& text);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tjava_util_HashMap : public Tjava_lang_Object {
public:
    explicit Tjava_util_HashMap(jobject javaObject);
    static Ijava_util_HashMap Create();
    static Ijava_util_HashMap Create(jobject javaObject);

    Ijava_lang_Object put(const IJavaObject& key, const IJavaObject& value);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tjava_util_List : public Tjava_lang_Object {
public:
    explicit Tjava_util_List(jobject javaObject);
    static Ijava_util_List Create(jobject javaObject);

    Ijava_lang_Object get(jint index);
    jint size();

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_saxon_SaxonAPI : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_saxon_SaxonAPI(jobject javaObject);
    static Inl_quorvant_saxon_SaxonAPI Create();
    static Inl_quorvant_saxon_SaxonAPI Create(jobject javaObject);

    Inl_quorvant_saxon_TransformationResult transform(jint mode, const QString& xml, const QString& xsl,
                                                      const Ijava_util_HashMap& params,
                                                      const Ijava_util_HashMap& externalDocs,
                                                      const QString& xslCacheKey);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_saxon_TransformationResult : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_saxon_TransformationResult(jobject javaObject);
    static Inl_quorvant_saxon_TransformationResult Create();
    static Inl_quorvant_saxon_TransformationResult Create(jobject javaObject);

    Ijava_util_List getMessages();
    QString getOutput();
    void setOutput(const QString& output);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_saxon_Message : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_saxon_Message(jobject javaObject);
    static Inl_quorvant_saxon_Message Create(const QString& text, const QString& errorCode, bool terminate, jint line,
                                             jint column);
    static Inl_quorvant_saxon_Message Create(jobject javaObject);

    jint getColumn();
    QString getErrorCode();
    jint getLine();
    QString getText();
    bool isTerminate();

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_rdf_RDF4JAPI : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_rdf_RDF4JAPI(jobject javaObject);
    static Inl_quorvant_rdf_RDF4JAPI Create();
    static Inl_quorvant_rdf_RDF4JAPI Create(jobject javaObject);

    QString convertRDF(const QString& text, const QString& fromFormat, const QString& toFormat);
    QString convertRDFXML(const QString& xml, const QString& format);
    // The bytes of a file as they were read, as a Java byte array.
    QString convertRDFBytes(const QByteArray& data, const QString& fromFormat, const QString& toFormat);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_regex_RegExUtils : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_regex_RegExUtils(jobject javaObject);
    static Inl_quorvant_regex_RegExUtils Create();
    static Inl_quorvant_regex_RegExUtils Create(jobject javaObject);

    QString getSyntaxError(const QString& pattern);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_plantuml_PlantUMLAPI : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_plantuml_PlantUMLAPI(jobject javaObject);
    static Inl_quorvant_plantuml_PlantUMLAPI Create();
    static Inl_quorvant_plantuml_PlantUMLAPI Create(jobject javaObject);

    QString convertToSVG(const QString& puml);
    QString renderToBase64(const QString& puml, const QString& format);
    void startSVG(const QString& puml);
    bool isDrawn();
    QString takeSVG();
    void cancel();

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_xerces_XercesAPI : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_xerces_XercesAPI(jobject javaObject);
    static Inl_quorvant_xerces_XercesAPI Create();
    static Inl_quorvant_xerces_XercesAPI Create(jobject javaObject);

    Ijava_util_List validate(const QString& xml, const QString& xsdPath);

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

class Tnl_quorvant_xerces_ValidationResult : public Tjava_lang_Object {
public:
    explicit Tnl_quorvant_xerces_ValidationResult(jobject javaObject);
    static Inl_quorvant_xerces_ValidationResult Create(jint level, const QString& message, jint column, jint line);
    static Inl_quorvant_xerces_ValidationResult Create(jobject javaObject);

    jint getColumn();
    jint getLevel();
    jint getLine();
    QString getMessage();

protected:
    Tjava_lang_ObjectClass& ObjectClass() const override;
};

} // namespace trevolo
