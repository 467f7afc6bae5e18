#include "XmlHelpers.h"

#include "Constants.h"
#include "Helpers.h"
#include "XmlErrors.h"
#include "XmlOwners.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/schemasInternals.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/functions.h>
#include <libxslt/security.h>
#include <libxslt/xsltutils.h>

#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace trevolo {

namespace {

const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Internal entities are expanded, within libxml2's limits on expansion, so that their text is part of the model.
// Nothing outside the document is read: the loader below refuses every external entity while a document is parsed
// (with XML_PARSE_NOENT libxml2 would otherwise read them), and the network stays out of reach altogether.
constexpr int ParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;

// The external resources a document being parsed on this thread asked for; null while no document is parsed, so
// that the stylesheets can still load the documents the program serves them.
thread_local QStringList* RefusedResources = nullptr;
xmlExternalEntityLoader DefaultEntityLoader = nullptr;

// Outside a document's parse, what libxml2 loads (a schema and what it imports or includes) is one of the program's
// own files: a regular local file, never an address on the network and never a device or FIFO, which would stop the
// program until something answered.
bool isRegularLocalFile(const char* url) {
    const QString text = QString::fromUtf8(url);
    QString path = text;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path = QUrl(text).toLocalFile();
    } else if (text.contains(QLatin1String("://"))) {
        return false;
    }
    struct stat status {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

xmlParserInputPtr guardedEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (RefusedResources != nullptr) {
        RefusedResources->append(QString::fromUtf8(url != nullptr ? url : id != nullptr ? id : ""));
        return nullptr;
    }
    if (url == nullptr || !isRegularLocalFile(url)) {
        return nullptr;
    }
    return DefaultEntityLoader(url, id, context);
}

const char* const ParameterFunction = "trevolo-parameter";

void initializeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        DefaultEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(guardedEntityLoader);
        exsltRegisterAll();
        // Stylesheets written for other processors use msxsl:node-set; it does what exsl:node-set does.
        xsltRegisterExtModuleFunction(X("node-set"), X("urn:schemas-microsoft-com:xslt"), xsltFunctionNodeSet);
        // Stylesheets, which may be server copies, read no file and never write one or reach the network: what
        // they work on is handed to them.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
    });
}

const xmlChar* xhtmlNamespace() {
    static const QByteArray uri = ns::Xhtml.toUtf8();
    return reinterpret_cast<const xmlChar*>(uri.constData());
}

bool isWhitespaceOnly(const xmlChar* text) {
    if (text == nullptr) {
        return true;
    }
    for (const xmlChar* c = text; *c != 0; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            return false;
        }
    }
    return true;
}

// Drops whitespace-only text nodes below the node, except where xml:space="preserve" holds and inside XHTML. Runs right
// after parsing, before any handle to these nodes exists, so they can be freed at once.
void dropWhitespaceText(xmlNodePtr parent, bool preserve) {
    xmlNodePtr child = parent->children;
    while (child != nullptr) {
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && !preserve && isWhitespaceOnly(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            // Inside XHTML (the rich text of definitions) a blank between two inline elements is content.
            bool childPreserve = preserve || (child->ns != nullptr && xmlStrEqual(child->ns->href, xhtmlNamespace()));
            if (const XmlStringOwner space{xmlGetNsProp(child, X("space"), XML_XML_NAMESPACE)}) {
                childPreserve = xmlStrEqual(space.get(), X("preserve"));
            }
            dropWhitespaceText(child, childPreserve);
        }
        child = next;
    }
}

// With entities expanded, a reference left in the tree names an entity the document does not declare: one that only
// its external DTD, which is never read, could declare. The name of the first such entity, empty when there is none.
QString undeclaredEntity(xmlNodePtr node) {
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE) {
            return QString::fromUtf8(reinterpret_cast<const char*>(child->name));
        }
        if (child->type == XML_ELEMENT_NODE) {
            if (QString name = undeclaredEntity(child); !name.isEmpty()) {
                return name;
            }
        }
    }
    return {};
}

