/*
 * Finds the reference rule for a metadata element, gathers and orders the elements that the rule
 * allows, and writes the one reference that a choice leaves behind. FindRefRule tries each rule's
 * context against the element and takes the first that matches. Bind collects the rule's
 * candidates: primitive datatype names when the rule allows them, then model elements of the
 * rule's kinds that lie in its scope. It sorts them by kind code and name and keeps the list per
 * open model under the rule index. It then removes the element that owns a generalisation and
 * selects the first candidate that the current content points at. Pick needs a bound value and
 * replaces the metadatum's content with exactly one child element.
 */
#include "RefValue.h"

#include "Constants.h"
#include "Helpers.h"
#include "ModelChanges.h"

#include <algorithm>

namespace trevolo {

namespace {

ElementName Mim(const char* localName) {
    return {ns::Mim, QString::fromLatin1(localName)};
}

// These are the kinds a mim:type may point at. KeuzeDatatypen is included here, but the per-kind
// supertype rules below leave it out.
const QList<ElementName>& DatatypeKinds() {
    static const QList<ElementName> kinds = {Mim("PrimitiefDatatype"), Mim("GestructureerdDatatype"),
                                             Mim("Enumeratie"),        Mim("Codelijst"),
                                             Mim("Referentielijst"),   Mim("KeuzeDatatypen")};
    return kinds;
}

// Constructie lives in the extension namespace, so Mim() cannot build it.
const ElementName Constructie{ns::MimExt, QStringLiteral("Constructie")};

// Below /*/mim:domeinen or /*/mim:views, as the rule's scope asks.
bool InScope(const DomNode& element, TRefScope scope) {
    if (scope == TRefScope::Document) {
        return true;
    }
    const QString wrapper = scope == TRefScope::Domeinen ? QStringLiteral("domeinen") : QStringLiteral("views");
    const DomNode documentElement = element.ownerDocument().documentElement();
    // Walks up to the ancestor that is a direct child of the document element and judges only that
    // one. The document element itself never meets this test, so it is out of scope for Domeinen
    // and Views.
    for (DomNode step = element; !step.isNull(); step = step.parentNode()) {
        if (step.parentNode() == documentElement) {
            return step.localName() == wrapper && step.namespaceUri() == ns::Mim;
        }
    }
    return false;
}

} // namespace

const QList<TRefRule>& RefRules() {
    // The list is built once. Order matters because FindRefRule stops at the first context that
    // matches.
    static const QList<TRefRule> rules = [] {
        QList<TRefRule> r;
        // A type may be any datatype kind anywhere in the model, and this is one of the rules that
        // also offers the primitive datatype names.
        r.append(
            {QStringLiteral("self::mim:type/parent::mim:Attribuutsoort|self::mim:type/parent::mim:ReferentieElement|"
                            "self::mim:type/parent::mim:DataElement"),
             DatatypeKinds(), TRefScope::Document, QString(), true});
        // OwnIdPath picks the nearest enclosing Objecttype or Constructie, so that element is not
        // offered as its own supertype.
        r.append({QStringLiteral("self::mim:supertype/parent::mim:GeneralisatieObjecttypen"),
                  {Mim("Objecttype"), Constructie},
                  TRefScope::Document,
                  QStringLiteral("ancestor::mim:Objecttype/@id|ancestor::mim:Constructie/@id"),
                  false});
        r.append({QStringLiteral("self::mim:supertype/parent::mim:GeneralisatieGegevensgroeptypen"),
                  {Mim("Gegevensgroeptype"), Constructie},
                  TRefScope::Document,
                  QStringLiteral("ancestor::mim:Gegevensgroeptype/@id|ancestor::mim:Constructie/@id"),
                  false});
        // One rule per datatype kind: a supertype inside a datatype may only be a datatype of that
        // same kind, and only PrimitiefDatatype also offers primitive names.
        const char* const datatypeKinds[] = {"PrimitiefDatatype", "GestructureerdDatatype", "Enumeratie", "Codelijst",
                                             "Referentielijst"};
        for (const char* kind : datatypeKinds) {
            const QString name = QString::fromLatin1(kind);
            // For "Codelijst", the context becomes "self::mim:supertype/ancestor::mim:Codelijst"
            // and the own id comes from "ancestor::mim:Codelijst/@id".
            r.append({QStringLiteral("self::mim:supertype/ancestor::mim:%1").arg(name),
                      {Mim(kind)},
                      TRefScope::Document,
                      QStringLiteral("ancestor::mim:%1/@id").arg(name),
                      name == u"PrimitiefDatatype"});
        }
        r.append({QStringLiteral("self::mim:gegevensgroeptype"),
                  {Mim("Gegevensgroeptype")},
                  TRefScope::Document,
                  QString(),
                  false});
        // A relation target may be an object type or a choice of targets, but only below
        // mim:domeinen.
        r.append({QStringLiteral("self::mim:doel/parent::mim:Relatiesoort"),
                  {Mim("Objecttype"), Mim("KeuzeRelatiedoelen")},
                  TRefScope::Domeinen,
                  QString(),
                  false});
        // An external link's target may only be an object type below mim:views.
        r.append({QStringLiteral("self::mim:doel/parent::mim:ExterneKoppeling"),
                  {Mim("Objecttype")},
                  TRefScope::Views,
                  QString(),
                  false});
        return r;
    }();
    return rules;
}

// Every context starts with self::, so it tests the metadata element itself; the result is the
// index used both for RefRules() and for the kept-answer key.
int FindRefRule(const DomNode& metadataElement) {
    const QList<TRefRule>& rules = RefRules();
    for (int i = 0; i < rules.size(); ++i) {
        if (!metadataElement.selectSingleNode(rules[i].Context).isNull()) {
            return i;
        }
    }
    return -1;
}

// A primitive named "X" gets "01_X", which puts all primitives before elements, whose codes start
// at "02". Gegevensgroeptype and KeuzeRelatiedoelen are not listed here, so their key comes from
// how KindSortKey treats a kind without a code.
QString GetRefSortKey(const TRefCandidate& candidate) {
    if (candidate.Element.isNull()) {
        return QStringLiteral("01_") + candidate.Primitive;
    }
    static const QHash<QString, QString> codes = {
        {QStringLiteral("PrimitiefDatatype"), QStringLiteral("02")},
        {QStringLiteral("GestructureerdDatatype"), QStringLiteral("03")},
        {QStringLiteral("Enumeratie"), QStringLiteral("04")},
        {QStringLiteral("Codelijst"), QStringLiteral("05")},
        {QStringLiteral("Referentielijst"), QStringLiteral("06")},
        {QStringLiteral("KeuzeDatatypen"), QStringLiteral("07")},
        {QStringLiteral("Objecttype"), QStringLiteral("09")},
        {QStringLiteral("Constructie"), QStringLiteral("10")},
    };
    return KindSortKey(codes, candidate.Element);
}

// The choice goes by local name only. Every kind not named here, which includes all datatype
// kinds, is written as a DatatypeRef.
ElementName RefElementFor(const DomNode& target) {
    const QString kind = target.localName();
    if (kind == u"Objecttype") {
        return {ns::MimRef, QStringLiteral("mim-ref:ObjecttypeRef")};
    }
    if (kind == u"Constructie") {
        return {ns::MimExt, QStringLiteral("mim-ext:ConstructieRef")};
    }
    if (kind == u"Gegevensgroeptype") {
        return {ns::MimRef, QStringLiteral("mim-ref:GegevensgroeptypeRef")};
    }
    if (kind == u"KeuzeRelatiedoelen") {
        return {ns::MimRef, QStringLiteral("mim-ref:KeuzeRef")};
    }
    return {ns::MimRef, QStringLiteral("mim-ref:DatatypeRef")};
}

void TRefValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    FCandidates.clear();
    FItemTexts.clear();
    // The list and the selection are emptied first, so an element without a rule ends up with no
    // items, and Text() returns nothing.
    FSelectedIndex = -1;

