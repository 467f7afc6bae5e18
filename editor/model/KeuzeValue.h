#pragma once

// The choice constructs of MIM, whose value is a set of references: the object types among which a relation target
// is chosen, the datatypes among which a value type is chosen, and the choices between attribute types that an
// object type refers to. A value offers every candidate with a check mark and, on every change of the marks,
// rewrites the metadatum to hold exactly the checked choices in list order.

#include "MetadataValue.h"
#include "XmlHelpers.h"

#include <QList>

namespace trevolo {

enum class TKeuzeKind {
    Relatiedoelen,       // mim:Relatiedoel elements, each holding one mim-ref:ObjecttypeRef
    Datatypen,           // mim-ref:DatatypeRef, mim-ext:ConstructieRef and mim:Datatype
    RefAttribuutsoorten, // mim-ref:KeuzeRef
};

struct TKeuzeCandidate {
    QString Text;
    DomNode Element;   // null for a primitive datatype
    QString Primitive; // the primitive datatype's name
};

// The kinds of the elements offered for a choice of the kind.
const QList<ElementName>& KeuzeCandidateKinds(TKeuzeKind kind);

// "1_" + name for a primitive; the kind's code, "_" and the name ("ZZ" without one) for an element, constructs
// with no code, so after every datatype.
QString GetDatatypeSortKey(const TKeuzeCandidate& candidate);

class TKeuzeValue : public TMetadataValue {
public:
    explicit TKeuzeValue(TKeuzeKind kind) : FKind(kind) {}

    TKeuzeKind Kind() const { return FKind; }
    // Fills the list in its order and checks the candidates the metadatum refers to now.
    void Bind(const DomNode& metadataElement) override;
    // The checked items' texts joined by ", " (a comma inside a name gets its blank too).
    QString Text() const override;

    const QList<TKeuzeCandidate>& Candidates() const { return FCandidates; }
    const QList<bool>& Checked() const { return FChecked; }
    QStringList ItemTexts() const;

    // A new set of check marks (one per candidate): the metadatum is rewritten from it; true when the document
    // changed. Children that were no checked choice (text, comments, references that do not resolve) are gone
    // afterwards. A choice that stays checked keeps its child as it is.
    bool SetChecked(const QList<bool>& checked);
    bool SetChecked(int index, bool checked);

private:
    QString CandidateKey(const TKeuzeCandidate& candidate) const;

    TKeuzeKind FKind;
    QList<TKeuzeCandidate> FCandidates;
    QList<bool> FChecked;
};

} // namespace trevolo
