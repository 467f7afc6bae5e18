/*
 * Gives libxml2 trees a DOM-style interface of handles: a DomNode pairs a raw libxml2 node with
 * the shared DocData of its document, and a DomDocument holds that DocData itself, so every handle
 * keeps the whole document alive. Nodes are never freed when they leave the tree: removing,
 * replacing, creating, cloning and importing put them in the document's pool, and the document
 * frees them at the end only if they are still detached then. Insertion links nodes by hand so
 * libxml2 never merges or frees a node a handle may point to. A node must belong to the document
 * it is inserted into, so nodes of another document go through importNode first.
 */
#include "XmlDom.h"

#include "Constants.h"
#include "XmlErrors.h"
#include "XmlOwners.h"

#include <libxml/xpathInternals.h>

#include <unordered_set>
#include <vector>

namespace trevolo {

namespace detail {

// The state shared by one document and all its handles. It is destroyed with the last DomDocument
// or DomNode that holds it, which is when every pooled node, retired tree and the current tree are
// freed.
struct DocData {
    // The current tree. adopt() replaces it and moves the old one to retired.
    xmlDocPtr doc = nullptr;
    // Nodes that were removed from the tree or created and not (yet) inserted. They are freed with the document,
    // and only when they are still detached then: a node that went back into the tree is freed with the tree.
    std::unordered_set<xmlNodePtr> pool;
    // Earlier contents replaced by adopt(); handles may still point into them.
    std::vector<xmlDocPtr> retired;

    ~DocData() {
        // A pooled node may lie inside another pooled subtree: decide for all of them before freeing any, since
        // freeing a subtree frees the pooled nodes inside it.
        std::vector<xmlNodePtr> detached;
        for (xmlNodePtr node : pool) {
            // A pooled node with a parent was put back into a tree, or lies inside another pooled
            // subtree, and is freed with that parent.
            if (node->parent == nullptr) {
                detached.push_back(node);
            }
        }
        for (xmlNodePtr node : detached) {
            xmlFreeNode(node);
        }
        for (xmlDocPtr old : retired) {
            xmlFreeDoc(old);
        }
        xmlFreeDoc(doc);
    }
};

} // namespace detail

using detail::DocData;

namespace {

// The option of xmlDOMWrapReconcileNamespaces that removes declarations already in scope; libxml2 keeps its
// name private.
constexpr int RemoveRedundantNamespaces = 1;

// Views the bytes as libxml2's xmlChar. The QByteArray must outlive the call that uses the
// pointer.
const xmlChar* X(const QByteArray& bytes) {
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

// For strings that libxml2 allocates for the caller: the owner frees the text once the QString
// copy has been made.
QString takeXmlString(xmlChar* text) {
    const XmlStringOwner owner(text);
    return FromXmlChar(text);
}

// Splits at the first colon, so "mim:Naam" gives "mim" and "Naam". A name without a colon gives an
// empty prefix and the whole name as local part.
void splitQName(const QString& qualifiedName, QString& prefix, QString& local) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    if (colon < 0) {
        prefix.clear();
        local = qualifiedName;
    } else {
        prefix = qualifiedName.left(colon);
        local = qualifiedName.mid(colon + 1);
    }
}

// The name as written in the document: prefix:local when the namespace has a prefix, else the
// local name alone. An element in a default namespace and one in no namespace therefore give the
// same name.
QString qualifiedName(const xmlNs* ns, const xmlChar* name) {
    QString local = FromXmlChar(name);
    if (ns != nullptr && ns->prefix != nullptr) {
        return FromXmlChar(ns->prefix) + u':' + local;
    }
    return local;
}

// Matches the qualified name as written, so an attribute is found only under the very prefix the
// document uses. Non-elements and null have no attributes here.
xmlAttrPtr findAttr(xmlNodePtr node, const QString& name) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
        if (qualifiedName(attr->ns, attr->name) == name) {
            return attr;
        }
    }
    return nullptr;
}