    const int ruleIndex = FindRefRule(FElement);
    if (ruleIndex < 0) {
        return;
    }
    const TRefRule& rule = RefRules()[ruleIndex];
    // The primitives chosen now are matched by their text, since they have no element to compare.
    const DomNodeList currentPrimitives = FElement.selectNodes(QStringLiteral("mim:Datatype/text()"));

    // The candidates and the elements the current references point at: kept for the open model, else one walk.
    const DomNodeList references = FElement.selectNodes(QStringLiteral("*[@xlink:href]"));
    QStringList ids;
    for (const DomNode& reference : references) {
        const QString href = reference.attributeNS(ns::Xlink, QStringLiteral("href"));
        // Only local references of the form "#id" count toward the current choice; any other href
        // is ignored.
        if (href.startsWith(u'#')) {
            ids.append(href.mid(1));
        }
    }
    DomNodeList currentTargets;
    const DomNodeList elements = SelectModelElements(FElement.ownerDocument(), rule.Kinds, ids, currentTargets);

    // Every candidate of the rule, sorted: the same for each metadatum of the rule, so kept for the open model.
    const QList<TRefCandidate> sorted =
        KeptAnswer<QList<TRefCandidate>>(FElement.ownerDocument(), QStringLiteral("ref %1").arg(ruleIndex), [&] {
            QList<TRefCandidate> candidates;
            if (rule.Primitives) {
                for (const QString& name : PrimitiveDatatypes) {
                    candidates.append({name, DomNode(), name});
                }
            }
            for (const DomNode& element : elements) {
                if (InScope(element, rule.Scope)) {
                    candidates.append({CandidateText(element), element, QString()});
                }
            }
            // The code sorts (key, position) pairs, and stable_sort keeps candidates with equal
            // keys in their collected order: primitives in PrimitiveDatatypes order, then elements
            // in walk order.
            QList<std::pair<QString, qsizetype>> keys;
            keys.reserve(candidates.size());
            for (qsizetype i = 0; i < candidates.size(); ++i) {
                keys.append({GetRefSortKey(candidates[i]), i});
            }
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& a, const auto& b) { return CompareSortKeys(a.first, b.first) < 0; });
            QList<TRefCandidate> result;
            result.reserve(candidates.size());
            for (const auto& key : std::as_const(keys)) {
                result.append(candidates[key.second]);
            }
            return result;
        });
    // The own id is compared as text, never pasted into an expression: a supertype list leaves out the element
    // that owns the generalisation.
    const bool excludeOwn = !rule.OwnIdPath.isEmpty();
    const QString ownId = excludeOwn ? SelectNodeText(FElement, rule.OwnIdPath) : QString();
    if (!excludeOwn) {
        FCandidates = sorted;
    } else {
        FCandidates.reserve(sorted.size());
        for (const TRefCandidate& candidate : sorted) {
            // Primitives and elements without an id are always kept; only an element whose id
            // equals the own id is dropped.
            if (candidate.Element.isNull() || !candidate.Element.hasAttribute(QStringLiteral("id")) ||
                candidate.Element.attribute(QStringLiteral("id")) != ownId) {
                FCandidates.append(candidate);
            }
        }
    }

    // Every candidate gets an item text. Only the first match in sort order is selected, so if the
    // content holds several references, the earliest candidate wins.
    for (qsizetype i = 0; i < FCandidates.size(); ++i) {
        FItemTexts.append(FCandidates[i].Text);
        if (FSelectedIndex >= 0) {
            continue;
        }
        const TRefCandidate& candidate = FCandidates[i];
        // A primitive matches a mim:Datatype text node, and an element matches when it is among
        // the current targets.
        if (candidate.Element.isNull() ? NodeListContainsText(currentPrimitives, candidate.Primitive)
                                       : InterfaceListContains(currentTargets, candidate.Element)) {
            FSelectedIndex = static_cast<int>(i);
        }
    }
}

