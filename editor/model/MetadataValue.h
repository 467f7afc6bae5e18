#pragma once

// What the property editors of the metadata grid know without a window: which editor a metadatum gets, the text a
// value shows, the items a list offers, and what a change writes into the model document. Each edit frame holds one
// of these values and only shows it; the grid reads the same value for its "Waarde" column.
//
// A value never writes while it is being bound, with one exception: an empty string metadatum that carries a
// me:default receives the default. Otherwise the document changes only when the user's choice differs from what
// the element holds, so showing a row leaves comments and other content of its element alone.

#include "Helpers.h"
#include "XmlDom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace trevolo {

// The editors of me:editor, compared exactly; anything else (the metamodel's "stringEdit", an unknown or missing
// value) is the plain string editor.
enum class TMetadataEditorKind {
    String,
    NonEdit,
    Combo,
    ComboString,
    Boolean,
    Ref,
    KeuzeRelatiedoelen,
    KeuzeDatatypen,
    KeuzeRefAttribuutsoorten,
    Xhtml,
};

TMetadataEditorKind MetadataEditorKind(const DomNode& metadataElement);

inline const QString NaamOnbekend = QStringLiteral("-- Naam onbekend --");
inline const QString PackageNaamOnbekend = QStringLiteral("-- Package naam onbekend --");
inline const QString OnbekendeNaam = QStringLiteral("-- Onbekende naam --");

// The text of the element's mim:naam child; the default when it has none.
QString ElementNaam(const DomNode& element, const QString& defaultText = NaamOnbekend);
// The name of the package (domain, view or external package) the element lies in, PackageNaamOnbekend outside
// any package.
QString PackageNaam(const DomNode& element);
// "Objecttype: Adres (Kern)": the local name, the name and the package name of a candidate element.
QString CandidateText(const DomNode& element);
// Ordinal comparison in which the letters a to z count as A to Z; every other character compares by code unit.
int CompareSortKeys(const QString& a, const QString& b);
// The sort key of a candidate element: the code of its kind (local name; none for a kind without one), "_" and its
// name ("ZZ" when it has none, so after the usual names).
QString KindSortKey(const QHash<QString, QString>& kindCodes, const DomNode& element);

// A new reference element (not yet in the tree) that points at the target by "#" + its id and holds its name.
DomNode CreateReferenceElement(const DomNode& target, const QString& namespaceUri, const QString& qualifiedName);
// A new mim:Datatype that names a primitive datatype.
DomNode CreatePrimitiveDatatypeElement(const DomDocument& doc, const QString& name);
// A value as a row shows it: a text of several lines with its blanks and line breaks as single blanks on one line,
// any other text as it is.
QString OneLineText(const QString& text);

// Makes the given elements the only content of the metadata element, unless it already holds exactly such
// elements (same names, attributes and texts, nothing else); true when the document changed.
bool ReplaceContent(const DomNode& metadataElement, const DomNodeList& newChildren);

// ---------------------------------------------------------------------------------------------------------------

// A metadatum bound to its element. This base shows the element's text and never writes; it serves the read-only
// rows.
class TMetadataValue {
public:
    virtual ~TMetadataValue() = default;

    // Binds to the element and reads what the editor needs from the model; done once per value.
    virtual void Bind(const DomNode& metadataElement);
    const DomNode& MetadataElement() const { return FElement; }
    bool IsBound() const { return !FElement.isNull(); }
    // The value as the grid's "Waarde" column shows it; empty while unbound.
    virtual QString Text() const;

protected:
    // Sets the element's text (one text node, none for empty text) when it differs from the text it has; true
    // when the document changed. What XML cannot hold never enters the model, whichever editor or way (a paste, a
    // drop, an input method) brought it: it goes, and a vertical tab or form feed becomes what `breaks` says.
    bool WriteText(const QString& value, TBreakCharacters breaks = TBreakCharacters::Drop);

    DomNode FElement;
};

// Free text (and the read-only form, where the frame simply offers no typing).
class TStringValue : public TMetadataValue {
public:
    // An empty element with a me:default receives the default.
    void Bind(const DomNode& metadataElement) override;
    // The user's text; true when the document changed. The text may hold lines (the "String Editor" writes them): a
    // vertical tab or form feed becomes a line feed.
    bool SetText(const QString& value);
};

// A value picked from a list of item texts; -1 when no item is selected.
class TListValue : public TMetadataValue {
public:
    const QStringList& ItemTexts() const { return FItemTexts; }
    int SelectedIndex() const { return FSelectedIndex; }
    // The user picks an item: writes its value (here: the item's text); true when the document changed.
    virtual bool Pick(int index);

protected:
    QStringList FItemTexts;
    int FSelectedIndex = -1;
};

// "Ja" (true), "Nee" (false) and, for an empty element, an empty item.
class TBooleanValue : public TListValue {
public:
    void Bind(const DomNode& metadataElement) override;
    QString Text() const override;
    bool Pick(int index) override;
};

// One of me:options (split at ";"), with an empty item after them when the metadatum is optional.
class TComboValue : public TListValue {
public:
    void Bind(const DomNode& metadataElement) override;
};

// me:options to pick from, or any typed text.
class TComboStringValue : public TListValue {
public:
    void Bind(const DomNode& metadataElement) override;
    // A typed text: one line, like the options, so a vertical tab or form feed goes.
    bool SetText(const QString& value);
};

// The value class for an editor kind, unbound. The reference and multi-choice values are in RefValue.h and
// KeuzeValue.h, the rich-text value in XhtmlContent.h.
std::shared_ptr<TMetadataValue> CreateMetadataValue(TMetadataEditorKind kind);

} // namespace trevolo