// Matches on namespace URI and local name, whatever the prefix. An empty URI looks for an
// attribute in no namespace.
xmlAttrPtr findAttrNS(xmlNodePtr node, const QString& namespaceUri, const QString& localName) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    const QByteArray local = localName.toUtf8();
    if (namespaceUri.isEmpty()) {
        return xmlHasNsProp(node, X(local), nullptr);
    }
    const QByteArray uri = namespaceUri.toUtf8();
    return xmlHasNsProp(node, X(local), X(uri));
}

// The namespace to give a new element or attribute: a declaration in scope (of the given element, or of the
// document element for a node that is not yet in the tree) with the same prefix, else any with the same URI,
// else a new declaration on the element itself.
xmlNsPtr findOrDeclareNs(xmlNodePtr element, xmlNodePtr scope, const QString& namespaceUri, const QString& prefix) {
    // No namespace: the caller leaves the node unqualified.
    if (namespaceUri.isEmpty()) {
        return nullptr;
    }
    const QByteArray uri = namespaceUri.toUtf8();
    const QByteArray pre = prefix.toUtf8();
    if (scope != nullptr) {
        // An empty prefix asks for the default namespace in scope.
        xmlNsPtr samePrefix = xmlSearchNs(scope->doc, scope, prefix.isEmpty() ? nullptr : X(pre));
        if (samePrefix != nullptr && xmlStrEqual(samePrefix->href, X(uri))) {
            return samePrefix;
        }
        // For a prefixed name, a declaration of the same URI under another prefix is reused, but
        // not a default one, since an attribute without a prefix is in no namespace.
        if (!prefix.isEmpty()) {
            if (xmlNsPtr sameUri = xmlSearchNsByHref(scope->doc, scope, X(uri));
                sameUri != nullptr && sameUri->prefix) {
                return sameUri;
            }
        }
    }
    // When nothing in scope fits, the declaration goes on the element itself and so travels with
    // it when it is inserted.
    return xmlNewNs(element, X(uri), prefix.isEmpty() ? nullptr : X(pre));
}

// Only elements, documents and fragments take children; insertBefore refuses any other parent.
bool canHaveChildren(xmlNodePtr node) {
    return node != nullptr &&
           (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE);
}

// Links a detached node into a parent before a reference child (at the end when none). Done by hand because
// xmlAddChild and friends merge adjacent text nodes and free the inserted one, which would leave a handle dangling.
void linkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr reference) {
    // The child must already be detached: its old prev and next links are overwritten without
    // unlinking it from anywhere.
    child->parent = parent;
    if (reference == nullptr) {
        child->prev = parent->last;
        child->next = nullptr;
        if (parent->last != nullptr) {
            parent->last->next = child;
        } else {
            parent->children = child;
        }
        parent->last = child;
    } else {
        // Before the reference: children A and R with R as reference become A, child, R; with R
        // first, the child becomes the parent's first child.
        child->next = reference;
        child->prev = reference->prev;
        if (reference->prev != nullptr) {
            reference->prev->next = child;
        } else {
            parent->children = child;
        }
        reference->prev = child;
    }
}

} // namespace

// libxml2 strings are UTF-8. A null pointer, such as an absent name or content, gives an empty
// string.
QString FromXmlChar(const unsigned char* text) {
    if (text == nullptr) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// ---------------------------------------------------------------------------------------------------------------
// DomNode

DomNodeType DomNode::nodeType() const {
    // A null handle and every libxml2 type without a case here, such as fragments, DTDs and
    // namespace declarations, report Other.
    if (m_node == nullptr) {
        return DomNodeType::Other;
    }
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return DomNodeType::Element;
    case XML_ATTRIBUTE_NODE:
        return DomNodeType::Attribute;
    case XML_TEXT_NODE:
        return DomNodeType::Text;
    case XML_CDATA_SECTION_NODE:
        return DomNodeType::CData;
    case XML_PI_NODE:
        return DomNodeType::ProcessingInstruction;
    case XML_COMMENT_NODE:
        return DomNodeType::Comment;
    case XML_DOCUMENT_NODE:
        return DomNodeType::Document;
    default:
        return DomNodeType::Other;
    }
}

