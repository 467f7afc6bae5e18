#pragma once

// A small handle layer over libxml2.
//
// libxml2 nodes are not reference counted: a node that is unlinked and freed while someone still points at it is the
// classic crash of this design. So a DomDocument owns its xmlDoc together with every node removed from it, and every
// DomNode keeps its document alive. A removed node stays valid (and can be inserted again) until the last handle to
// its document is gone. No code outside this unit frees a node.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace trevolo {

class DomNode;
class DomDocument;

namespace detail {
struct DocData;
}

using DomNodeList = QList<DomNode>;

// Node types as the DOM numbers them (and libxml2 too, for the ones we use).
enum class DomNodeType {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    Other = 0,
};

class DomNode {
public:
    DomNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const DomNode& other) const { return m_node == other.m_node; }
    bool operator!=(const DomNode& other) const { return m_node != other.m_node; }

    DomNodeType nodeType() const;
    bool isElement() const { return nodeType() == DomNodeType::Element; }
    QString nodeName() const;     // qualified name as written ("mim:naam", "#text", "#comment")
    QString localName() const;    // name without prefix
    QString namespaceUri() const; // empty when none
    QString prefix() const;

    DomDocument ownerDocument() const;
    DomNode parentNode() const;
    DomNode firstChild() const;
    DomNode lastChild() const;
    DomNode nextSibling() const;
    DomNode previousSibling() const;
    DomNodeList childNodes() const;
    DomNodeList childElements() const;
    bool hasChildNodes() const;
    // True when this node is other or one of its ancestors.
    bool isSameOrDescendantOf(const DomNode& other) const;

    // Text content: for an element the concatenated text of its descendants, for other nodes their value.
    QString text() const;
    // Replaces the children of an element (or the value of another node) by one text node.
    void setText(const QString& value);

    // Attributes (elements only; the getters give empty text on other nodes).
    QString attribute(const QString& name) const;
    QString attributeNS(const QString& namespaceUri, const QString& localName) const;
    bool hasAttribute(const QString& name) const;
    bool hasAttributeNS(const QString& namespaceUri, const QString& localName) const;
    DomNode attributeNode(const QString& name) const;
    DomNode attributeNodeNS(const QString& namespaceUri, const QString& localName) const;
    void setAttribute(const QString& name, const QString& value);
    void setAttributeNS(const QString& namespaceUri, const QString& qualifiedName, const QString& value);
    void removeAttribute(const QString& name);
    void removeAttributeNS(const QString& namespaceUri, const QString& localName);
    DomNodeList attributes() const;

    // Tree changes. A removed node goes to its document's pool and stays valid; inserting a node of another
    // document is refused (import it first).
    DomNode appendChild(const DomNode& child);
    DomNode insertBefore(const DomNode& child, const DomNode& reference);
    DomNode removeChild(const DomNode& child);
    DomNode replaceChild(const DomNode& newChild, const DomNode& oldChild);
    DomNode cloneNode(bool deep) const;

    // XPath 1.0 with the program's six prefixes (mim, mim-ref, mim-ext, xhtml, xlink, me) predeclared.
    DomNodeList selectNodes(const QString& xpath) const;
    DomNode selectSingleNode(const QString& xpath) const;

    // Serialisation of this node and its descendants, unindented.
    QString xml() const;

    _xmlNode* raw() const { return m_node; }

private:
    friend class DomDocument;
    friend struct detail::DocData;
    DomNode(std::shared_ptr<detail::DocData> doc, _xmlNode* node) : m_doc(std::move(doc)), m_node(node) {}

    std::shared_ptr<detail::DocData> m_doc;
    _xmlNode* m_node = nullptr;
};

class DomDocument {
public:
    DomDocument() = default; // a null document; CreateDomDocument makes a real one

    bool isNull() const { return m_data == nullptr; }
    explicit operator bool() const { return m_data != nullptr; }
    bool operator==(const DomDocument& other) const { return m_data == other.m_data; }

    DomNode asNode() const;
    DomNode documentElement() const;
    DomNodeList selectNodes(const QString& xpath) const { return asNode().selectNodes(xpath); }
    DomNode selectSingleNode(const QString& xpath) const { return asNode().selectSingleNode(xpath); }

    DomNode createElement(const QString& name);
    DomNode createElementNS(const QString& namespaceUri, const QString& qualifiedName);
    DomNode createTextNode(const QString& text);
    DomNode createComment(const QString& text);
    // A deep or shallow copy of a node of any document, owned by this one and not yet in its tree.
    DomNode importNode(const DomNode& node, bool deep);

    // Makes the document hold the given node as its only content (the previous content goes to the pool).
    void setDocumentElement(const DomNode& element);
    // Takes over the content of another libxml2 document; the caller gives up the pointer.
    void adopt(_xmlDoc* doc);

    // The whole document serialised without XML declaration, unindented: the text that the unsaved-changes test
    // and the Java side work on.
    QString xml() const;
    // The same text as UTF-8, handed to `sink` piece by piece while it is written, so that hashing or writing it
    // never holds the whole text of a large model in memory.
    void writeXml(const std::function<void(const char* data, int size)>& sink) const;
    QString url() const;

    _xmlDoc* raw() const;
    DomNode wrap(_xmlNode* node) const;

private:
    friend class DomNode;
    friend DomDocument CreateDomDocument();
    explicit DomDocument(std::shared_ptr<detail::DocData> data) : m_data(std::move(data)) {}
    std::shared_ptr<detail::DocData> m_data;
};

// Predicates and helpers that work on raw libxml2 strings.
QString FromXmlChar(const unsigned char* text);

} // namespace trevolo
