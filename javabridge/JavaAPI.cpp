/*
 * Runs each Java-side operation (XSLT, RDF conversion, PlantUML drawing, the regular-expression
 * check, XSD validation) inside Guarded. Guarded skips the call under a debugger or while
 * JavaBridgeInstance is null, and catches whatever the call throws. It turns that into one Dutch
 * message through JavaFailureMessage and KnownJavaFailure. While any TRaiseJavaFailures exists the
 * message is raised as EJavaFailure; otherwise it is shown with ShowError and an empty or given
 * fallback is returned. TJavaAPI's constructor creates the bridge and publishes it in
 * JavaBridgeInstance, and its destructor frees the cached class objects before the bridge is
 * destroyed.
 */
#include "JavaAPI.h"

#include "Constants.h"
#include "Dialogs.h"
#include "Helpers.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace trevolo {

namespace {

// The bridge is owned here and lent to everything else through JavaBridgeInstance.
std::unique_ptr<TJavaBridge> Bridge;

// How many TRaiseJavaFailures exist; the Java side is used from the UI thread only.
int RaiseJavaFailures = 0;

// Shared by the std::bad_alloc handler and a Java OutOfMemoryError, so both report running out of
// memory with the same sentence.
const QString NotEnoughMemory = QStringLiteral("Er is niet genoeg geheugen voor deze bewerking.");

// Text from a file or a parser on one line: a line break or another control character is shown by its escape, and a
// text of a hostile length is cut, so that a message stays a readable sentence.
QString OneLine(const QString& text, qsizetype limit = 500) {
    // limit counts output characters, so an escape such as \n counts as two. The check comes
    // before each character: a 600-letter text with limit 500 gives its first 500 letters followed
    // by an ellipsis.
    QString result;
    for (const QChar c : text) {
        if (result.size() >= limit) {
            return result + QChar(0x2026);
        }
        switch (c.unicode()) {
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        default:
            if (c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                result += c;
            }
        }
    }
    return result;
}

// The Dutch sentence for a terminating message of the RDF import, whose texts are fixed.
QString TerminatedSentence(const QString& text) {
    // Compiled once per process. DotMatchesEverythingOption lets a captured element name that
    // contains a line break still match; OneLine then escapes that break.
    static const QRegularExpression untyped(
        QStringLiteral(
            "^Node element \"(.*)\" does not contain a property \"rdf:type\" which cannot be ignored because this node "
            "is linked to$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression multiplyTyped(
        QStringLiteral("^Node element \"(.*)\" has multiple properties \"rdf:type\"$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Captures the non-blank name after "found for", up to an optional colon and explanation. For
    // example "No element found for X: detail" captures X.
    static const QRegularExpression definition(
        QStringLiteral("^(?:No element|More than one element) found for (\\S+?)(?::\\s.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = untyped.match(text); match.hasMatch()) {
        return QStringLiteral("Het element \"%1\" heeft geen rdf:type, terwijl andere elementen ernaar verwijzen; "
                              "zonder soort kan het niet worden ingelezen.")
            .arg(OneLine(match.captured(1)));
    }
    if (const QRegularExpressionMatch match = multiplyTyped.match(text); match.hasMatch()) {
        return QStringLiteral("Het element \"%1\" heeft meer dan één rdf:type.").arg(OneLine(match.captured(1)));
    }
    if (const QRegularExpressionMatch match = definition.match(text); match.hasMatch()) {
        return QStringLiteral("De modeldefinitie van het programma is onbruikbaar: zij beschrijft %1 niet precies één "
                              "keer.")
            .arg(OneLine(match.captured(1)));
    }
    // Any terminating text that matches none of the three patterns is still shown, on one line,
    // after a generic sentence.
    return QStringLiteral("De conversie is afgebroken: %1").arg(OneLine(text));
}

// abi::__cxa_demangle returns a malloc'd buffer that std::free releases; std::free(nullptr) does
// nothing. If demangling fails (status not 0), the raw typeid name is used instead.
QString DemangledClassName(const std::exception& e) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString result = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(e).name());
    std::free(name);
    return result;
}

// The one message for a failed operation, from the exception in flight: the sentence of KnownJavaFailure, else what
// failed, in Dutch, with the technical text after it. A runtime that cannot start keeps the bridge's own text.
QString JavaFailureMessage() {
    // Rethrows the exception in flight, so this may only be called from inside a catch handler;
    // with no active exception, throw; calls std::terminate.
    try {
        throw;
    } catch (const EJavaThrowable& e) {
        // A recognised throwable text gets its own sentence and no technical detail.
        if (const QString known = KnownJavaFailure(e.message()); !known.isEmpty()) {
            return known;
        }
        // Its class and message are what a bug report needs; a throwable whose text could not be had has neither.
        return e.message().trimmed().isEmpty()
                   ? QStringLiteral("De Java-omgeving meldde een fout zonder nadere uitleg.")
                   : QStringLiteral("De Java-omgeving meldde een fout: %1").arg(OneLine(e.message()));
    } catch (const EJavaBridgeError& e) {
        // Whatever the bridge raises before its machine runs, the machine could not be started.
        const bool running = JavaBridgeInstance != nullptr && JavaBridgeInstance->JavaVmCreated();
        // e.className() and e.message() are inserted unchanged, not passed through OneLine.
        return (running ? QStringLiteral("De Java-omgeving meldde een fout (%1: %2).")
                        : QStringLiteral("De Java-omgeving kon niet worden gestart (%1: %2)."))
            .arg(e.className(), e.message());
    } catch (const ETrevoloError& e) {
        // The program's own failures on the way (a file that could not be written) are told in its own words.
        return e.message();
    } catch (const std::bad_alloc&) {
        // This handler must come before the std::exception one, because std::bad_alloc derives
        // from std::exception and would otherwise be caught there.
        return NotEnoughMemory;
    } catch (const std::exception& e) {
        // For example a std::out_of_range reads "...onverwachte fout: std::out_of_range: "
        // followed by its what() text.
        return QStringLiteral("De bewerking is mislukt door een onverwachte fout: %1: %2")
            .arg(DemangledClassName(e), QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("De bewerking is mislukt door een onbekende fout.");
    }
}

// The frame of every operation: nothing at all under a debugger (the virtual machine's own signals would stop it
// again and again), and every failure told in its one message, shown with an empty result (or the one given) or
// raised.
template <typename Operation, typename Result = std::invoke_result_t<Operation>>
Result Guarded(Operation&& operation, Result failed = {}) {
    // Returns the fallback without running the operation, so no JNI call is made while a debugger
    // is attached or before TJavaAPI has published a bridge.
    if (IsDebuggerAttached() || !JavaBridgeInstance) {
        return failed;
    }
    // The message is built inside the handler, where JavaFailureMessage can rethrow the current
    // exception. EJavaFailure is thrown, or the dialog shown, only after that handler has ended.
    QString message;
    try {
        // Result is whatever the lambda returns. Its default fallback {} is an empty QString, a
        // null shared_ptr, or false for bool.
        return operation();
    } catch (...) {
        message = JavaFailureMessage();
    }
    // A counter rather than a flag, so nested TRaiseJavaFailures scopes keep raising until the
    // outermost one ends.
    if (RaiseJavaFailures > 0) {
        throw EJavaFailure(message);
    }
    ShowError(message);
    return failed;
}

// The Dutch sentence for a diagram that PlantUML could not draw, from the kind and detail of its NotDrawnException.
QString NotDrawnSentence(const QString& kind, const QString& detail) {
    // CUT leaves out this prefix, because the diagram was drawn but not in full. Its detail is the
    // size limit in pixels.
    const QString notDrawn = QStringLiteral("Het UML diagram kon niet worden getekend: ");
    if (kind == QStringLiteral("STATUS")) {
        return notDrawn + QStringLiteral("PlantUML meldde een fout bij het tekenen (status %1).").arg(OneLine(detail));
    }
    if (kind == QStringLiteral("SYNTAX")) {
        return notDrawn + QStringLiteral("PlantUML kon de diagramtekst niet lezen (%1).").arg(OneLine(detail));
    }
    if (kind == QStringLiteral("NO_DOT")) {
        // An empty detail adds nothing; otherwise it goes in parentheses before the full stop.
        return notDrawn + QStringLiteral("het programma dot van Graphviz, dat het diagram opmaakt, is niet gevonden%1.")
                              .arg(detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(OneLine(detail)));
    }
    if (kind == QStringLiteral("CUT")) {
        return QStringLiteral(
                   "Het UML diagram kon niet in zijn geheel worden getekend binnen %1 beeldpunten per zijde; "
                   "exporteer het als SVG.")
            .arg(OneLine(detail));
    }
    return notDrawn + QStringLiteral("PlantUML maakte er geen afbeelding van.");
}

} // namespace

TRaiseJavaFailures::TRaiseJavaFailures() {
    ++RaiseJavaFailures;
}

TRaiseJavaFailures::~TRaiseJavaFailures() {
    --RaiseJavaFailures;
}

QString KnownJavaFailure(const QString& throwableText) {
    static const QRegularExpression input(
        QStringLiteral("^nl\\.quorvant\\.xml\\.InputException: ([A-Z_]+)(?: at line (\\d+))?: (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = input.match(throwableText);
    QString sentence;
    qint64 line = 0;
    // A syntax error is told with the parser's own words after the sentence: they say what to mend.
    QString detail;
    if (match.hasMatch()) {
        const QString kind = match.captured(1);
        // A text without "at line" leaves capture 2 empty, which toLongLong turns into 0, so no
        // line is added.
        line = match.captured(2).toLongLong();
        detail = match.captured(3).trimmed();
        if (kind == QStringLiteral("EXTERNAL")) {
            sentence = QStringLiteral("Het bestand verwijst naar iets buiten het bestand (een externe entiteit, DTD of "
                                      "JSON-LD-context), dat om veiligheidsredenen niet wordt gelezen");
        } else if (kind == QStringLiteral("ENTITY_LIMIT")) {
            sentence = QStringLiteral("Het bestand bevat entiteiten die uitgevouwen te groot worden en wordt daarom "
                                      "niet ingelezen");
        } else if (kind == QStringLiteral("NESTING")) {
            sentence = QStringLiteral("Het bestand is te diep genest om in te lezen");
        } else if (kind == QStringLiteral("NO_MODEL")) {
            // toInt gives 0 for a detail that is not a number. Any count of 1 or less therefore
            // gives the sentence that there is no MIM model, while "3" gives "3
            // informatiemodellen".
            const int count = detail.toInt();
            sentence = count > 1
                           ? QStringLiteral("Het bestand bevat %1 informatiemodellen in plaats van één").arg(count)
                           : QStringLiteral("Het bestand bevat geen MIM informatiemodel");
        } else if (kind == QStringLiteral("NOT_RDF")) {
            sentence = QStringLiteral("Het bestand is geen geldige RDF in het gekozen formaat");
        } else if (kind == QStringLiteral("MALFORMED_JSON")) {
            sentence = QStringLiteral("Het bestand is geen geldige JSON");
        } else if (kind == QStringLiteral("MALFORMED_XML")) {
            sentence = QStringLiteral("Het bestand is geen goedgevormde XML");
        } else if (kind == QStringLiteral("NOT_A_FILE")) {
            sentence = QStringLiteral("Het bestand is geen gewoon bestand en wordt niet gelezen");
        } else if (kind == QStringLiteral("TOO_LONG")) {
            // Dutch grouping uses dots, so a detail of 100000000 is shown as 100.000.000.
            sentence = QStringLiteral("Het bestand bevat een tekst van meer dan %1 tekens, langer dan het programma "
                                      "als JSON-LD kan inlezen")
                           .arg(QLocale(QLocale::Dutch).toString(detail.toLongLong()));
        } else if (kind == QStringLiteral("BAD_IRI")) {
            // The detail's first word names the character and the rest is the IRI. One pair of
            // enclosing angle brackets is stripped, so "U+0009 <a b>" gives "U+0009" and "a b".
            QString iri = detail.section(u' ', 1);
            if (iri.size() >= 2 && iri.startsWith(u'<') && iri.endsWith(u'>')) {
                iri = iri.mid(1, iri.size() - 2);
            }
            sentence = QStringLiteral("Het bestand bevat een IRI met een stuurteken of spatie (%1), die geen RDF-IRI "
                                      "kan bevatten: \"%2\"")
                           .arg(detail.section(u' ', 0, 0), OneLine(iri));
        } else if (kind == QStringLiteral("BAD_TEXT")) {
            sentence = QStringLiteral("Het bestand bevat een tekst met het teken %1, dat een model niet kan bevatten")
                           .arg(detail);
        } else if (kind == QStringLiteral("NOT_MIM")) {
            // The stylesheet's own sentence, which names the cause and ends with its full stop.
            return OneLine(detail, 2000);
        } else if (kind == QStringLiteral("TERMINATED")) {
            return TerminatedSentence(detail);
        } else if (kind == QStringLiteral("REFUSED")) {
            // A stylesheet may be a copy from the server; what it asked for is named, never anything it got.
            return QStringLiteral("De transformatie vraagt om iets buiten het model (%1); dat staat het programma om "
                                  "veiligheidsredenen niet toe.")
                .arg(OneLine(detail));
        }
    } else if (throwableText.startsWith(QStringLiteral("java.lang.StackOverflowError"))) {
        sentence = QStringLiteral("Het bestand is te diep genest om in te lezen");
    } else if (throwableText.startsWith(QStringLiteral("java.lang.OutOfMemoryError"))) {
        return NotEnoughMemory;
    } else {
        static const QRegularExpression notDrawn(
            QStringLiteral("^nl\\.quorvant\\.plantuml\\.PlantUMLAPI\\$NotDrawnException: ([A-Z_]+)(?:: (.*))?$"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression tooLarge(QStringLiteral(
            "^nl\\.quorvant\\.plantuml\\.PlantUMLAPI\\$TooLargeException: (\\d+) x (\\d+) pixels, limit (\\d+)"));
        // A NotDrawnException without ": detail" leaves capture 2 empty; NO_DOT then has no
        // parentheses.
        if (const QRegularExpressionMatch drawn = notDrawn.match(throwableText); drawn.hasMatch()) {
            return NotDrawnSentence(drawn.captured(1), drawn.captured(2).trimmed());
        }
        if (const QRegularExpressionMatch size = tooLarge.match(throwableText); size.hasMatch()) {
            // Integer division truncates the limit to whole millions. For example "20000 x 15000
            // pixels, limit 100000000" gives 20000 × 15000 and "ten hoogste 100 miljoen".
            sentence = QStringLiteral("Het UML diagram is te groot om als PNG te tekenen (%1 × %2 beeldpunten, ten "
                                      "hoogste %3 miljoen); exporteer het als SVG")
                           .arg(size.captured(1), size.captured(2))
                           .arg(size.captured(3).toLongLong() / 1000000);
        }
    }
    // Empty for every unrecognised text, including an InputException of an unknown kind, so the
    // caller falls back to its own message.
    if (sentence.isEmpty()) {
        return {};
    }
    if (line > 0) {
        sentence += QStringLiteral(" (regel %1)").arg(line);
    }
    static const QRegularExpression position(QStringLiteral("\\s*\\[line \\d+(, column \\d+)?\\]\\s*$"));
    detail.remove(position);
    // captured(1) is empty when the InputException pattern did not match, so StackOverflowError
    // and TooLargeException never count as syntax errors.
    const bool syntax = match.captured(1) == QStringLiteral("NOT_RDF") ||
                        match.captured(1) == QStringLiteral("MALFORMED_JSON") ||
                        match.captured(1) == QStringLiteral("MALFORMED_XML");
    if (!syntax || detail.isEmpty()) {
        return sentence + u'.';
    }
    // A parser quotes the character it did not expect, a line break included.
    detail = OneLine(detail);
    // For example, "Het bestand is geen goedgevormde XML (regel 4)" with detail "Unexpected '<'"
    // becomes "...(regel 4): Unexpected '<'.", and no second full stop is added when the detail
    // already ends with one.
    return sentence + QStringLiteral(": ") + detail + (detail.endsWith(u'.') ? QString() : QStringLiteral("."));
}

Ijava_util_HashMap JavaStringMap(const QMap<QString, QString>* map) {
    if (!map) {
        return nullptr;
    }
    // Each entry is put separately. The previous value that put returns is wrapped and then
    // dropped.
    Ijava_util_HashMap result = Tjava_util_HashMap::Create();
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        result->put(Tjava_lang_String::Create(it.key()), Tjava_lang_String::Create(it.value()));
    }
    return result;
}

QString JavaClassPathOption(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    // Only the files directly in folder are listed, hidden ones included and sorted by name, so
    // the class path order does not depend on the file system. A missing or empty folder gives the
    // bare option.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        paths.append(dir.absoluteFilePath(name));
    }
    // ":" between entries only: an empty entry would put the current folder on the class path.
    return QStringLiteral("-Djava.class.path=") + paths.join(u':');
}

TJavaAPI::TJavaAPI() {
    // Under a debugger no bridge is made and JavaBridgeInstance is not set, so Guarded turns every
    // operation into its fallback.
    if (IsDebuggerAttached()) {
        return;
    }
    const QString runtime = JavaRuntimeFolder();
    // Set in the process environment before the bridge exists. encodeName converts the path to the
    // local 8-bit file-name encoding.
    qputenv("JAVA_HOME", QFile::encodeName(runtime));
    auto bridge = std::make_unique<TJavaBridge>();
    bridge->SetLibraryName(runtime + QStringLiteral("/lib/server/libjvm.so"));
    bridge->AddOption(JavaClassPathOption(ProgramFolder() + QStringLiteral("java/lib")));
    // The bridge is stored in its owner before the raw pointer is published, so JavaBridgeInstance
    // never points at an object that nothing owns.
    Bridge = std::move(bridge);
    JavaBridgeInstance = Bridge.get();
}

TJavaAPI::~TJavaAPI() {
    if (!Bridge) {
        return;
    }
    // The cached class objects go first, and JavaBridgeInstance is cleared before the bridge is
    // destroyed, so no caller can reach the bridge through the pointer once it is gone.
    FreeJavaClasses();
    JavaBridgeInstance = nullptr;
    Bridge.reset();
}

QString TJavaAPI::Transform(int mode, const QString& xml, const QString& xsl, const QMap<QString, QString>* parameters,
                            const QMap<QString, QString>* externalDocs, TMessageList* messages,
                            const QString& xslCacheKey) {
    return Guarded([&] {
        // Each call makes a new Java SaxonAPI object; only xslCacheKey is passed on for reuse
        // between runs.
        const Inl_quorvant_saxon_SaxonAPI saxon = Tnl_quorvant_saxon_SaxonAPI::Create();
        const Ijava_util_HashMap javaParameters = JavaStringMap(parameters);
        const Ijava_util_HashMap javaExternalDocs = JavaStringMap(externalDocs);
        const Inl_quorvant_saxon_TransformationResult result =
            saxon->transform(mode, xml, xsl, javaParameters, javaExternalDocs, xslCacheKey);
        if (messages) {
            const Ijava_util_List list = result->getMessages();
            const jint count = list->size();
            for (jint i = 0; i < count; ++i) {
                const Ijava_lang_Object item = list->get(i);
                // Each list element is rewrapped as a Message through its raw Java reference,
                // because get returns it as a plain Object.
                messages->append(Tnl_quorvant_saxon_Message::Create(item->GetJavaObject()));
            }
        }
        return result->getOutput();
    });
}

QString TJavaAPI::ConvertRDFXML(const QString& xml, const QString& format) {
    return Guarded([&] { return Tnl_quorvant_rdf_RDF4JAPI::Create()->convertRDFXML(xml, format); });
}

QString TJavaAPI::ConvertRDF(const QString& fromRDF, const QString& fromFormat, const QString& toFormat) {
    return Guarded([&] { return Tnl_quorvant_rdf_RDF4JAPI::Create()->convertRDF(fromRDF, fromFormat, toFormat); });
}

QString TJavaAPI::ConvertRDFBytes(const QByteArray& data, const QString& fromFormat, const QString& toFormat) {
    return Guarded([&] { return Tnl_quorvant_rdf_RDF4JAPI::Create()->convertRDFBytes(data, fromFormat, toFormat); });
}

QString TJavaAPI::ConvertPUMLToSVG(const QString& pUml) {
    return Guarded([&] { return Tnl_quorvant_plantuml_PlantUMLAPI::Create()->convertToSVG(pUml); });
}

void TJavaAPI::ExportPUMLToFile(const QString& pUml, const QString& filePath, const QString& format) {
    Guarded([&] {
        // Rendered on the Java side, written here: every file the program writes goes through WriteUserFile.
        const QString image = Tnl_quorvant_plantuml_PlantUMLAPI::Create()->renderToBase64(pUml, format);
        // The returned image is base64 text, so toLatin1 loses nothing before decoding.
        WriteUserFile(filePath, QByteArray::fromBase64(image.toLatin1()));
        // Returning QString gives Guarded an empty string as its fallback; the value is ignored.
        return QString();
    });
}

Inl_quorvant_plantuml_PlantUMLAPI TJavaAPI::StartPUMLToSVG(const QString& pUml) {
    return Guarded([&] {
        // On failure Guarded returns a null pointer, which IsPUMLDrawn, TakeDrawnSVG and
        // CancelDrawing each accept.
        Inl_quorvant_plantuml_PlantUMLAPI drawing = Tnl_quorvant_plantuml_PlantUMLAPI::Create();
        drawing->startSVG(pUml);
        return drawing;
    });
}

bool TJavaAPI::IsPUMLDrawn(const Inl_quorvant_plantuml_PlantUMLAPI& drawing) {
    // A null drawing counts as drawn, and so does a failed question because of the fallback true,
    // so a polling loop always ends and moves on to TakeDrawnSVG.
    return !drawing || Guarded([&] { return drawing->isDrawn(); }, true);
}

QString TJavaAPI::TakeDrawnSVG(const Inl_quorvant_plantuml_PlantUMLAPI& drawing) {
    return drawing ? Guarded([&] { return drawing->takeSVG(); }) : QString();
}

void TJavaAPI::CancelDrawing(const Inl_quorvant_plantuml_PlantUMLAPI& drawing) {
    if (drawing) {
        Guarded([&] {
            drawing->cancel();
            return QString();
        });
    }
}

QByteArray TJavaAPI::RenderPUML(const QString& pUml, const QString& format) {
    const QString image =
        Guarded([&] { return Tnl_quorvant_plantuml_PlantUMLAPI::Create()->renderToBase64(pUml, format); });
    return QByteArray::fromBase64(image.toLatin1());
}

QString TJavaAPI::GetRegExSyntaxError(const QString& regEx) {
    return Guarded([&] { return Tnl_quorvant_regex_RegExUtils::Create()->getSyntaxError(regEx); });
}

QString TJavaAPI::ValidateXML(const QString& xml, const QString& xsdPath) {
    return Guarded([&] {
        const Ijava_util_List results = Tnl_quorvant_xerces_XercesAPI::Create()->validate(xml, xsdPath);
        QStringList lines;
        const jint count = results->size();
        for (jint i = 0; i < count; ++i) {
            const auto finding = Tnl_quorvant_xerces_ValidationResult::Create(results->get(i)->GetJavaObject());
            lines.append(QStringLiteral("%1 %2:%3 %4")
                             .arg(finding->getLevel())
                             .arg(finding->getLine())
                             .arg(finding->getColumn())
                             .arg(finding->getMessage()));
        }
        return lines.join(u'\n');
    });
}

TJavaAPI& GetJavaAPI() {
    // Made on the first call and destroyed by the unique_ptr at program exit, which runs
    // ~TJavaAPI.
    static std::unique_ptr<TJavaAPI> instance;
    if (!instance) {
        instance = std::make_unique<TJavaAPI>();
    }
    return *instance;
}

} // namespace trevolo