// DOM-style names: qualified names for elements and attributes, a fixed #name for text, CDATA,
// comments and the document, and libxml2's own name for the rest, such as a processing
// instruction's target.
QString DomNode::nodeName() const {
    if (m_node == nullptr) {
        return {};
    }
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return qualifiedName(m_node->ns, m_node->name);
    case XML_ATTRIBUTE_NODE:
        return qualifiedName(reinterpret_cast<xmlAttrPtr>(m_node)->ns, m_node->name);
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
        return QStringLiteral("#document");
    default:
        return FromXmlChar(m_node->name);
    }
}

// Only elements and attributes have a local name, namespace and prefix; every other kind and a
// null handle give an empty string.
QString DomNode::localName() const {
    if (m_node == nullptr || (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_ATTRIBUTE_NODE)) {
        return {};
    }
    return FromXmlChar(m_node->name);
}

// Also empty for an element or attribute in no namespace.
QString DomNode::namespaceUri() const {
    if (m_node == nullptr || (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_ATTRIBUTE_NODE)) {
        return {};
    }
    return m_node->ns != nullptr ? FromXmlChar(m_node->ns->href) : QString();
}

QString DomNode::prefix() const {
    if (m_node == nullptr || (m_node->type != XML_ELEMENT_NODE && m_node->type != XML_ATTRIBUTE_NODE)) {
        return {};
    }
    return m_node->ns != nullptr ? FromXmlChar(m_node->ns->prefix) : QString();
}

// Shares the handle's document data, so this is the node's own document even while the node is
// detached.
DomDocument DomNode::ownerDocument() const {
    return DomDocument(m_doc);
}

// For an attribute this is its element, as libxml2 links it, and for the document element it is
// the document node.
DomNode DomNode::parentNode() const {
    if (m_node == nullptr || m_node->parent == nullptr) {
        return {};
    }
    return DomNode(m_doc, m_node->parent);
}

// Attributes are excluded: libxml2 holds their value as text children, which thus stay out of
// reach of handles (setText relies on this).
DomNode DomNode::firstChild() const {
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE || m_node->children == nullptr) {
        return {};
    }
    return DomNode(m_doc, m_node->children);
}

DomNode DomNode::lastChild() const {
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE || m_node->last == nullptr) {
        return {};
    }
    return DomNode(m_doc, m_node->last);
}

// An attribute's siblings in libxml2 are the other attributes; those are reached through
// attributes() instead.
DomNode DomNode::nextSibling() const {
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE || m_node->next == nullptr) {
        return {};
    }
    return DomNode(m_doc, m_node->next);
}

DomNode DomNode::previousSibling() const {
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE || m_node->prev == nullptr) {
        return {};
    }
    return DomNode(m_doc, m_node->prev);
}

// A snapshot of handles taken at the call; later changes to the tree do not alter the list.
DomNodeList DomNode::childNodes() const {
    DomNodeList result;
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE) {
        return result;
    }
    for (xmlNodePtr child = m_node->children; child != nullptr; child = child->next) {
        result.append(DomNode(m_doc, child));
    }
    return result;
}

// Elements only, in document order; text, comments and processing instructions between them are
// skipped.
DomNodeList DomNode::childElements() const {
    DomNodeList result;
    if (m_node == nullptr || m_node->type == XML_ATTRIBUTE_NODE) {
        return result;
    }
    for (xmlNodePtr child = m_node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            result.append(DomNode(m_doc, child));
        }
    }
    return result;
}

bool DomNode::hasChildNodes() const {
    return m_node != nullptr && m_node->type != XML_ATTRIBUTE_NODE && m_node->children != nullptr;
}

// Walks up through parents. Since an attribute's parent is its element, an attribute counts as a
// descendant of its element.
bool DomNode::isSameOrDescendantOf(const DomNode& other) const {
    if (m_node == nullptr || other.m_node == nullptr) {
        return false;
    }
    for (xmlNodePtr n = m_node; n != nullptr; n = n->parent) {
        if (n == other.m_node) {
            return true;
        }
    }
    return false;
}