// Parses bytes into a libxml2 document; null with the parser's reason in `reason` when it fails.
XmlDocOwner parse(const QByteArray& bytes, const QString& url, const char* encoding, QString& reason) {
    initializeOnce();
    if (bytes.size() > std::numeric_limits<int>::max()) {
        // The parser counts in an int; a larger document would be cut off silently.
        reason = QStringLiteral("het document is groter dan 2 GB");
        return nullptr;
    }
    XmlErrorCapture errors;
    QStringList refused;
    RefusedResources = &refused;
    XmlParserContextOwner context(xmlNewParserCtxt());
    const QByteArray urlBytes = url.toUtf8();
    XmlDocOwner doc(xmlCtxtReadMemory(context.get(), bytes.constData(), static_cast<int>(bytes.size()),
                                      url.isEmpty() ? nullptr : urlBytes.constData(), encoding, ParseOptions));
    RefusedResources = nullptr;
    if (!refused.isEmpty()) {
        reason = QStringLiteral("het document verwijst naar een externe bron (%1), die om veiligheidsredenen niet "
                                "wordt gelezen")
                     .arg(refused.first());
        return nullptr;
    }
    if (!doc || !context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        if (last != nullptr && last->code == XML_ERR_ENTITY_LOOP) {
            // The parser says "loop" also for entities that merely grow too large when expanded (a quadratic
            // blow-up), which is what it refuses here either way.
            reason = QStringLiteral("het document bevat entiteiten die uitgevouwen te groot worden en wordt daarom "
                                    "niet ingelezen (regel %1)")
                         .arg(last->line);
        } else {
            reason = errors.isEmpty() ? QStringLiteral("the document is not well-formed") : errors.firstError();
        }
        return nullptr;
    }
    if (xmlDocGetRootElement(doc.get()) == nullptr) {
        reason = QStringLiteral("the document has no document element");
        return nullptr;
    }
    // Kept, the reference would read as empty text: a model that silently lost a name.
    if (const QString entity = undeclaredEntity(reinterpret_cast<xmlNodePtr>(doc.get())); !entity.isEmpty()) {
        reason = QStringLiteral("het document verwijst naar een externe bron (de entiteit &%1; uit een externe DTD), "
                                "die om veiligheidsredenen niet wordt gelezen")
                     .arg(entity);
        return nullptr;
    }
    return doc;
}

DomDocument wrapParsed(XmlDocOwner doc) {
    dropWhitespaceText(reinterpret_cast<xmlNodePtr>(doc.get()), false);
    DomDocument result = CreateDomDocument();
    result.adopt(doc.release());
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Loading

DomDocument LoadDocumentFromFile(const QString& fileName) {
    QByteArray bytes;
    QString reason;
    if (!ReadUserFile(fileName, bytes, reason)) {
        throw EXmlLoadError(QStringLiteral("Error loading or parsing document %1: %2").arg(fileName, reason));
    }
    return LoadDocumentFromBytes(bytes, fileName);
}

DomDocument LoadDocumentFromBytes(const QByteArray& bytes, const QString& fileName) {
    QString reason;
    XmlDocOwner doc = parse(bytes, QFileInfo(fileName).absoluteFilePath(), nullptr, reason);
    if (!doc) {
        throw EXmlLoadError(QStringLiteral("Error loading or parsing document %1: %2").arg(fileName, reason));
    }
    return wrapParsed(std::move(doc));
}

DomDocument LoadDocumentFromString(const QString& xml) {
    QString reason;
    // The text is already decoded: whatever encoding its declaration names, the bytes handed over are UTF-8.
    XmlDocOwner doc = parse(xml.toUtf8(), QString(), "UTF-8", reason);
    if (!doc) {
        throw EXmlLoadError(QStringLiteral("Error loading or parsing document: %1").arg(reason));
    }
    return wrapParsed(std::move(doc));
}

DomDocument LoadDocumentFromResource(const QString& name) {
    return LoadDocumentFromString(GetResourceText(name));
}

// ---------------------------------------------------------------------------------------------------------------
// XSLT

XslTemplate LoadXslTemplateFromResource(const QString& name) {
    const QString path = ResourcePath(name);
    return LoadXslTemplateFromString(GetResourceText(name), path.isEmpty() ? QString() : QStringLiteral("/") + path);
}

XslTemplate LoadXslTemplateFromString(const QString& xsl, const QString& baseUri) {
    // Stylesheets keep their whitespace: XSLT strips it by its own rules and xsl:text must keep its blanks.
    QString reason;
    XmlDocOwner doc = parse(xsl.toUtf8(), baseUri, "UTF-8", reason);
    if (!doc) {
        throw EXmlLoadError(QStringLiteral("Error loading or parsing document: %1").arg(reason));
    }
    XmlErrorCapture errors;
    XsltStylesheetOwner style(xsltParseStylesheetDoc(doc.get()));
    if (style) {
        doc.release(); // owned by the stylesheet now
    }
    if (!style || style->errors > 0) {
        throw ETransformError(
            QStringLiteral("Transformation failed: %1")
                .arg(errors.isEmpty() ? QStringLiteral("the stylesheet cannot be compiled") : errors.text()));
    }
    XslTemplate result;
    result.m_style = std::move(style);
    return result;
}

namespace {

struct TransformParameters {
    const XslParameters* values = nullptr;
};

// Gives the stylesheet the value of one parameter. Parameters reach the stylesheet through this function rather than
// as expression text, so a text with both kinds of quotes needs no escaping and a node stays the node it is.
void parameterFunction(xmlXPathParserContextPtr parser, int nargs) {
    if (nargs != 1) {
        xmlXPathSetArityError(parser);
        return;
    }
    const QString key = FromXmlChar(XmlStringOwner(xmlXPathPopString(parser)).get());
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    auto* parameters = transform != nullptr ? static_cast<TransformParameters*>(transform->_private) : nullptr;
    if (parameters == nullptr || parameters->values == nullptr || !parameters->values->contains(key)) {
        valuePush(parser, xmlXPathNewCString(""));
        return;
    }
    const XslParameter value = parameters->values->value(key);
    if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        valuePush(parser, xmlXPathNewString(reinterpret_cast<const xmlChar*>(utf8.constData())));
    } else {
        const DomNode& node = std::get<DomNode>(value);
        valuePush(parser, xmlXPathNewNodeSet(node.isNull() ? nullptr : node.raw()));
    }
}

} // namespace

