/*
 * Binds a choice metadatum of the model to a checked list and writes the list's marks back into
 * it. Bind gathers every candidate of the metadatum's kind, adding the primitive datatype names
 * for Datatypen, sorts them, and marks those that the metadatum's current references or primitive
 * names point at; FCandidates and FChecked stay parallel lists. ItemTexts and Text give what the
 * list and the grid show. SetChecked rebuilds the metadatum's children in candidate order, reusing
 * a copy of an existing child whose ChoiceKey equals the candidate's CandidateKey, so those two
 * functions must build the same string for the same choice. Bind must come before SetChecked,
 * which does nothing while unbound.
 */
#include "KeuzeValue.h"

#include "Constants.h"
#include "Helpers.h"
#include "ModelChanges.h"
#include "XmlHelpers.h"

#include <algorithm>

namespace trevolo {

namespace {

// The text shown for a Relatiedoelen or RefAttribuutsoorten candidate, as "name (package)".
QString NameAndPackage(const DomNode& element) {
    return QStringLiteral("%1 (%2)").arg(ElementNaam(element), PackageNaam(element));
}

// Names are compared by namespace, not by the prefix a file happens to use.
QString ExpandedName(const QString& namespaceUri, const QString& localName) {
    // A namespace URI and a local name joined by one blank, for example ns::Mim + " Datatype".
    return namespaceUri + u' ' + localName;
}

QString ExpandedName(const DomNode& node) {
    return ExpandedName(node.namespaceUri(), node.localName());
}

// What a child of a choice metadatum holds, as the element that a new choice of the same candidate would write:
// its qualified name and the target (the href, or a primitive's name). Empty for anything else.
QString ChoiceKey(const DomNode& child) {
    // Starts at the child itself; for a Relatiedoel it moves to the one reference inside, whose
    // name is added after a "/".
    DomNode reference = child;
    QString key = ExpandedName(child);
    if (child.localName() == u"Relatiedoel" && child.namespaceUri() == ns::Mim) {
        const DomNodeList references = child.childElements();
        // A Relatiedoel with no reference or several gets no key, so it is never kept and is
        // written anew when the marks are saved.
        if (references.size() != 1) {
            return {};
        }
        reference = references.first();
        key += u'/' + ExpandedName(reference);
    }
    // A primitive is keyed by its text, as in "<Mim> Datatype=<name>", which is exactly what
    // CandidateKey builds for a primitive candidate.
    if (reference.localName() == u"Datatype" && reference.namespaceUri() == ns::Mim) {
        return key + u'=' + reference.text();
    }
    const QString href = reference.attributeNS(ns::Xlink, QStringLiteral("href"));
    // Only a local "#id" href gives a key; key + ' ' + "#abc" yields "... #abc", matching the " #"
    // + id that CandidateKey appends.
    return href.startsWith(u'#') ? key + u' ' + href : QString();
}

} // namespace

// Mirrors ChoiceKey: the name that SetChecked would give a new child for this candidate, followed
// by " #" and the target's id, or "=" and the name for a primitive.
QString TKeuzeValue::CandidateKey(const TKeuzeCandidate& candidate) const {
    if (candidate.Element.isNull()) {
        return ExpandedName(ns::Mim, QStringLiteral("Datatype")) + u'=' + candidate.Primitive;
    }
    QString name;
    switch (FKind) {
    case TKeuzeKind::Relatiedoelen:
        name = ExpandedName(ns::Mim, QStringLiteral("Relatiedoel")) + u'/' +
               ExpandedName(ns::MimRef, QStringLiteral("ObjecttypeRef"));
        break;
    case TKeuzeKind::Datatypen:
        name = candidate.Element.localName() == u"Constructie"
                   ? ExpandedName(ns::MimExt, QStringLiteral("ConstructieRef"))
                   : ExpandedName(ns::MimRef, QStringLiteral("DatatypeRef"));
        break;
    case TKeuzeKind::RefAttribuutsoorten:
        name = ExpandedName(ns::MimRef, QStringLiteral("KeuzeRef"));
        break;
    }
    return name + QStringLiteral(" #") + GetAttributeText(candidate.Element, QStringLiteral("id"));
}

// Primitives sort first as "1_" + name; elements sort by their kind's code through KindSortKey.
QString GetDatatypeSortKey(const TKeuzeCandidate& candidate) {
    if (candidate.Element.isNull()) {
        return QStringLiteral("1_") + candidate.Primitive;
    }
    static const QHash<QString, QString> codes = {
        {QStringLiteral("PrimitiefDatatype"), QStringLiteral("2")},
        {QStringLiteral("GestructureerdDatatype"), QStringLiteral("3")},
        {QStringLiteral("Enumeratie"), QStringLiteral("4")},
        {QStringLiteral("Codelijst"), QStringLiteral("5")},
        {QStringLiteral("Referentielijst"), QStringLiteral("6")},
        {QStringLiteral("KeuzeDatatypen"), QStringLiteral("7")},
    };
    return KindSortKey(codes, candidate.Element);
}

// The element kinds that may be chosen for each choice kind; the return after the switch serves
// RefAttribuutsoorten.
const QList<ElementName>& KeuzeCandidateKinds(TKeuzeKind kind) {
    static const QList<ElementName> relatiedoelen = {{ns::Mim, QStringLiteral("Objecttype")}};
    static const QList<ElementName> datatypen = {
        {ns::Mim, QStringLiteral("PrimitiefDatatype")}, {ns::Mim, QStringLiteral("GestructureerdDatatype")},
        {ns::Mim, QStringLiteral("Enumeratie")},        {ns::Mim, QStringLiteral("Codelijst")},
        {ns::Mim, QStringLiteral("Referentielijst")},   {ns::Mim, QStringLiteral("KeuzeDatatypen")},
        {ns::MimExt, QStringLiteral("Constructie")}};
    static const QList<ElementName> attribuutsoorten = {{ns::Mim, QStringLiteral("KeuzeAttributen")}};
    switch (kind) {
    case TKeuzeKind::Relatiedoelen:
        return relatiedoelen;
    case TKeuzeKind::Datatypen:
        return datatypen;
    case TKeuzeKind::RefAttribuutsoorten:
        break;
    }
    return attribuutsoorten;
}

void TKeuzeValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    FCandidates.clear();
    FChecked.clear();