// The concatenated text of all descendants as xmlNodeGetContent gives it. For the document node it
// is the document element's text, empty when there is none.
QString DomNode::text() const {
    if (m_node == nullptr) {
        return {};
    }
    if (m_node->type == XML_DOCUMENT_NODE) {
        return ownerDocument().documentElement().text();
    }
    return takeXmlString(xmlNodeGetContent(m_node));
}

void DomNode::setText(const QString& value) {
    if (m_node == nullptr) {
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    if (m_node->type == XML_ELEMENT_NODE) {
        // Each child goes through removeChild so it is pooled rather than freed, as handles to it
        // may still be in use.
        while (m_node->children != nullptr) {
            removeChild(DomNode(m_doc, m_node->children));
        }
        // An empty value leaves the element without children, not with an empty text node.
        if (!value.isEmpty()) {
            // Linked by hand, not with xmlAddChild, so it is never merged into a neighbouring text
            // node.
            xmlNodePtr textNode = xmlNewDocTextLen(m_node->doc, X(utf8), utf8.size());
            linkChild(m_node, textNode, nullptr);
        }
        return;
    }
    // Attribute children and character data are not reachable through handles, so libxml2 may replace them.
    xmlNodeSetContentLen(m_node, X(utf8), utf8.size());
}

// Empty both for a missing attribute and for an empty value; hasAttribute tells the two apart.
QString DomNode::attribute(const QString& name) const {
    xmlAttrPtr attr = findAttr(m_node, name);
    return attr != nullptr ? takeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr))) : QString();
}

QString DomNode::attributeNS(const QString& namespaceUri, const QString& localName) const {
    xmlAttrPtr attr = findAttrNS(m_node, namespaceUri, localName);
    return attr != nullptr ? takeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr))) : QString();
}

bool DomNode::hasAttribute(const QString& name) const {
    return findAttr(m_node, name) != nullptr;
}

bool DomNode::hasAttributeNS(const QString& namespaceUri, const QString& localName) const {
    return findAttrNS(m_node, namespaceUri, localName) != nullptr;
}

DomNode DomNode::attributeNode(const QString& name) const {
    xmlAttrPtr attr = findAttr(m_node, name);
    return attr != nullptr ? DomNode(m_doc, reinterpret_cast<xmlNodePtr>(attr)) : DomNode();
}

DomNode DomNode::attributeNodeNS(const QString& namespaceUri, const QString& localName) const {
    xmlAttrPtr attr = findAttrNS(m_node, namespaceUri, localName);
    return attr != nullptr ? DomNode(m_doc, reinterpret_cast<xmlNodePtr>(attr)) : DomNode();
}

void DomNode::setAttribute(const QString& name, const QString& value) {
    if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE) {
        throw EXmlLibraryError(QStringLiteral("setAttribute: not an element"));
    }
    const QByteArray v = value.toUtf8();
    // An existing attribute of this qualified name keeps its namespace; only its value changes.
    if (xmlAttrPtr attr = findAttr(m_node, name)) {
        xmlNodeSetContentLen(reinterpret_cast<xmlNodePtr>(attr), X(v), v.size());
        return;
    }
    QString pre, local;
    splitQName(name, pre, local);
    const QByteArray l = local.toUtf8();
    // A prefix declared in scope puts the new attribute in that namespace. An undeclared prefix
    // falls through, and the whole name, colon included, becomes a plain attribute name.
    if (!pre.isEmpty()) {
        const QByteArray p = pre.toUtf8();
        if (xmlNsPtr ns = xmlSearchNs(m_node->doc, m_node, X(p))) {
            xmlNewNsProp(m_node, ns, X(l), X(v));
            return;
        }
    }
    const QByteArray n = name.toUtf8();
    xmlNewProp(m_node, X(n), X(v));
}

