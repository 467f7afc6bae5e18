#pragma once

// The program's only layer over libxml2 and libxslt: documents with one set of settings, loading, the XPath helpers
// the tree, the editors, validation and the views read the model with, XSLT 1.0 templates with text and node
// parameters, the location path of a model element, and the two schema collections.

#include "XmlDom.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <variant>

struct _xsltStylesheet;
struct _xmlSchema;

namespace trevolo {

// A new, empty document. Every document of the program is made here; XPath on it knows the six prefixes.
DomDocument CreateDomDocument();

// Whitespace policy for every loaded document: text nodes that hold only white space are dropped (except below
// xml:space="preserve" and inside XHTML, where a blank between inline elements is content), so the same file always
// gives the same document text.
DomDocument LoadDocumentFromFile(const QString& fileName);
// The bytes of a file that was read already (fileName names it in messages and is its base URI), so that a document
// is parsed from exactly what was read and checked, without opening the path again.
DomDocument LoadDocumentFromBytes(const QByteArray& bytes, const QString& fileName);
DomDocument LoadDocumentFromString(const QString& xml);
DomDocument LoadDocumentFromResource(const QString& name);

// A compiled XSLT 1.0 stylesheet; compiled once, run any number of times.
class XslTemplate {
public:
    XslTemplate() = default;
    bool isNull() const { return !m_style; }
    _xsltStylesheet* raw() const { return m_style.get(); }

private:
    friend XslTemplate LoadXslTemplateFromString(const QString& xsl, const QString& baseUri);
    std::shared_ptr<_xsltStylesheet> m_style;
};

XslTemplate LoadXslTemplateFromResource(const QString& name);
XslTemplate LoadXslTemplateFromString(const QString& xsl, const QString& baseUri = QString());

// A stylesheet parameter: a text, or a node (of any document) that the stylesheet sees as a node-set.
using XslParameter = std::variant<QString, DomNode>;
using XslParameters = QMap<QString, XslParameter>;

// Runs the template on the input (a document or a node) and makes the output document hold the result.
void ApplyXslTemplate(const XslTemplate& xslTemplate, const DomNode& input, DomDocument& output,
                      const XslParameters* parameters = nullptr);
QString ApplyXslTemplateToString(const XslTemplate& xslTemplate, const DomNode& input);

QString GetEditorAttribute(const DomNode& node, const QString& localName);
QString GetAttributeText(const DomNode& element, const QString& name, const QString& namespaceUri = QString());

// id (without "#") -> element, owned and filled by the caller.
using IdCache = QHash<QString, DomNode>;
// The element that the element's xlink:href ("#" + id) points to, or a null node.
DomNode ResolveHref(const DomNode& element, const IdCache* idCache = nullptr);
// The element of the document whose id attribute is the given id; the id is compared, never put into an
// expression.
DomNode FindElementById(const DomDocument& document, const QString& id);
// Adds every id of the element and the elements below it, with its element, to the cache; an id the cache holds
// already keeps its element. One walk over the raw tree: a large model has millions of attributes.
void CollectIds(const DomNode& top, IdCache& ids);
// (namespace URI, local name) of an element kind.
using ElementName = std::pair<QString, QString>;
// The elements below the node (the node itself excluded) of one of the given kinds, in document order: what
// "//a:x|//b:y" selects from the document node, in one walk instead of one walk per step.
DomNodeList SelectDescendantElements(const DomNode& node, const QList<ElementName>& kinds);
// The same, and in the same walk, for each of the ids the first element below the node whose id attribute holds
// it (a null node when none does): the candidates of a list and the elements its current references point at, for
// the price of one walk over a large model.
DomNodeList SelectDescendantElements(const DomNode& node, const QList<ElementName>& kinds, const QStringList& ids,
                                     DomNodeList& elementsById);

// What SelectDescendantElements gives from the document node, and every id of the document as CollectIds adds it,
// in one walk: the answers a large model is asked for most, for the price of a single pass over its nodes.
DomNodeList SelectElementsAndIds(const DomDocument& doc, const QList<ElementName>& kinds, IdCache& ids);

// Every xlink:href of a document with the nearest element at or above it that has an id, made in one walk over the
// tree. Hrefs and Owners are plain texts and numbers that another thread may search; the elements stay here.
struct THrefIndex {
    QStringList Hrefs;            // the attribute values, in document order
    QList<int> Owners;            // per href, the number of its element: elements with an id counted in document order
    QHash<int, DomNode> Elements; // the elements that own an href, by number
};
THrefIndex BuildHrefIndex(const DomDocument& document);

QString SelectNodeText(const DomNode& node, const QString& xpath, const QString& defaultText = QString());
QStringList SelectNodeTexts(const DomNode& node, const QString& xpath);
int CountChildElements(const DomNode& node);
bool AreValuesUnique(const DomNode& node, const QString& xpath);
void RemoveAllChildren(const DomNode& node);
bool NodeListContainsText(const DomNodeList& nodes, const QString& text);
// The node after `node` in document order within the subtree of `root`: its first child, else the next sibling of
// it or of its nearest ancestor below root; null after the subtree's last node.
DomNode NextInDocumentOrder(const DomNode& node, const DomNode& root);

// The first node in document order (a text, comment or processing instruction, or an attribute) whose value holds a
// character that XML 1.0 cannot hold, with that character; a null node when there is none. A file holding one is no
// XML, so no parser reads what is written from the document then. One walk over the raw tree that reads each text once.
DomNode FindNonXmlCharacter(const DomDocument& doc, char32_t& character);

// "/Domein:Kern/Objecttype:Adres/Attribuutsoort:postcode"
QString GetElementLocation(const DomNode& element);

// Gives every element that must have an id a UUID, keeps every "#" reference pointing at the same element and fills
// missing or unusable mim:identificatie values with "urn:uuid:" and the element's id.
void NormalizeIds(const DomDocument& doc);
// Removes every attribute and element of the namespace from the document (an element with all it holds).
void RemoveNamespaceNodes(const DomDocument& doc, const QString& namespaceUri);
// The id itself when it is in GUID form; else the UUID the map holds for it; else a new UUID, which the map then holds.
QString MapIdToUuid(QHash<QString, QString>& map, const QString& id);

// ---------------------------------------------------------------------------------------------------------------
// Schema collections

struct SchemaError {
    QString message;
    int line = 0;
    DomNode node; // the node the validator complained about, when it named one
};

class SchemaCollection {
public:
    SchemaCollection() = default;
    SchemaCollection(QString namespaceUri, QString fileName);
    bool isNull() const { return !m_schema; }
    const QString& namespaceUri() const { return m_namespace; }
    const QString& fileName() const { return m_fileName; }
    // Every error of validating the document against the schema; empty when it is valid.
    QList<SchemaError> validate(const DomDocument& document) const;

private:
    QString m_namespace;
    QString m_fileName;
    std::shared_ptr<_xmlSchema> m_schema;
};

// Compiles the two schemas from the folder (by default xsd/1.2/ in the program folder). Raises EXmlLibraryError with
// the library's message when a file is missing or invalid.
void LoadSchemaCollections(const QString& folder = QString());
const SchemaCollection& RelatiesoortSchemas();
const SchemaCollection& RelatierolSchemas();

} // namespace trevolo
