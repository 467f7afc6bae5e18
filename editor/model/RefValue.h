#pragma once

// The single-valued references of a model (the type of an attribute type, the target of a relation, the supertype
// of a generalisation ...): which elements may be referred to from where a metadatum stands, how the list is
// ordered, and the one reference element (or mim:Datatype) that a choice leaves in the metadatum.

#include "MetadataValue.h"
#include "XmlHelpers.h"

namespace trevolo {

// Where the candidates of a rule are looked for.
enum class TRefScope {
    Document, // the whole model
    Domeinen, // below /*/mim:domeinen
    Views,    // below /*/mim:views
};

struct TRefRule {
    QString Context;          // matches when it selects a node from the metadata element
    QList<ElementName> Kinds; // the candidate elements' kinds
    TRefScope Scope = TRefScope::Document;
    QString OwnIdPath;       // when set: the id (from the metadata element) of the one element never offered
    bool Primitives = false; // the names of PrimitiveDatatypes are offered too
};

// The rules in the order they are tried; the first whose context matches decides.
const QList<TRefRule>& RefRules();
// The index of the rule for the metadata element in RefRules(), -1 when none applies.
int FindRefRule(const DomNode& metadataElement);

struct TRefCandidate {
    QString Text;
    DomNode Element;   // null for a primitive datatype
    QString Primitive; // the primitive datatype's name
};

// "01_" + name for a primitive; the kind's code, "_" and the name ("ZZ" without one) for an element.
QString GetRefSortKey(const TRefCandidate& candidate);
// The element that a reference to the target is written as: (namespace URI, qualified name).
ElementName RefElementFor(const DomNode& target);

class TRefValue : public TListValue {
public:
    // Fills the list: the rule's candidates in sort-key order, the current choice selected.
    void Bind(const DomNode& metadataElement) override;
    QString Text() const override;
    // Replaces the metadatum's content by one reference to the item's element, or by one mim:Datatype.
    bool Pick(int index) override;

    const QList<TRefCandidate>& Candidates() const { return FCandidates; }

private:
    QList<TRefCandidate> FCandidates;
};

} // namespace trevolo