void DomNode::setAttributeNS(const QString& namespaceUri, const QString& qualifiedName, const QString& value) {
    if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE) {
        throw EXmlLibraryError(QStringLiteral("setAttributeNS: not an element"));
    }
    QString pre, local;
    splitQName(qualifiedName, pre, local);
    const QByteArray v = value.toUtf8();
    // Found by URI and local name, so an existing attribute keeps its own prefix even when
    // qualifiedName carries another.
    if (xmlAttrPtr attr = findAttrNS(m_node, namespaceUri, local)) {
        xmlNodeSetContentLen(reinterpret_cast<xmlNodePtr>(attr), X(v), v.size());
        return;
    }
    const QByteArray l = local.toUtf8();
    // Reuses a declaration in scope of this element or declares one on it.
    xmlNsPtr ns = findOrDeclareNs(m_node, m_node, namespaceUri, pre);
    xmlNewNsProp(m_node, ns, X(l), X(v));
}

void DomNode::removeAttribute(const QString& name) {
    // Unlinked, not freed: the attribute goes to the pool, so handles to it stay valid until the
    // document goes.
    if (xmlAttrPtr attr = findAttr(m_node, name)) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attr));
        m_doc->pool.insert(reinterpret_cast<xmlNodePtr>(attr));
    }
}

void DomNode::removeAttributeNS(const QString& namespaceUri, const QString& localName) {
    if (xmlAttrPtr attr = findAttrNS(m_node, namespaceUri, localName)) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attr));
        m_doc->pool.insert(reinterpret_cast<xmlNodePtr>(attr));
    }
}

// A snapshot of the element's attributes in their libxml2 order; namespace declarations are not
// among them.
DomNodeList DomNode::attributes() const {
    DomNodeList result;
    if (m_node == nullptr || m_node->type != XML_ELEMENT_NODE) {
        return result;
    }
    for (xmlAttrPtr attr = m_node->properties; attr != nullptr; attr = attr->next) {
        result.append(DomNode(m_doc, reinterpret_cast<xmlNodePtr>(attr)));
    }
    return result;
}

DomNode DomNode::appendChild(const DomNode& child) {
    return insertBefore(child, DomNode());
}

DomNode DomNode::insertBefore(const DomNode& child, const DomNode& reference) {
    if (m_node == nullptr || child.m_node == nullptr) {
        throw EXmlLibraryError(QStringLiteral("insertBefore: null node"));
    }
    if (!canHaveChildren(m_node) || child.m_node->type == XML_ATTRIBUTE_NODE ||
        child.m_node->type == XML_DOCUMENT_NODE) {
        throw EXmlLibraryError(QStringLiteral("insertBefore: this node cannot be inserted here"));
    }
    // Both the handle's document data and the libxml2 document must match. A node of another
    // document, or of a tree retired by adopt, fails here and needs importNode first.
    if (child.m_doc != m_doc || child.m_node->doc != m_node->doc) {
        throw EXmlLibraryError(QStringLiteral("insertBefore: the node belongs to another document"));
    }
    // Inserting a node into its own subtree would make a cycle; this also refuses inserting a node
    // into itself.
    if (isSameOrDescendantOf(child)) {
        throw EXmlLibraryError(QStringLiteral("insertBefore: a node cannot be inserted into itself"));
    }
    if (reference.m_node != nullptr && reference.m_node->parent != m_node) {
        throw EXmlLibraryError(QStringLiteral("insertBefore: the reference node is not a child of this node"));
    }
    // Inserting a node before itself leaves it where it is.
    if (child.m_node == reference.m_node) {
        return child;
    }
    // A node that already sits in a tree is moved, so it is unlinked here first because linkChild
    // expects a detached node. A pool entry it may have stays, and the destructor skips it while
    // it has a parent.
    if (child.m_node->parent != nullptr) {
        xmlUnlinkNode(child.m_node);
    }
    linkChild(m_node, child.m_node, reference.m_node);
    if (child.m_node->type == XML_ELEMENT_NODE && m_node->type == XML_ELEMENT_NODE) {
        // Drop declarations that the new place already has in scope, so that copies pasted into the model don't
        // carry their own xmlns attributes into the saved file.
        xmlDOMWrapReconcileNamespaces(nullptr, child.m_node, RemoveRedundantNamespaces);
    }
    return child;
}

