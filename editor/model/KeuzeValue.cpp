#include "KeuzeValue.h"

#include "Constants.h"
#include "Helpers.h"
#include "XmlHelpers.h"

#include <algorithm>

namespace trevolo {

namespace {

QString NameAndPackage(const DomNode& element) {
    return QStringLiteral("%1 (%2)").arg(ElementNaam(element), PackageNaam(element));
}

} // namespace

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

void TKeuzeValue::Bind(const DomNode& metadataElement) {
    TMetadataValue::Bind(metadataElement);
    FCandidates.clear();
    FChecked.clear();

    QString currentPath;
    QList<ElementName> kinds;
    switch (FKind) {
    case TKeuzeKind::Relatiedoelen:
        currentPath = QStringLiteral("*/mim-ref:ObjecttypeRef");
        kinds = {{ns::Mim, QStringLiteral("Objecttype")}};
        break;
    case TKeuzeKind::Datatypen:
        currentPath = QStringLiteral("mim-ref:DatatypeRef|mim-ext:ConstructieRef");
        kinds = {{ns::Mim, QStringLiteral("PrimitiefDatatype")}, {ns::Mim, QStringLiteral("GestructureerdDatatype")},
                 {ns::Mim, QStringLiteral("Enumeratie")},        {ns::Mim, QStringLiteral("Codelijst")},
                 {ns::Mim, QStringLiteral("Referentielijst")},   {ns::Mim, QStringLiteral("KeuzeDatatypen")},
                 {ns::MimExt, QStringLiteral("Constructie")}};
        break;
    case TKeuzeKind::RefAttribuutsoorten:
        currentPath = QStringLiteral("mim-ref:KeuzeRef");
        kinds = {{ns::Mim, QStringLiteral("KeuzeAttributen")}};
        break;
    }
    // The candidates and the elements the current references point at come from one walk over the model.
    QStringList ids;
    for (const DomNode& reference : FElement.selectNodes(currentPath)) {
        const QString href = reference.attributeNS(ns::Xlink, QStringLiteral("href"));
        if (href.startsWith(u'#')) {
            ids.append(href.mid(1));
        }
    }
    DomNodeList currentTargets;
    const DomNodeList elements =
        SelectDescendantElements(FElement.ownerDocument().asNode(), kinds, ids, currentTargets);
    const DomNodeList currentPrimitives =
        FKind == TKeuzeKind::Datatypen ? FElement.selectNodes(QStringLiteral("mim:Datatype/text()")) : DomNodeList();

    if (FKind == TKeuzeKind::Datatypen) {
        for (const QString& name : PrimitiveDatatypes) {
            FCandidates.append({name, DomNode(), name});
        }
    }
    for (const DomNode& element : elements) {
        FCandidates.append(
            {FKind == TKeuzeKind::Datatypen ? CandidateText(element) : NameAndPackage(element), element, QString()});
    }
    if (FKind == TKeuzeKind::Datatypen) {
        QList<std::pair<QString, TKeuzeCandidate>> keyed;
        keyed.reserve(FCandidates.size());
        for (const TKeuzeCandidate& candidate : std::as_const(FCandidates)) {
            keyed.append({GetDatatypeSortKey(candidate), candidate});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return CompareSortKeys(a.first, b.first) < 0; });
        FCandidates.clear();
        for (const auto& entry : std::as_const(keyed)) {
            FCandidates.append(entry.second);
        }
    } else {
        // The list keeps itself sorted by text, letters of either case alike.
        std::stable_sort(FCandidates.begin(), FCandidates.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
        });
    }

    for (const TKeuzeCandidate& candidate : std::as_const(FCandidates)) {
        FChecked.append(candidate.Element.isNull() ? NodeListContainsText(currentPrimitives, candidate.Primitive)
                                                   : InterfaceListContains(currentTargets, candidate.Element));
    }
}

QStringList TKeuzeValue::ItemTexts() const {
    QStringList texts;
    texts.reserve(FCandidates.size());
    for (const TKeuzeCandidate& candidate : FCandidates) {
        texts.append(candidate.Text);
    }
    return texts;
}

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

bool TKeuzeValue::SetChecked(int index, bool checked) {
    if (index < 0 || index >= FChecked.size()) {
        return false;
    }
    QList<bool> marks = FChecked;
    marks[index] = checked;
    return SetChecked(marks);
}

bool TKeuzeValue::SetChecked(const QList<bool>& checked) {
    if (!IsBound() || checked.size() != FCandidates.size()) {
        return false;
    }
    FChecked = checked;
    const DomDocument doc = FElement.ownerDocument();
    DomNodeList children;
    for (qsizetype i = 0; i < FCandidates.size(); ++i) {
        if (!FChecked[i]) {
            continue;
        }
        const TKeuzeCandidate& candidate = FCandidates[i];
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
    return ReplaceContent(FElement, children);
}

} // namespace trevolo