    // Relative paths from the metadatum to its current references; for Relatiedoelen the reference
    // sits one level deeper, inside its Relatiedoel.
    QString currentPath;
    switch (FKind) {
    case TKeuzeKind::Relatiedoelen:
        currentPath = QStringLiteral("*/mim-ref:ObjecttypeRef");
        break;
    case TKeuzeKind::Datatypen:
        currentPath = QStringLiteral("mim-ref:DatatypeRef|mim-ext:ConstructieRef");
        break;
    case TKeuzeKind::RefAttribuutsoorten:
        currentPath = QStringLiteral("mim-ref:KeuzeRef");
        break;
    }
    const QList<ElementName>& kinds = KeuzeCandidateKinds(FKind);
    // The candidates and the elements the current references point at: kept for the open model, else one walk.
    QStringList ids;
    for (const DomNode& reference : FElement.selectNodes(currentPath)) {
        const QString href = reference.attributeNS(ns::Xlink, QStringLiteral("href"));
        // Hrefs that are not local fragments point at nothing in this model and are ignored.
        if (href.startsWith(u'#')) {
            ids.append(href.mid(1));
        }
    }
    DomNodeList currentTargets;
    const DomNodeList elements = SelectModelElements(FElement.ownerDocument(), kinds, ids, currentTargets);
    // Only Datatypen can hold primitive names, as the text of mim:Datatype children.
    const DomNodeList currentPrimitives =
        FKind == TKeuzeKind::Datatypen ? FElement.selectNodes(QStringLiteral("mim:Datatype/text()")) : DomNodeList();

    // Every candidate of the kind, sorted: the same for each metadatum of the kind, so kept for the open model.
    FCandidates =
        KeptAnswer<QList<TKeuzeCandidate>>(FElement.ownerDocument(), QStringLiteral("keuze %1").arg(int(FKind)), [&] {
            QList<TKeuzeCandidate> candidates;
            if (FKind == TKeuzeKind::Datatypen) {
                // Primitives go in with their name as both text and value, and no element.
                for (const QString& name : PrimitiveDatatypes) {
                    candidates.append({name, DomNode(), name});
                }
            }
            for (const DomNode& element : elements) {
                candidates.append({FKind == TKeuzeKind::Datatypen ? CandidateText(element) : NameAndPackage(element),
                                   element, QString()});
            }
            if (FKind == TKeuzeKind::Datatypen) {
                // Each sort key is computed once per candidate; the stable sort keeps candidates
                // with equal keys in the order they were found.
                QList<std::pair<QString, TKeuzeCandidate>> keyed;
                keyed.reserve(candidates.size());
                for (const TKeuzeCandidate& candidate : std::as_const(candidates)) {
                    keyed.append({GetDatatypeSortKey(candidate), candidate});
                }
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const auto& a, const auto& b) { return CompareSortKeys(a.first, b.first) < 0; });
                candidates.clear();
                for (const auto& entry : std::as_const(keyed)) {
                    candidates.append(entry.second);
                }
            } else {
                // The list keeps itself sorted by text, letters of either case alike.
                std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
                    return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
                });
            }
            return candidates;
        });

    // FChecked gets one mark per candidate at the same index: a primitive by matching text, an
    // element by being one of the current targets.
    for (const TKeuzeCandidate& candidate : std::as_const(FCandidates)) {
        FChecked.append(candidate.Element.isNull() ? NodeListContainsText(currentPrimitives, candidate.Primitive)
                                                   : InterfaceListContains(currentTargets, candidate.Element));
    }
}