QString TRefValue::Text() const {
    // Nothing selected gives an empty text.
    return FSelectedIndex >= 0 ? FItemTexts[FSelectedIndex] : QString();
}

bool TRefValue::Pick(int index) {
    // An unbound value or an index outside the list leaves the model and the selection untouched.
    if (!IsBound() || index < 0 || index >= FCandidates.size()) {
        return false;
    }
    FSelectedIndex = index;
    const TRefCandidate& candidate = FCandidates[index];
    DomNode child;
    // A primitive becomes a new mim:Datatype element holding its name.
    if (candidate.Element.isNull()) {
        child = CreatePrimitiveDatatypeElement(FElement.ownerDocument(), candidate.Primitive);
    } else {
        const auto [namespaceUri, qualifiedName] = RefElementFor(candidate.Element);
        child = CreateReferenceElement(candidate.Element, namespaceUri, qualifiedName);
    }
    // The same target chosen again keeps the reference that is there, with the attributes it has (a label, an
    // index); only its text follows the target's name.
    const QString href = child.attributeNS(ns::Xlink, QStringLiteral("href"));
    for (const DomNode& existing : FElement.childElements()) {
        // Only a child with the same namespace and local name as the new one can count as the same
        // choice.
        if (existing.namespaceUri() != child.namespaceUri() || existing.localName() != child.localName()) {
            continue;
        }
        const bool same = candidate.Element.isNull() ? existing.text() == child.text()
                                                     : existing.attributeNS(ns::Xlink, QStringLiteral("href")) == href;
        if (same) {
            const QString text = child.text();
            child = existing.cloneNode(true);
            // The text is set only when it differs, for example after the target was renamed.
            if (child.text() != text) {
                child.setText(text);
            }
            break;
        }
    }
    // Whatever the metadatum held before, it now holds exactly this one child.
    return ReplaceContent(FElement, {child});
}

} // namespace trevolo