DomNode DomNode::removeChild(const DomNode& child) {
    if (m_node == nullptr || child.m_node == nullptr || child.m_node->parent != m_node ||
        child.m_node->type == XML_ATTRIBUTE_NODE) {
        throw EXmlLibraryError(QStringLiteral("removeChild: the node is not a child of this node"));
    }
    xmlUnlinkNode(child.m_node);
    // Pooled so that the document frees it at the end unless it is inserted again; the returned
    // handle stays valid. Inserting an already pooled node again changes nothing in the set.
    m_doc->pool.insert(child.m_node);
    return child;
}

DomNode DomNode::replaceChild(const DomNode& newChild, const DomNode& oldChild) {
    // Checked before anything changes, so a failure leaves the tree as it was.
    if (oldChild.m_node == nullptr || oldChild.m_node->parent != m_node) {
        throw EXmlLibraryError(QStringLiteral("replaceChild: the node is not a child of this node"));
    }
    if (newChild.m_node == oldChild.m_node) {
        return oldChild;
    }
    // Insert first, then remove: insertBefore needs oldChild still in place as its reference, and
    // its own checks run before the tree changes.
    insertBefore(newChild, oldChild);
    return removeChild(oldChild);
}

DomNode DomNode::cloneNode(bool deep) const {
    if (m_node == nullptr) {
        return {};
    }
    xmlNodePtr copy = nullptr;
    if (m_node->type == XML_ATTRIBUTE_NODE) {
        // The copy of an attribute has no element; it is pooled like every other detached node.
        copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(m_node)));
    } else if (m_node->type == XML_DOCUMENT_NODE) {
        // A document node cannot be copied into its own document; importNode on a new document
        // copies its document element instead.
        throw EXmlLibraryError(QStringLiteral("cloneNode: use importNode on a new document"));
    } else {
        // The third argument of xmlDocCopyNode: 1 copies the whole subtree, 2 copies the node with
        // its attributes and namespaces but without children.
        copy = xmlDocCopyNode(m_node, m_node->doc, deep ? 1 : 2);
    }
    if (copy == nullptr) {
        throw EXmlLibraryError(QStringLiteral("cloneNode: out of memory"));
    }
    m_doc->pool.insert(copy);
    return DomNode(m_doc, copy);
}

namespace {

// Every prefix of NamespacesByPrefix can be used in an expression, whether or not the document
// declares it.
void registerPrefixes(xmlXPathContextPtr context) {
    for (const auto& [prefix, uri] : NamespacesByPrefix().asKeyValueRange()) {
        const QByteArray p = prefix.toUtf8();
        const QByteArray u = uri.toUtf8();
        xmlXPathRegisterNs(context, X(p), X(u));
    }
}

} // namespace

DomNodeList DomNode::selectNodes(const QString& xpath) const {
    DomNodeList result;
    if (m_node == nullptr) {
        return result;
    }
    // Gathers libxml2's messages so a failed expression can report them in its exception.
    XmlErrorCapture errors;
    XPathContextOwner context(xmlXPathNewContext(m_node->doc));
    registerPrefixes(context.get());
    // Relative paths start at this node.
    context->node = m_node;
    const QByteArray expr = xpath.toUtf8();
    XPathObjectOwner object(xmlXPathEvalExpression(X(expr), context.get()));
    if (!object) {
        throw EXmlLibraryError(QStringLiteral("Invalid XPath expression %1: %2").arg(xpath, errors.text()));
    }
    // An expression that yields a number, string or boolean raises here instead of giving an empty
    // list.
    if (object->type != XPATH_NODESET) {
        throw EXmlLibraryError(QStringLiteral("XPath expression %1 does not select nodes").arg(xpath));
    }
    // A node-set result may carry no set at all when nothing matched.
    if (xmlNodeSetPtr set = object->nodesetval) {
        result.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr node = set->nodeTab[i];
            // Namespace nodes are copies that die with the result object; nothing here asks for them.
            if (node->type != XML_NAMESPACE_DECL) {
                result.append(DomNode(m_doc, node));
            }
        }
    }
    return result;
}