void ApplyXslTemplate(const XslTemplate& xslTemplate, const DomNode& input, DomDocument& output,
                      const XslParameters* parameters) {
    initializeOnce();
    if (xslTemplate.isNull() || input.isNull() || output.isNull()) {
        throw EXmlLibraryError(QStringLiteral("Transformation needs a template, an input and an output"));
    }
    // The processor starts at a document; a node other than a document is transformed as a copy of its own.
    XmlDocOwner copy;
    xmlDocPtr inputDoc = nullptr;
    if (input.nodeType() == DomNodeType::Document) {
        inputDoc = reinterpret_cast<xmlDocPtr>(input.raw());
    } else {
        copy.reset(xmlNewDoc(X("1.0")));
        xmlNodePtr root = xmlDocCopyNode(input.raw(), copy.get(), 1);
        if (root == nullptr) {
            throw EXmlLibraryError(QStringLiteral("Transformation input cannot be copied"));
        }
        xmlAddChild(reinterpret_cast<xmlNodePtr>(copy.get()), root);
        inputDoc = copy.get();
    }

    XmlErrorCapture errors;
    TransformParameters state;
    state.values = parameters;
    std::vector<QByteArray> storage;
    std::vector<const char*> params;
    if (parameters != nullptr) {
        for (const QString& name : parameters->keys()) {
            storage.push_back(name.toUtf8());
            QByteArray quotedName = name.toUtf8();
            quotedName.replace('\'', "");
            storage.push_back(QByteArray(ParameterFunction) + "('" + quotedName + "')");
        }
        for (const QByteArray& item : storage) {
            params.push_back(item.constData());
        }
    }
    params.push_back(nullptr);

    XsltTransformContextOwner context(xsltNewTransformContext(xslTemplate.raw(), inputDoc));
    if (!context) {
        throw EXmlLibraryError(QStringLiteral("Cannot create a transformation context"));
    }
    context->_private = &state;
    xmlXPathRegisterFunc(context->xpathCtxt, X(ParameterFunction), parameterFunction);

    XmlDocOwner result(
        xsltApplyStylesheetUser(xslTemplate.raw(), inputDoc, params.data(), nullptr, nullptr, context.get()));
    const bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;

    context.reset();

    if (failed) {
        const QString reason =
            errors.isEmpty() ? QStringLiteral("Transformation failed (unknown reason)") : errors.text();
        throw ETransformError(QStringLiteral("Transformation failed: %1").arg(reason));
    }
    output.adopt(result.release());
}

