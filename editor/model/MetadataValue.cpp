/*
 * Maps a metadata element's editor attribute to an editor kind, then creates and binds the value
 * object that backs that element's grid cell. Bind points a value at its element and may fill item
 * lists or write a default. Later setters go through WriteText, which cleans the text and returns
 * whether the document changed. Shared helpers name candidates by their mim:naam and enclosing
 * package, order sort keys and build reference and primitive-datatype elements. They also replace
 * an element's children only when a deep structural comparison finds a difference.
 */
#include "MetadataValue.h"

#include "Constants.h"
#include "KeuzeValue.h"
#include "RefValue.h"
#include "XhtmlContent.h"
#include "XmlHelpers.h"

#include <QHash>

namespace trevolo {

TMetadataEditorKind MetadataEditorKind(const DomNode& metadataElement) {
    // The table is built once, on the first call. Keys match the attribute value exactly, capitals
    // included.
    static const QHash<QString, TMetadataEditorKind> kinds = {
        {QStringLiteral("nonEdit"), TMetadataEditorKind::NonEdit},
        {QStringLiteral("comboEdit"), TMetadataEditorKind::Combo},
        {QStringLiteral("comboStringEdit"), TMetadataEditorKind::ComboString},
        {QStringLiteral("booleanEdit"), TMetadataEditorKind::Boolean},
        {QStringLiteral("refEdit"), TMetadataEditorKind::Ref},
        {QStringLiteral("keuzeRelatiedoelenEdit"), TMetadataEditorKind::KeuzeRelatiedoelen},
        {QStringLiteral("keuzeDatatypenEdit"), TMetadataEditorKind::KeuzeDatatypen},
        {QStringLiteral("keuzeRefAttribuutsoortenEdit"), TMetadataEditorKind::KeuzeRefAttribuutsoorten},
        {QStringLiteral("xhtmlEdit"), TMetadataEditorKind::Xhtml},
    };
    // An unknown or missing editor attribute falls back to the plain string editor.
    return kinds.value(GetEditorAttribute(metadataElement, QStringLiteral("editor")), TMetadataEditorKind::String);
}

// ---------------------------------------------------------------------------------------------------------------
// Names of candidates

namespace {

// Both the namespace and the local name must match, so the same local name in another namespace is
// not taken.
bool IsMim(const DomNode& node, QLatin1String localName) {
    return node.isElement() && node.localName() == localName && node.namespaceUri() == ns::Mim;
}

// The first mim:naam child; done by hand because the lists ask it of every candidate of a large model.
DomNode NaamChild(const DomNode& element) {
    for (DomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (IsMim(child, QLatin1String("naam"))) {
            return child;
        }
    }
    return {};
}

bool IsPackage(const DomNode& node) {
    return IsMim(node, QLatin1String("Domein")) || IsMim(node, QLatin1String("View")) ||
           IsMim(node, QLatin1String("Extern"));
}

// Declared ahead because SameNode and SameChildren call each other for the deep comparison.
bool SameNode(const DomNode& a, const DomNode& b);

bool SameChildren(const DomNode& a, const DomNode& b) {
    DomNode x = a.firstChild();
    DomNode y = b.firstChild();
    // Walks both child lists in step. The final check rejects a list that is a prefix of the
    // other, such as [a, b] against [a, b, c].
    for (; !x.isNull() && !y.isNull(); x = x.nextSibling(), y = y.nextSibling()) {
        if (!SameNode(x, y)) {
            return false;
        }
    }
    return x.isNull() && y.isNull();
}

bool SameAttributes(const DomNode& a, const DomNode& b) {
    const DomNodeList left = a.attributes();
    const DomNodeList right = b.attributes();
    // Equal counts, plus every attribute of a being found in b with the same value, means the two
    // sets are equal whatever their order.
    if (left.size() != right.size()) {
        return false;
    }
    for (const DomNode& attribute : left) {
        const QString uri = attribute.namespaceUri();
        const QString name = attribute.localName();
        if (!b.hasAttributeNS(uri, name) || b.attributeNS(uri, name) != attribute.text()) {
            return false;
        }
    }
    return true;
}

bool SameNode(const DomNode& a, const DomNode& b) {
    if (a.nodeType() != b.nodeType()) {
        return false;
    }
    // Non-element nodes compare by their text alone.
    if (!a.isElement()) {
        return a.text() == b.text();
    }
    // Prefixes are ignored: "mim:naam" and "x:naam" under the same namespace URI count as the same
    // element.
    return a.localName() == b.localName() && a.namespaceUri() == b.namespaceUri() && SameAttributes(a, b) &&
           SameChildren(a, b);
}

} // namespace

QString ElementNaam(const DomNode& element, const QString& defaultText) {
    const DomNode naam = NaamChild(element);
    // Only a missing mim:naam gives the default; an empty mim:naam gives empty text.
    return naam.isNull() ? defaultText : naam.text();
}

QString PackageNaam(const DomNode& element) {
    // Packages do not nest in a model; should they, the outermost name is the first in document order.
    QString name = PackageNaamOnbekend;
    // Climbs all the way to the root, and each named package overwrites the name found before it.
    // For a type in View "V" inside Domein "D", the result is "D".
    for (DomNode ancestor = element.parentNode(); !ancestor.isNull(); ancestor = ancestor.parentNode()) {
        if (IsPackage(ancestor)) {
            if (const DomNode naam = NaamChild(ancestor); !naam.isNull()) {
                name = naam.text();
            }
        }
    }
    return name;
}

QString CandidateText(const DomNode& element) {
    // For example, "Objecttype: Adres (Basis)".
    return QStringLiteral("%1: %2 (%3)").arg(element.localName(), ElementNaam(element), PackageNaam(element));
}

int CompareSortKeys(const QString& a, const QString& b) {
    // Only ASCII a-z are folded; everything else compares by UTF-16 code unit. So digits sort
    // before letters ("1_" keys come first), and "_" (0x5F) sorts after "Z".
    const auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i].unicode());
        const char16_t y = fold(b[i].unicode());
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one key is a prefix of the other, the shorter sorts first: "AB" before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString KindSortKey(const QHash<QString, QString>& kindCodes, const DomNode& element) {
    // A local name that is not in kindCodes gets an empty code, so its key starts with "_".
    return kindCodes.value(element.localName()) + QLatin1Char('_') + ElementNaam(element, QStringLiteral("ZZ"));
}