DomNode DomNode::selectSingleNode(const QString& xpath) const {
    // Evaluates the whole expression and keeps the first node; a null handle when nothing matched.
    const DomNodeList nodes = selectNodes(xpath);
    return nodes.isEmpty() ? DomNode() : nodes.first();
}

QString DomNode::xml() const {
    if (m_node == nullptr) {
        return {};
    }
    // The document node gives the whole document; any other node is serialised alone, without an
    // XML declaration.
    if (m_node->type == XML_DOCUMENT_NODE) {
        return ownerDocument().xml();
    }
    const XmlBufferOwner buffer(xmlBufferCreate());
    XmlSaveOwner save(xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL));
    xmlSaveTree(save.get(), m_node);
    // Closing the save context flushes its last bytes into the buffer, which must happen before
    // the buffer is read.
    save.reset();
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                             xmlBufferLength(buffer.get()));
}

// ---------------------------------------------------------------------------------------------------------------
// DomDocument

DomDocument CreateDomDocument() {
    // An empty document of version 1.0 without a document element; setDocumentElement gives it
    // one.
    auto data = std::make_shared<DocData>();
    data->doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (data->doc == nullptr) {
        throw EXmlLibraryError(QStringLiteral("Cannot create an XML document"));
    }
    return DomDocument(std::move(data));
}

DomNode DomDocument::asNode() const {
    if (!m_data) {
        return {};
    }
    // A handle to the document node itself, which ToModelDocument passes as the input of a
    // stylesheet.
    return DomNode(m_data, reinterpret_cast<xmlNodePtr>(m_data->doc));
}

DomNode DomDocument::documentElement() const {
    if (!m_data) {
        return {};
    }
    // A null handle for a document that has no document element yet.
    xmlNodePtr root = xmlDocGetRootElement(m_data->doc);
    return root != nullptr ? DomNode(m_data, root) : DomNode();
}

DomNode DomDocument::createElement(const QString& name) {
    return createElementNS(QString(), name);
}

DomNode DomDocument::createElementNS(const QString& namespaceUri, const QString& qualifiedName) {
    QString pre, local;
    splitQName(qualifiedName, pre, local);
    const QByteArray l = local.toUtf8();
    // Made without a namespace first and pooled, since it stays detached until it is inserted.
    xmlNodePtr node = xmlNewDocNode(m_data->doc, nullptr, X(l), nullptr);
    m_data->pool.insert(node);
    // The new node has no scope of its own, so a matching declaration is looked up on the document
    // element; when none fits, the declaration goes on the new node.
    xmlNodePtr scope = xmlDocGetRootElement(m_data->doc);
    if (!namespaceUri.isEmpty()) {
        xmlSetNs(node, findOrDeclareNs(node, scope, namespaceUri, pre));
    }
    return DomNode(m_data, node);
}

DomNode DomDocument::createTextNode(const QString& text) {
    const QByteArray t = text.toUtf8();
    xmlNodePtr node = xmlNewDocTextLen(m_data->doc, X(t), t.size());
    m_data->pool.insert(node);
    return DomNode(m_data, node);
}

DomNode DomDocument::createComment(const QString& text) {
    const QByteArray t = text.toUtf8();
    xmlNodePtr node = xmlNewDocComment(m_data->doc, X(t));
    m_data->pool.insert(node);
    return DomNode(m_data, node);
}

DomNode DomDocument::importNode(const DomNode& node, bool deep) {
    if (node.isNull()) {
        return {};
    }
    xmlNodePtr copy = nullptr;
    if (node.m_node->type == XML_ATTRIBUTE_NODE) {
        copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(node.m_node)));
        if (copy != nullptr) {
            // A copy made without a target element has no document; this ties the copy and its
            // value to this document.
            xmlSetTreeDoc(copy, m_data->doc);
        }
    } else if (node.m_node->type == XML_DOCUMENT_NODE) {
        // Importing a document copies its document element; a document without one cannot be
        // imported and raises.
        xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node.m_node));
        copy = root != nullptr ? xmlDocCopyNode(root, m_data->doc, deep ? 1 : 2) : nullptr;
    } else {
        copy = xmlDocCopyNode(node.m_node, m_data->doc, deep ? 1 : 2);
    }
    if (copy == nullptr) {
        throw EXmlLibraryError(QStringLiteral("importNode: the node cannot be copied"));
    }
    m_data->pool.insert(copy);
    return DomNode(m_data, copy);
}