QString ApplyXslTemplateToString(const XslTemplate& xslTemplate, const DomNode& input) {
    DomDocument output = CreateDomDocument();
    ApplyXslTemplate(xslTemplate, input, output, nullptr);
    return output.xml();
}

// ---------------------------------------------------------------------------------------------------------------
// Reading the model

QString GetEditorAttribute(const DomNode& node, const QString& localName) {
    if (node.isNull()) {
        return {};
    }
    return node.attributeNS(EditorNamespace, localName);
}

QString GetAttributeText(const DomNode& element, const QString& name, const QString& namespaceUri) {
    if (element.isNull()) {
        return {};
    }
    return namespaceUri.isEmpty() ? element.attribute(name) : element.attributeNS(namespaceUri, name);
}

namespace {

// The node after `node` in document order, descending into elements only, as "//*" walks; null after the last.
xmlNodePtr nextInDocument(xmlNodePtr node) {
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
        return node->children;
    }
    while (node != nullptr && node->next == nullptr) {
        node = node->parent;
        if (node != nullptr && node->type == XML_DOCUMENT_NODE) {
            return nullptr;
        }
    }
    return node != nullptr ? node->next : nullptr;
}

// Visits every element below `root` (and `root` itself with `withRoot`) in document order, on the raw tree: the walks
// that ask something of every element of the model make no handle for an element they pass by.
template <typename Visit> void forEachElement(xmlNodePtr root, bool withRoot, Visit visit) {
    xmlNodePtr current = withRoot ? root : root->children;
    while (current != nullptr) {
        if (current->type == XML_ELEMENT_NODE) {
            visit(current);
            if (current->children != nullptr) {
                current = current->children;
                continue;
            }
        }
        while (current != nullptr && current != root && current->next == nullptr) {
            current = current->parent;
        }
        current = (current == nullptr || current == root) ? nullptr : current->next;
    }
}

// Calls `visit` for every element of the document in document order. A walk instead of an XPath selection: on a
// large model selecting cost more than all that the id normaliser does with what it selects.
template <typename Visit> void forEachElement(const DomDocument& doc, Visit visit) {
    if (const xmlNodePtr root = xmlDocGetRootElement(doc.raw())) {
        forEachElement(root, true, visit);
    }
}

bool inNamespace(const xmlNode* node, const QByteArray& namespaceUri) {
    return node->ns != nullptr && node->ns->href != nullptr &&
           namespaceUri == reinterpret_cast<const char*>(node->ns->href);
}

} // namespace

DomNode FindElementById(const DomDocument& document, const QString& id) {
    // A plain walk over the tree: ids from files and links are compared as text, never pasted into an expression.
    const QByteArray wanted = id.toUtf8();
    for (xmlNodePtr node = xmlDocGetRootElement(document.raw()); node != nullptr; node = nextInDocument(node)) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (xmlAttrPtr attr = xmlHasNsProp(node, X("id"), nullptr)) {
            const XmlStringOwner value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
            if (value && wanted == reinterpret_cast<const char*>(value.get())) {
                return document.wrap(node);
            }
        }
    }
    return {};
}

namespace {

// The first element of an id keeps it.
void collectId(const DomDocument& doc, xmlNodePtr element, IdCache& ids) {
    if (xmlAttrPtr attr = xmlHasNsProp(element, X("id"), nullptr)) {
        const XmlStringOwner value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
        if (value) {
            const QString id = FromXmlChar(value.get());
            if (!ids.contains(id)) {
                ids.insert(id, doc.wrap(element));
            }
        }
    }
}

// Element kinds as the raw tree names them.
class WantedKinds {
public:
    explicit WantedKinds(const QList<ElementName>& kinds) {
        for (const auto& [namespaceUri, localName] : kinds) {
            FKinds.append({namespaceUri.toUtf8(), localName.toUtf8()});
            if (!FKinds.constLast().second.isEmpty()) {
                FFirstLetters[static_cast<unsigned char>(FKinds.constLast().second.front())] = true;
            }
        }
    }
    bool matches(xmlNodePtr element) const {
        const char* name = reinterpret_cast<const char*>(element->name);
        // Most elements are of no wanted kind; their first letter tells most of them apart without a comparison.
        if (!FFirstLetters[static_cast<unsigned char>(name[0])]) {
            return false;
        }
        const char* href = element->ns != nullptr ? reinterpret_cast<const char*>(element->ns->href) : "";
        for (const auto& [namespaceUri, localName] : FKinds) {
            if (localName == name && namespaceUri == href) {
                return true;
            }
        }
        return false;
    }

private:
    QList<std::pair<QByteArray, QByteArray>> FKinds;
    bool FFirstLetters[256] = {};
};

} // namespace