// Returned in candidate order, so an index into this list is the index SetChecked takes.
QStringList TKeuzeValue::ItemTexts() const {
    QStringList texts;
    texts.reserve(FCandidates.size());
    for (const TKeuzeCandidate& candidate : FCandidates) {
        texts.append(candidate.Text);
    }
    return texts;
}

// Example: checked texts "A,B" and "C" are joined to "A,B,C", split, and give "A, B, C"; a comma
// inside a text gets its blank too.
QString TKeuzeValue::Text() const {
    QStringList checked;
    for (qsizetype i = 0; i < FCandidates.size(); ++i) {
        if (FChecked[i]) {
            checked.append(FCandidates[i].Text);
        }
    }
    // The list shows its checked texts joined by ","; the grid gives every comma a blank after it.
    return checked.join(u',').split(u',').join(QStringLiteral(", "));
}

// An index out of range changes nothing and returns false; otherwise the single change goes
// through the full-list overload.
bool TKeuzeValue::SetChecked(int index, bool checked) {
    if (index < 0 || index >= FChecked.size()) {
        return false;
    }
    QList<bool> marks = FChecked;
    marks[index] = checked;
    return SetChecked(marks);
}

bool TKeuzeValue::SetChecked(const QList<bool>& checked) {
    // The marks as they are change nothing, not even the order of what the file holds.
    if (!IsBound() || checked.size() != FCandidates.size() || checked == FChecked) {
        return false;
    }
    // The marks are taken over before the children are built from them.
    FChecked = checked;
    const DomDocument doc = FElement.ownerDocument();
    // A choice that stays checked keeps the very child that holds it now, with every attribute it has (labels,
    // indexes, a target's id): only the marks the user changed are written anew.
    QHash<QString, DomNode> kept;
    // Only the first child with a given key is kept, so a choice that occurs twice is written
    // once.
    for (const DomNode& child : FElement.childElements()) {
        const QString key = ChoiceKey(child);
        if (!key.isEmpty() && !kept.contains(key)) {
            kept.insert(key, child);
        }
    }
    DomNodeList children;
    // New children follow candidate order, so the written order is that of the sorted list, not
    // the order the file had.
    for (qsizetype i = 0; i < FCandidates.size(); ++i) {
        if (!FChecked[i]) {
            continue;
        }
        const TKeuzeCandidate& candidate = FCandidates[i];
        if (const DomNode existing = kept.value(CandidateKey(candidate)); !existing.isNull()) {
            // A deep copy of the existing child, carrying all its attributes and descendants into
            // the new content.
            children.append(existing.cloneNode(true));
            continue;
        }
        switch (FKind) {
        case TKeuzeKind::Relatiedoelen: {
            DomDocument target = doc;
            DomNode relatiedoel = target.createElementNS(ns::Mim, QStringLiteral("mim:Relatiedoel"));
            relatiedoel.appendChild(
                CreateReferenceElement(candidate.Element, ns::MimRef, QStringLiteral("mim-ref:ObjecttypeRef")));
            children.append(relatiedoel);
            break;
        }
        case TKeuzeKind::Datatypen:
            if (candidate.Element.isNull()) {
                children.append(CreatePrimitiveDatatypeElement(doc, candidate.Primitive));
            } else if (candidate.Element.localName() == u"Constructie") {
                children.append(
                    CreateReferenceElement(candidate.Element, ns::MimExt, QStringLiteral("mim-ext:ConstructieRef")));
            } else {
                children.append(
                    CreateReferenceElement(candidate.Element, ns::MimRef, QStringLiteral("mim-ref:DatatypeRef")));
            }
            break;
        case TKeuzeKind::RefAttribuutsoorten:
            children.append(CreateReferenceElement(candidate.Element, ns::MimRef, QStringLiteral("mim-ref:KeuzeRef")));
            break;
        }
    }
    // The result of ReplaceContent is what SetChecked reports.
    return ReplaceContent(FElement, children);
}

} // namespace trevolo