DomNode CreateReferenceElement(const DomNode& target, const QString& namespaceUri, const QString& qualifiedName) {
    DomDocument doc = target.ownerDocument();
    // The new element is created in the target's document but not inserted; the caller places it.
    DomNode reference = doc.createElementNS(namespaceUri, qualifiedName);
    reference.setAttributeNS(ns::Xlink, QStringLiteral("xlink:href"),
                             QLatin1Char('#') + GetAttributeText(target, QStringLiteral("id")));
    // The text is a copy of the target's name at this moment, so a later rename does not change
    // it.
    reference.setText(ElementNaam(target, OnbekendeNaam));
    return reference;
}

DomNode CreatePrimitiveDatatypeElement(const DomDocument& doc, const QString& name) {
    // The document handle is copied because creating a node needs a non-const document.
    DomDocument target = doc;
    DomNode datatype = target.createElementNS(ns::Mim, QStringLiteral("mim:Datatype"));
    datatype.setText(name);
    return datatype;
}

QString OneLineText(const QString& text) {
    // Only when a line break is present does simplified() collapse every whitespace run and trim
    // the ends: "a  b" stays as it is, while "a \n b" becomes "a b".
    return text.contains(u'\n') || text.contains(u'\r') ? text.simplified() : text;
}

bool ReplaceContent(const DomNode& metadataElement, const DomNodeList& newChildren) {
    DomNode element = metadataElement;
    // Compares the new children with the current ones pairwise, and stops at the first difference
    // or when the element runs out of children.
    DomNode existing = element.firstChild();
    bool same = true;
    for (const DomNode& child : newChildren) {
        if (existing.isNull() || !SameNode(existing, child)) {
            same = false;
            break;
        }
        existing = existing.nextSibling();
    }
    // Also requiring existing to be null treats extra old children as a change: old [a, b, c]
    // against new [a, b] gets rewritten.
    if (same && existing.isNull()) {
        return false;
    }
    // Everything old is dropped, text and comments included, before the new children are appended
    // in their order.
    RemoveAllChildren(element);
    for (const DomNode& child : newChildren) {
        element.appendChild(child);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

void TMetadataValue::Bind(const DomNode& metadataElement) {
    FElement = metadataElement;
}

QString TMetadataValue::Text() const {
    return FElement.text();
}

bool TMetadataValue::WriteText(const QString& value, TBreakCharacters breaks) {
    const QString text = XmlCharactersOnly(value, breaks);
    // The cleaned text is what gets compared, so input that differs only in characters
    // XmlCharactersOnly removes counts as no change. An unbound value never writes.
    if (FElement.isNull() || FElement.text() == text) {
        return false;
    }
    FElement.setText(text);
    return true;
}

void TStringValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    // Only an empty element gets the default, so binding an element that already has text leaves
    // it untouched.
    if (FElement.text().isEmpty()) {
        WriteText(GetEditorAttribute(FElement, QStringLiteral("default")));
    }
}

bool TStringValue::SetText(const QString& value) {
    // Here line feeds are passed as the break rule, while the Pick and combo setters use
    // WriteText's default.
    return WriteText(value, TBreakCharacters::LineFeed);
}

namespace {
const QString Ja = QStringLiteral("Ja");
const QString Nee = QStringLiteral("Nee");
const QString True = QStringLiteral("true");
const QString False = QStringLiteral("false");
} // namespace

bool TListValue::Pick(int index) {
    if (index < 0 || index >= FItemTexts.size()) {
        return false;
    }
    FSelectedIndex = index;
    // The index is set even when nothing is written: picking the current item selects it and
    // returns false.
    return WriteText(FItemTexts[index]);
}

void TBooleanValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    const QString text = FElement.text();
    // The items are display words, while the stored text stays "true" or "false". The empty third
    // item exists only when the element was empty at Bind.
    FItemTexts = {Ja, Nee};
    if (text.isEmpty()) {
        FItemTexts.append(QString());
    }
    // For example, "true" maps to 0, "false" to 1, "" to 2, and any other text such as "yes" to
    // -1, so no item is selected.
    FSelectedIndex = text == True ? 0 : text == False ? 1 : (text.isEmpty() ? 2 : -1);
}

