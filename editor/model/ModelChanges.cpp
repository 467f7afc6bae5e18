#include "ModelChanges.h"

#include "Constants.h"
#include "KeuzeValue.h"
#include "RefValue.h"

#include <algorithm>
#include <vector>

namespace trevolo {

namespace {

// The documents whose answers are kept, each with the answers of its reporting object.
QHash<const void*, TModelAnswers*>& Registry() {
    static QHash<const void*, TModelAnswers*> registry;
    return registry;
}

// The documents held, each with the number of its holds.
QHash<const void*, int>& Holds() {
    static QHash<const void*, int> holds;
    return holds;
}

bool IsAttached(const DomNode& node) {
    DomNode step = node;
    while (!step.isNull() && step.nodeType() != DomNodeType::Document) {
        step = step.parentNode();
    }
    return !step.isNull();
}

// Whether a comes before b in document order; neither lies inside the other unless it is its ancestor.
bool Precedes(const DomNode& a, const DomNode& b) {
    if (a == b) {
        return false;
    }
    std::vector<DomNode> up;
    std::vector<DomNode> down;
    for (DomNode n = a; !n.isNull(); n = n.parentNode()) {
        up.push_back(n);
    }
    for (DomNode n = b; !n.isNull(); n = n.parentNode()) {
        down.push_back(n);
    }
    auto x = up.rbegin();
    auto y = down.rbegin();
    while (x != up.rend() && y != down.rend() && *x == *y) {
        ++x;
        ++y;
    }
    if (x == up.rend()) {
        return true; // a is an ancestor of b
    }
    if (y == down.rend()) {
        return false; // b is an ancestor of a
    }
    for (DomNode sibling = x->nextSibling(); !sibling.isNull(); sibling = sibling.nextSibling()) {
        if (sibling == *y) {
            return true;
        }
    }
    return false;
}

QString KindsKey(const QList<ElementName>& kinds) {
    QString key;
    for (const auto& [namespaceUri, localName] : kinds) {
        key += namespaceUri + QLatin1Char(' ') + localName + QLatin1Char('\n');
    }
    return key;
}

// The kinds whose elements the one walk collects: every kind a reference or choice list offers, and every kind whose
// names are counted. A question about other kinds walks the model.
const QList<ElementName>& CollectedKinds() {
    static const QList<ElementName> kinds = [] {
        QList<ElementName> all;
        const auto add = [&all](const ElementName& kind) {
            if (!all.contains(kind)) {
                all.append(kind);
            }
        };
        for (const TRefRule& rule : RefRules()) {
            for (const ElementName& kind : rule.Kinds) {
                add(kind);
            }
        }
        for (const TKeuzeKind keuze :
             {TKeuzeKind::Relatiedoelen, TKeuzeKind::Datatypen, TKeuzeKind::RefAttribuutsoorten}) {
            for (const ElementName& kind : KeuzeCandidateKinds(keuze)) {
                add(kind);
            }
        }
        for (const QString& kind : UniqueNameTypeList()) {
            add({ns::Mim, kind});
        }
        return all;
    }();
    return kinds;
}

bool IsOfKind(const DomNode& element, const QList<ElementName>& kinds) {
    const QString localName = element.localName();
    for (const auto& [namespaceUri, kindName] : kinds) {
        if (localName == kindName && element.namespaceUri() == namespaceUri) {
            return true;
        }
    }
    return false;
}

// The element itself and the elements below it of one of the kinds, in document order.
DomNodeList ElementsAtOrBelow(const DomNode& element, const QList<ElementName>& kinds) {
    DomNodeList result;
    if (IsOfKind(element, kinds)) {
        result.append(element);
    }
    result.append(SelectDescendantElements(element, kinds));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

const DomNodeList& TModelAnswers::ElementsOfKinds(const QList<ElementName>& kinds) {
    const QString key = KindsKey(kinds);
    if (const auto found = FElementsOfKinds.constFind(key); found != FElementsOfKinds.constEnd()) {
        return found->second;
    }
    DomNodeList elements;
    if (std::all_of(kinds.begin(), kinds.end(),
                    [](const ElementName& kind) { return CollectedKinds().contains(kind); })) {
        EnsureCollected();
        for (const DomNode& element : std::as_const(FElementsOfKinds[KindsKey(CollectedKinds())].second)) {
            if (IsOfKind(element, kinds)) {
                elements.append(element);
            }
        }
    } else {
        elements = SelectDescendantElements(FModelDoc.asNode(), kinds);
    }
    return FElementsOfKinds.insert(key, {kinds, std::move(elements)})->second;
}

const IdCache& TModelAnswers::Ids() {
    EnsureCollected();
    return *FIds;
}

TNamesCache& TModelAnswers::Names() {
    EnsureCollected();
    return FNames;
}

void TModelAnswers::Collect() {
    FElementsOfKinds.clear();
    FNames.Clear();
    FIds = std::make_unique<IdCache>();
    const QList<ElementName>& kinds = CollectedKinds();
    DomNodeList elements = SelectElementsAndIds(FModelDoc, kinds, *FIds);
    QHash<QString, DomNodeList> named;
    for (const DomNode& element : std::as_const(elements)) {
        if (element.namespaceUri() == ns::Mim && UniqueNameTypes().Contains(element.localName())) {
            named[element.localName()].append(element);
        }
    }
    // Every counted kind, those without elements too: a first name of the kind is then counted, not walked for.
    for (const QString& kind : UniqueNameTypeList()) {
        FNames.CountFrom(kind, named.value(kind));
    }
    FElementsOfKinds.insert(KindsKey(kinds), {kinds, std::move(elements)});
    FCollected = true;
}

void TModelAnswers::ElementChanged(const DomNode& element) {
    // The kept lists show names: a changed name, or a text inside one, makes them stale.
    for (DomNode step = element; !step.isNull() && step.isElement(); step = step.parentNode()) {
        if (step.localName() == u"naam" && step.namespaceUri() == ns::Mim) {
            FKept.clear();
            break;
        }
    }
    // A name's uniqueness is that of the nearest element at or above it whose names are counted.
    for (DomNode step = element; !step.isNull() && step.isElement(); step = step.parentNode()) {
        if (FNames.IsCounted(step.localName())) {
            FNames.Learn(step);
        }
    }
}

void TModelAnswers::ChildrenChanged(const DomNode& child) {
    FKept.clear();
    if (child.isNull()) {
        // Nothing says what arrived or left: the answers are found again when asked.
        FElementsOfKinds.clear();
        FIds.reset();
        FNames.Clear();
        FCollected = false;
        return;
    }
    const bool arrived = IsAttached(child);
    // What lies at or below the child goes, with whatever was removed; what is there now comes (back) in.
    const auto gone = [&child](const DomNode& element) {
        return element.isSameOrDescendantOf(child) || !IsAttached(element);
    };
    for (auto& [kinds, elements] : FElementsOfKinds) {
        elements.erase(std::remove_if(elements.begin(), elements.end(), gone), elements.end());
        if (arrived) {
            const DomNodeList block = ElementsAtOrBelow(child, kinds);
            const qsizetype at =
                std::partition_point(elements.begin(), elements.end(),
                                     [&child](const DomNode& element) { return Precedes(element, child); }) -
                elements.begin();
            elements.insert(at, block.size(), DomNode());
            std::copy(block.begin(), block.end(), elements.begin() + at);
        }
    }
    if (FIds) {
        for (auto it = FIds->begin(); it != FIds->end();) {
            it = gone(it.value()) ? FIds->erase(it) : std::next(it);
        }
        if (arrived) {
            CollectIds(child, *FIds);
        }
    }
    FNames.ForgetIf(gone);
    if (arrived) {
        for (DomNode node = child; !node.isNull(); node = NextInDocumentOrder(node, child)) {
            if (node.isElement() && FNames.IsCounted(node.localName())) {
                FNames.Learn(node);
            }
        }
    }
}

TModelAnswers* KeptAnswers(const DomDocument& doc) {
    return doc.isNull() ? nullptr : Registry().value(doc.raw(), nullptr);
}

TModelHold::TModelHold(DomDocument modelDoc) : FModelDoc(std::move(modelDoc)) {
    if (!FModelDoc.isNull()) {
        ++Holds()[FModelDoc.raw()];
    }
}

TModelHold::~TModelHold() {
    if (!FModelDoc.isNull() && --Holds()[FModelDoc.raw()] == 0) {
        Holds().remove(FModelDoc.raw());
    }
}

bool IsModelHeld(const DomDocument& modelDoc) {
    return !modelDoc.isNull() && Holds().contains(modelDoc.raw());
}

DomNodeList SelectModelElements(const DomDocument& doc, const QList<ElementName>& kinds, const QStringList& ids,
                                DomNodeList& elementsById) {
    TModelAnswers* answers = KeptAnswers(doc);
    if (answers == nullptr) {
        return SelectDescendantElements(doc.asNode(), kinds, ids, elementsById);
    }
    elementsById = DomNodeList(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        elementsById[i] = answers->Ids().value(ids[i]);
    }
    return answers->ElementsOfKinds(kinds);
}

// ---------------------------------------------------------------------------------------------------------------

TModelChanges::TModelChanges(QObject* parent) : QObject(parent) {}

TModelChanges::~TModelChanges() {
    // Quietly: the listeners may be gone already.
    if (FAnswers) {
        Registry().remove(FAnswers->ModelDoc().raw());
    }
}

void TModelChanges::NotifyElementChanged(const DomNode& element) {
    if (element.isNull()) {
        return;
    }
    ++FGeneration;
    if (FAnswers) {
        FAnswers->ElementChanged(element);
    }
    emit OnElementChanged(element);
}

void TModelChanges::NotifyChildrenChanged(const DomNode& parent, const DomNode& child) {
    if (parent.isNull()) {
        return;
    }
    ++FGeneration;
    if (FAnswers) {
        FAnswers->ChildrenChanged(child);
    }
    emit OnChildrenChanged(parent, child);
}

void TModelChanges::NotifyReset(const DomDocument& modelDoc) {
    ++FGeneration;
    if (FAnswers) {
        Registry().remove(FAnswers->ModelDoc().raw());
        FAnswers.reset();
    }
    if (!modelDoc.isNull()) {
        FAnswers = std::make_unique<TModelAnswers>(modelDoc);
        // Part of the open (or new) the user waits for, instead of the first click after it.
        FAnswers->Collect();
        Registry().insert(modelDoc.raw(), FAnswers.get());
    }
    emit OnModelReset(modelDoc);
}

} // namespace trevolo