void DomDocument::setDocumentElement(const DomNode& element) {
    // The element must come from this document's handles, created here or imported first.
    if (element.m_doc != m_data || element.m_node->type != XML_ELEMENT_NODE) {
        throw EXmlLibraryError(QStringLiteral("setDocumentElement: not an element of this document"));
    }
    xmlNodePtr docNode = reinterpret_cast<xmlNodePtr>(m_data->doc);
    // Every child of the document node is pooled, not only the old document element but also
    // comments, processing instructions and a DTD.
    while (docNode->children != nullptr) {
        xmlNodePtr child = docNode->children;
        xmlUnlinkNode(child);
        m_data->pool.insert(child);
    }
    // Detached from wherever it was, possibly from inside the old document element that was just
    // pooled.
    if (element.m_node->parent != nullptr) {
        xmlUnlinkNode(element.m_node);
    }
    linkChild(docNode, element.m_node, nullptr);
}

void DomDocument::adopt(_xmlDoc* doc) {
    if (doc == nullptr) {
        return;
    }
    // The old tree is kept, not freed, because handles may still point into it. Those handles keep
    // referring to the old tree rather than the new one. A null document leaves everything as it
    // was.
    m_data->retired.push_back(m_data->doc);
    m_data->doc = doc;
}

QString DomDocument::xml() const {
    QByteArray text;
    // Collects the UTF-8 bytes of writeXml and decodes them only once, at the end.
    writeXml([&text](const char* data, int size) { text.append(data, size); });
    return QString::fromUtf8(text);
}

namespace {
// libxml2's write callback: the context is the sink that writeXml passes. Returning the full
// length tells libxml2 that every byte was taken.
int writeToSink(void* context, const char* buffer, int length) {
    (*static_cast<const std::function<void(const char*, int)>*>(context))(buffer, length);
    return length;
}
} // namespace

void DomDocument::writeXml(const std::function<void(const char* data, int size)>& sink) const {
    if (!m_data) {
        return;
    }
    // Closing the context flushes its last bytes into the sink; the owner closes it also when a write fails.
    XmlSaveOwner save(xmlSaveToIO(writeToSink, nullptr, const_cast<std::function<void(const char*, int)>*>(&sink),
                                  "UTF-8", XML_SAVE_NO_DECL));
    if (!save) {
        throw EXmlLibraryError(QStringLiteral("Cannot serialise the document"));
    }
    // Writes the children of the document node in order, skipping a DTD.
    for (xmlNodePtr child = m_data->doc->children; child != nullptr; child = child->next) {
        if (child->type == XML_DTD_NODE) {
            continue;
        }
        xmlSaveTree(save.get(), child);
        // Flushed after each child so that the line break between children reaches the sink after
        // that child's bytes, not before them.
        xmlSaveFlush(save.get());
        // A break only between children: e.g. a comment and a root give comment, line feed, root,
        // with nothing after the root.
        if (child->next != nullptr) {
            sink("\n", 1);
        }
    }
}

QString DomDocument::url() const {
    // The URL libxml2 holds for the tree; empty when it has none, as for a document made by
    // CreateDomDocument.
    return m_data ? FromXmlChar(m_data->doc->URL) : QString();
}

_xmlDoc* DomDocument::raw() const {
    // The libxml2 document for code that calls libxml2 directly; after adopt it is the new tree.
    return m_data ? m_data->doc : nullptr;
}

DomNode DomDocument::wrap(_xmlNode* node) const {
    // Wraps a node that came from a direct libxml2 call on this document's tree; a null node gives
    // a null handle.
    return node != nullptr ? DomNode(m_data, node) : DomNode();
}

} // namespace trevolo