QString TBooleanValue::Text() const {
    const QString text = FElement.text();
    return text == True ? Ja : text == False ? Nee : QString();
}

bool TBooleanValue::Pick(int index) {
    if (index < 0 || index >= FItemTexts.size()) {
        return false;
    }
    FSelectedIndex = index;
    // Index 2 writes empty text, and that index exists only when the element was empty at Bind.
    return WriteText(index == 0 ? True : index == 1 ? False : QString());
}

void TComboValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    // Empty parts are kept by the split, so "a;;b" offers an empty middle item. With minOccurs
    // "0", one more empty item lets the value stay unset.
    FItemTexts = GetEditorAttribute(FElement, QStringLiteral("options")).split(u';');
    if (GetEditorAttribute(FElement, QStringLiteral("minOccurs")) == u"0") {
        FItemTexts.append(QString());
    }
    // -1 when the current text matches none of the options.
    FSelectedIndex = FItemTexts.indexOf(FElement.text());
}

void TComboStringValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    FItemTexts = GetEditorAttribute(FElement, QStringLiteral("options")).split(u';');
    FSelectedIndex = FItemTexts.indexOf(FElement.text());
}

bool TComboStringValue::SetText(const QString& value) {
    const QString text = XmlCharactersOnly(value);
    // Free text that matches no option is still stored, and the index becomes -1.
    FSelectedIndex = FItemTexts.indexOf(text);
    return WriteText(text);
}

std::shared_ptr<TMetadataValue> CreateMetadataValue(TMetadataEditorKind kind) {
    // NonEdit shares the string value; the row's kind, not the value class, makes it read-only.
    switch (kind) {
    case TMetadataEditorKind::String:
    case TMetadataEditorKind::NonEdit:
        return std::make_shared<TStringValue>();
    case TMetadataEditorKind::Combo:
        return std::make_shared<TComboValue>();
    case TMetadataEditorKind::ComboString:
        return std::make_shared<TComboStringValue>();
    case TMetadataEditorKind::Boolean:
        return std::make_shared<TBooleanValue>();
    case TMetadataEditorKind::Ref:
        return std::make_shared<TRefValue>();
    case TMetadataEditorKind::KeuzeRelatiedoelen:
        return std::make_shared<TKeuzeValue>(TKeuzeKind::Relatiedoelen);
    case TMetadataEditorKind::KeuzeDatatypen:
        return std::make_shared<TKeuzeValue>(TKeuzeKind::Datatypen);
    case TMetadataEditorKind::KeuzeRefAttribuutsoorten:
        return std::make_shared<TKeuzeValue>(TKeuzeKind::RefAttribuutsoorten);
    case TMetadataEditorKind::Xhtml:
        return std::make_shared<TXhtmlValue>();
    }
    // Reached only for a kind outside the listed cases. The base value just binds the element and
    // shows its text.
    return std::make_shared<TMetadataValue>();
}

} // namespace trevolo