void CollectIds(const DomNode& top, IdCache& ids) {
    const xmlNodePtr root = top.raw();
    if (root == nullptr || root->type != XML_ELEMENT_NODE) {
        return;
    }
    const DomDocument doc = top.ownerDocument();
    forEachElement(root, true, [&](xmlNodePtr element) { collectId(doc, element, ids); });
}

DomNodeList SelectDescendantElements(const DomNode& node, const QList<ElementName>& kinds) {
    DomNodeList elementsById;
    return SelectDescendantElements(node, kinds, QStringList(), elementsById);
}

DomNodeList SelectDescendantElements(const DomNode& node, const QList<ElementName>& kinds, const QStringList& ids,
                                     DomNodeList& elementsById) {
    DomNodeList result;
    elementsById = DomNodeList(ids.size());
    if (node.isNull()) {
        return result;
    }
    const WantedKinds wanted(kinds);
    QList<QByteArray> wantedIds;
    for (const QString& id : ids) {
        wantedIds.append(id.toUtf8());
    }
    qsizetype idsFound = 0;
    const DomDocument doc = node.ownerDocument();
    forEachElement(node.raw(), false, [&](xmlNodePtr element) {
        if (wanted.matches(element)) {
            result.append(doc.wrap(element));
        }
        if (idsFound < wantedIds.size()) {
            if (xmlAttrPtr attr = xmlHasNsProp(element, X("id"), nullptr)) {
                const XmlStringOwner value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
                for (qsizetype i = 0; value && i < wantedIds.size(); ++i) {
                    if (elementsById[i].isNull() && wantedIds[i] == reinterpret_cast<const char*>(value.get())) {
                        elementsById[i] = doc.wrap(element);
                        ++idsFound;
                    }
                }
            }
        }
    });
    return result;
}

DomNodeList SelectElementsAndIds(const DomDocument& doc, const QList<ElementName>& kinds, IdCache& ids) {
    DomNodeList result;
    const WantedKinds wanted(kinds);
    forEachElement(doc, [&](xmlNodePtr element) {
        if (wanted.matches(element)) {
            result.append(doc.wrap(element));
        }
        collectId(doc, element, ids);
    });
    return result;
}

DomNode ResolveHref(const DomNode& element, const IdCache* idCache) {
    if (element.isNull()) {
        return {};
    }
    const QString href = element.attributeNS(XLinkNamespace, QStringLiteral("href"));
    if (!href.startsWith(u'#')) {
        return {};
    }
    const QString id = href.mid(1);
    if (idCache != nullptr) {
        if (const auto it = idCache->constFind(id); it != idCache->constEnd()) {
            return it.value();
        }
    }
    return FindElementById(element.ownerDocument(), id);
}

THrefIndex BuildHrefIndex(const DomDocument& document) {
    // Raw nodes, walked in place: a large model has millions of elements and tens of millions of attributes, and the
    // user waits for this. Names are compared by hand before anything is called.
    THrefIndex index;
    xmlNodePtr root = document.isNull() ? nullptr : xmlDocGetRootElement(document.raw());
    if (root == nullptr) {
        return index;
    }
    const QByteArray xlink = ns::Xlink.toUtf8();
    const auto isId = [](const xmlChar* name) { return name[0] == 'i' && name[1] == 'd' && name[2] == 0; };
    const auto isHref = [](const xmlChar* name) {
        return name[0] == 'h' && name[1] == 'r' && name[2] == 'e' && name[3] == 'f' && name[4] == 0;
    };
    // The owner at each depth: the number of the nearest element with an id at or above it (-1 for none).
    std::vector<int> owners{-1};
    int counted = 0;
    xmlNodePtr node = root;
    while (node != nullptr) {
        int owner = owners.back();
        xmlAttrPtr href = nullptr;
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
            if (attr->ns == nullptr) {
                if (isId(attr->name)) {
                    owner = counted++;
                }
            } else if (isHref(attr->name) && xmlStrEqual(attr->ns->href, X(xlink.constData()))) {
                href = attr;
            }
        }
        if (href != nullptr && owner >= 0) {
            const XmlStringOwner value(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(href)));
            index.Hrefs.append(QString::fromUtf8(reinterpret_cast<const char*>(value.get())));
            index.Owners.append(owner);
            if (!index.Elements.contains(owner)) {
                // The nearest element with an id: this one or one above it.
                xmlNodePtr element = node;
                while (xmlHasNsProp(element, X("id"), nullptr) == nullptr) {
                    element = element->parent;
                }
                index.Elements.insert(owner, document.wrap(element));
            }
        }
        // Next element in document order: the first child element, else the next sibling element of this node or of
        // the nearest ancestor that has one.
        xmlNodePtr next = node->children;
        while (next != nullptr && next->type != XML_ELEMENT_NODE) {
            next = next->next;
        }
        if (next != nullptr) {
            owners.push_back(owner);
            node = next;
            continue;
        }
        while (node != nullptr) {
            next = node->next;
            while (next != nullptr && next->type != XML_ELEMENT_NODE) {
                next = next->next;
            }
            if (next != nullptr || node == root) {
                break;
            }
            node = node->parent;
            owners.pop_back();
        }
        node = node == root ? nullptr : next;
    }
    return index;
}

QString SelectNodeText(const DomNode& node, const QString& xpath, const QString& defaultText) {
    if (node.isNull()) {
        return defaultText;
    }
    const DomNode found = node.selectSingleNode(xpath);
    return found.isNull() ? defaultText : found.text();
}

QStringList SelectNodeTexts(const DomNode& node, const QString& xpath) {
    QStringList result;
    for (const DomNode& found : node.selectNodes(xpath)) {
        result.append(found.text());
    }
    return result;
}

int CountChildElements(const DomNode& node) {
    int count = 0;
    for (DomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeType() == DomNodeType::Element) {
            ++count;
        }
    }
    return count;
}

bool AreValuesUnique(const DomNode& node, const QString& xpath) {
    const QStringList values = NormalizeForCompare(SelectNodeTexts(node, xpath));
    return DistinctStrings(values).size() == values.size();
}

void RemoveAllChildren(const DomNode& node) {
    if (node.isNull()) {
        return;
    }
    DomNode target = node;
    while (DomNode child = target.firstChild()) {
        target.removeChild(child);
    }
}

bool NodeListContainsText(const DomNodeList& nodes, const QString& text) {
    for (const DomNode& node : nodes) {
        if (node.text() == text) {
            return true;
        }
    }
    return false;
}

namespace {

// The first character of the UTF-8 text that XML 1.0 cannot hold, 0 when there is none. Only three byte patterns
// can start one: a C0 control, a surrogate (lead byte ED, second byte A0 to BF) and U+FFFE or U+FFFF (EF BF BE/BF).
char32_t firstNonXmlCharacter(const xmlChar* text) {
    for (const xmlChar* p = text; p != nullptr && *p != 0; ++p) {
        const xmlChar c = *p;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return c;
        }
        // A byte that is not the last one is followed by at least the terminating zero.
        if (c == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF) {
            return 0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        }
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
            return p[2] == 0xBE ? 0xFFFE : 0xFFFF;
        }
    }
    return 0;
}

} // namespace

DomNode FindNonXmlCharacter(const DomDocument& doc, char32_t& character) {
    character = 0;
    // Only these nodes have their text in `content`; a document type node, say, has other fields there.
    const auto holdsText = [](const xmlNode* node) {
        return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_COMMENT_NODE ||
               node->type == XML_PI_NODE;
    };
    xmlDocPtr raw = doc.raw();
    for (xmlNodePtr node = raw != nullptr ? raw->children : nullptr; node != nullptr; node = nextInDocument(node)) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
                for (xmlNodePtr value = attr->children; value != nullptr; value = value->next) {
                    if (holdsText(value) && (character = firstNonXmlCharacter(value->content)) != 0) {
                        return doc.wrap(reinterpret_cast<xmlNodePtr>(attr));
                    }
                }
            }
        } else if (holdsText(node) && (character = firstNonXmlCharacter(node->content)) != 0) {
            return doc.wrap(node);
        }
    }
    return {};
}

DomNode NextInDocumentOrder(const DomNode& node, const DomNode& root) {
    if (DomNode child = node.firstChild(); !child.isNull()) {
        return child;
    }
    for (DomNode step = node; !step.isNull() && step != root; step = step.parentNode()) {
        if (DomNode sibling = step.nextSibling(); !sibling.isNull()) {
            return sibling;
        }
    }
    return {};
}

QString GetElementLocation(const DomNode& element) {
    QString location;
    const DomNodeList steps = element.selectNodes(QStringLiteral(
        "ancestor-or-self::*[@me:title and not(@me:nodeType = 'wrapper') and not(self::mim:Informatiemodel)]"));
    for (const DomNode& step : steps) {
        location += u'/' + GetEditorAttribute(step, QStringLiteral("title"));
        const QString name = SelectNodeText(step, QStringLiteral("mim:naam"));
        if (!name.isEmpty()) {
            location += u':' + name;
        }
    }
    if (location.isEmpty()) {
        location = QStringLiteral("/Informatiemodel:") +
                   SelectNodeText(element.ownerDocument().documentElement(), QStringLiteral("mim:naam"));
    }
    return location;
}

// ---------------------------------------------------------------------------------------------------------------
// Schema collections

SchemaCollection::SchemaCollection(QString namespaceUri, QString fileName)
    : m_namespace(std::move(namespaceUri)), m_fileName(std::move(fileName)) {
    initializeOnce();
    XmlErrorCapture errors;
    if (!QFileInfo::exists(m_fileName)) {
        throw EXmlLibraryError(QStringLiteral("Schema file %1 not found").arg(m_fileName));
    }
    const QByteArray path = QFile::encodeName(m_fileName);
    XmlSchemaParserOwner parser(xmlSchemaNewParserCtxt(path.constData()));
    XmlSchemaOwner schema(parser ? xmlSchemaParse(parser.get()) : nullptr);
    if (!schema) {
        throw EXmlLibraryError(
            QStringLiteral("Schema %1 cannot be compiled: %2")
                .arg(m_fileName, errors.isEmpty() ? QStringLiteral("unknown error") : errors.text()));
    }
    const QString target = FromXmlChar(schema->targetNamespace);
    if (target != m_namespace) {
        throw EXmlLibraryError(
            QStringLiteral("Schema %1 has target namespace %2 instead of %3").arg(m_fileName, target, m_namespace));
    }
    m_schema = std::move(schema);
}

namespace {

struct ValidationState {
    const DomDocument* document = nullptr;
    QList<SchemaError>* errors = nullptr;
};

void collectSchemaError(void* context, xmlErrorPtr error) {
    auto* state = static_cast<ValidationState*>(context);
    if (error == nullptr || error->level == XML_ERR_WARNING) {
        return;
    }
    SchemaError item;
    item.message = QString::fromUtf8(error->message).trimmed();
    item.line = error->line;
    if (error->node != nullptr) {
        item.node = state->document->wrap(static_cast<xmlNodePtr>(error->node));
    }
    state->errors->append(item);
}

} // namespace

QList<SchemaError> SchemaCollection::validate(const DomDocument& document) const {
    QList<SchemaError> errors;
    if (!m_schema || document.isNull()) {
        return errors;
    }
    XmlErrorCapture capture; // anything not reported through the structured handler stays off stderr
    ValidationState state{&document, &errors};
    XmlSchemaValidOwner context(xmlSchemaNewValidCtxt(m_schema.get()));
    xmlSchemaSetValidStructuredErrors(context.get(), collectSchemaError, &state);
    const int result = xmlSchemaValidateDoc(context.get(), document.raw());
    if (result < 0 && errors.isEmpty()) {
        errors.append(SchemaError{QStringLiteral("The document cannot be validated (internal error)"), 0, {}});
    }
    return errors;
}

namespace {
SchemaCollection& relatiesoortSchemas() {
    static SchemaCollection collection;
    return collection;
}
SchemaCollection& relatierolSchemas() {
    static SchemaCollection collection;
    return collection;
}
} // namespace

void LoadSchemaCollections(const QString& folder) {
    QString base = folder.isEmpty() ? ProgramFolder() + QStringLiteral("xsd/1.2/") : folder;
    if (!base.endsWith(u'/')) {
        base += u'/';
    }
    relatiesoortSchemas() = SchemaCollection(ns::Mim, base + QStringLiteral("MIMFORMAT_Mim_relatiesoort.xsd"));
    relatierolSchemas() = SchemaCollection(ns::Mim, base + QStringLiteral("MIMFORMAT_Mim_relatierol.xsd"));
}

const SchemaCollection& RelatiesoortSchemas() {
    return relatiesoortSchemas();
}
const SchemaCollection& RelatierolSchemas() {
    return relatierolSchemas();
}

} // namespace trevolo

namespace trevolo {

QString MapIdToUuid(QHash<QString, QString>& map, const QString& id) {
    if (IsGuidString(u'{' + id + u'}')) {
        return id;
    }
    auto it = map.constFind(id);
    if (it == map.constEnd()) {
        it = map.insert(id, NewUuidString());
    }
    return it.value();
}

void RemoveNamespaceNodes(const DomDocument& doc, const QString& namespaceUri) {
    const QByteArray uri = namespaceUri.toUtf8();
    QList<DomNode> elements;
    QList<std::pair<DomNode, QString>> attributes;
    forEachElement(doc, [&](xmlNodePtr node) {
        if (inNamespace(node, uri)) {
            elements.append(doc.wrap(node));
            return;
        }
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            if (inNamespace(reinterpret_cast<xmlNodePtr>(attribute), uri)) {
                attributes.append({doc.wrap(node), FromXmlChar(attribute->name)});
            }
        }
    });
    // Through the handles, so that what goes stays alive for any handle that still points at it.
    for (auto& [element, name] : attributes) {
        element.removeAttributeNS(namespaceUri, name);
    }
    for (const DomNode& element : elements) {
        // An element below one that already went goes with it.
        if (DomNode parent = element.parentNode(); !parent.isNull() && parent.nodeType() == DomNodeType::Element) {
            parent.removeChild(element);
        }
    }
}

void NormalizeIds(const DomDocument& doc) {
    const QByteArray editorNamespace = EditorNamespace.toUtf8();
    const QByteArray mimNamespace = ns::Mim.toUtf8();
    const QByteArray xlinkNamespace = XLinkNamespace.toUtf8();
    // One map for the run: an element and every reference to it get the same UUID.
    QHash<QString, QString> map;
    forEachElement(doc, [&](xmlNodePtr node) {
        const XmlStringOwner hasIdAttr(xmlGetNsProp(node, X("hasIdAttr"), X(editorNamespace.constData())));
        if (hasIdAttr && xmlStrEqual(hasIdAttr.get(), X("true"))) {
            DomNode element = doc.wrap(node);
            const QString id = GetAttributeText(element, QStringLiteral("id"));
            element.setAttribute(QStringLiteral("id"), id.isEmpty() ? NewUuidString() : MapIdToUuid(map, id));
        }
    });
    forEachElement(doc, [&](xmlNodePtr node) {
        if (!xmlStrEqual(node->name, X("identificatie")) || !inNamespace(node, mimNamespace)) {
            return;
        }
        DomNode identificatie = doc.wrap(node);
        const QString text = identificatie.text();
        if (!text.isEmpty() && IsValidUri(text)) {
            return;
        }
        const QString parentId = GetAttributeText(identificatie.parentNode(), QStringLiteral("id"));
        // An element without id (a constraint) gets an identification of its own; mapping the empty id would give
        // all of them one and the same URN.
        const QString uuid = parentId.isEmpty() ? NewUuidString() : MapIdToUuid(map, parentId);
        identificatie.setText(QStringLiteral("urn:uuid:") + uuid);
    });
    forEachElement(doc, [&](xmlNodePtr node) {
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
            if (!xmlStrEqual(attr->name, X("href")) ||
                !inNamespace(reinterpret_cast<xmlNodePtr>(attr), xlinkNamespace)) {
                continue;
            }
            DomNode href = doc.wrap(reinterpret_cast<xmlNodePtr>(attr));
            const QString text = href.text();
            if (text.startsWith(u'#')) {
                href.setText(u'#' + MapIdToUuid(map, text.mid(1)));
            }
        }
    });
}

} // namespace trevolo
