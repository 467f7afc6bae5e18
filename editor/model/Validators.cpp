/*
 * Checks every element of a model against the rule that its editor attribute "validator" names.
 * TCustomValidator::Validate walks the document and, for each element, IsValid looks the rule up
 * through RuleOf and builds the matching validator with Check. Each failing check becomes a
 * TValidationResult with its message, critical flag and source. Most rules first run the base
 * required-value check and apply their own test only when that passes. Name uniqueness over the
 * model is counted once per kind in a TNamesCache that the run shares, and a TRegExRunState makes
 * a formal-pattern check that could not run be reported once.
 */
#include "Validators.h"

#include "Constants.h"

#include <QRegularExpression>

namespace trevolo {

namespace {

const QString ValidatorAttr = QStringLiteral("validator");

QString Title(const DomNode& node) {
    return GetEditorAttribute(node, QStringLiteral("title"));
}

// XPath's normalize-space() treats only these four as white space.
bool IsXPathSpace(QChar c) {
    // Any other character, a no-break space included, makes a text count as holding a value.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool HasText(const DomNode& node) {
    const QString text = node.text();
    for (const QChar c : text) {
        if (!IsXPathSpace(c)) {
            return true;
        }
    }
    return false;
}

// A child text that holds more than white space, at any depth; with `otherElementsCount`, a child element outside
// the XHTML namespace counts as well.
bool HasTextBelow(const DomNode& elem, bool otherElementsCount) {
    for (DomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling()) {
        switch (child.nodeType()) {
        case DomNodeType::Element:
            // Only at the top level does a non-XHTML child element count as a value by itself.
            // XHTML elements, and every element further down, count only through the text they
            // hold. For example, rich text holding just an empty paragraph has no value.
            if ((otherElementsCount && child.namespaceUri() != ns::Xhtml) || HasTextBelow(child, false)) {
                return true;
            }
            break;
        case DomNodeType::Text:
        // A CDATA section counts like plain text.
        case DomNodeType::CData:
            if (HasText(child)) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// A child element, or a child text that holds more than white space (what "*|text()[normalize-space()]" selects),
// except that rich text counts only with text in it: an editor that was left empty stores an empty paragraph. Done
// by hand because the walk asks it of every element of the model.
bool HasValue(const DomNode& elem) {
    return HasTextBelow(elem, true);
}

// Runs the required-value check of the base class first; the rule's own check only when that passed.
#define REQUIRED_FIRST()                                                                                               \
    if (!TBaseValidator::IsValid(msg, isCritical)) {                                                                   \
        return false;                                                                                                  \
    }

// Fail leaves isCritical as it was, which is usually as the base check set it from the
// "isCritical" attribute. FailCritical always forces it to true.
bool Fail(QString& msg, const QString& text) {
    msg = text;
    return false;
}

bool FailCritical(QString& msg, bool& isCritical, const QString& text) {
    isCritical = true;
    msg = text;
    return false;
}

bool UniqueOrFail(const DomNode& elem, const QString& xpath, QString& msg, bool& isCritical, const QString& text) {
    // The || short-circuits: the message and the critical flag are written only when the values
    // are not unique.
    return AreValuesUnique(elem, xpath) || FailCritical(msg, isCritical, text);
}

// The texts of the element's mim:naam children.
QStringList NamesOf(const DomNode& element) {
    QStringList names;
    for (DomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only direct children in the MIM namespace are read. A mim:naam further down belongs to
        // another element and is not counted.
        if (child.isElement() && child.localName() == u"naam" && child.namespaceUri() == ns::Mim) {
            names.append(child.text());
        }
    }
    return names;
}

} // namespace

// The tables below are made once and never destroyed: whatever ends the process (a library's exit() on another
// thread included), a validation still running on the UI thread finds them intact.

const QStringList& UniqueNameTypeList() {
    static const QStringList& kinds = *new QStringList{QStringLiteral("Objecttype"),
                                                       QStringLiteral("PrimitiefDatatype"),
                                                       QStringLiteral("GestructureerdDatatype"),
                                                       QStringLiteral("Enumeratie"),
                                                       QStringLiteral("Codelijst"),
                                                       QStringLiteral("Referentielijst"),
                                                       QStringLiteral("KeuzeAttributen"),
                                                       QStringLiteral("KeuzeRelatiedoelen")};
    return kinds;
}

const TSet<QString>& UniqueNameTypes() {
    // Built from UniqueNameTypeList, so the list and the set always hold the same kinds.
    static const TSet<QString>& kinds = *new TSet<QString>([] {
        TSet<QString> set;
        for (const QString& kind : UniqueNameTypeList()) {
            set.Include(kind);
        }
        return set;
    }());
    return kinds;
}

// ---------------------------------------------------------------------------------------------------------------

void TNamesCache::Add(TKindNames& names, const DomNode& element) {
    // Names are normalised before they are counted, so two names that NormalizeForCompare makes
    // equal count as one name. An element with two mim:naam children adds to both counts.
    const QStringList normalised = NormalizeForCompare(NamesOf(element));
    for (const QString& name : normalised) {
        ++names.Counts[name];
    }
    // The normalised names are kept per element. Forget can then take back exactly what was added,
    // even after the element's names have been edited in the document.
    names.ByElement.insert(element.raw(), {element, normalised});
}

int TNamesCache::Count(const DomDocument& doc, const QString& kind, const QString& normalisedName) {
    // A kind is counted from the whole document the first time it is asked for. Later calls only
    // read the counts, so a cache that outlives one check must be kept in step with edits through
    // Learn, Forget and ForgetIf.
    if (!FKinds.contains(kind)) {
        CountFrom(kind, SelectDescendantElements(doc.asNode(), {{ns::Mim, kind}}));
    }
    // A name that no element of the kind carries gives 0 through value().
    return FKinds.constFind(kind)->Counts.value(normalisedName);
}

void TNamesCache::CountFrom(const QString& kind, const DomNodeList& elements) {
    TKindNames names;
    for (const DomNode& element : elements) {
        Add(names, element);
    }
    FKinds.insert(kind, std::move(names));
}

void TNamesCache::Forget(const DomNode& element) {
    const auto kind = FKinds.find(element.localName());
    // The cache is keyed by local name. An element of a kind that was never counted, or outside
    // the MIM namespace, leaves the cache unchanged.
    if (kind == FKinds.end() || element.namespaceUri() != ns::Mim) {
        return;
    }
    const auto entry = kind->ByElement.constFind(element.raw());
    if (entry == kind->ByElement.constEnd()) {
        return;
    }
    for (const QString& name : entry->second) {
        // Worked example: a name counted twice drops to 1 and stays. A name counted once drops to
        // 0 and its entry is removed, so Counts holds only names still in use.
        if (--kind->Counts[name] <= 0) {
            kind->Counts.remove(name);
        }
    }
    kind->ByElement.erase(entry);
}

void TNamesCache::Learn(const DomNode& element) {
    const auto kind = FKinds.find(element.localName());
    if (kind == FKinds.end() || element.namespaceUri() != ns::Mim) {
        return;
    }
    // Forgetting first means that learning an element the cache already holds replaces its old
    // names rather than counting them twice.
    Forget(element);
    Add(*kind, element);
}

void TNamesCache::ForgetIf(const std::function<bool(const DomNode&)>& test) {
    for (TKindNames& names : FKinds) {
        DomNodeList gone;
        // The elements to drop are gathered first and forgotten afterwards, because Forget erases
        // entries from the same ByElement map.
        for (const auto& entry : std::as_const(names.ByElement)) {
            if (test(entry.first)) {
                gone.append(entry.first);
            }
        }
        for (const DomNode& element : gone) {
            Forget(element);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------

bool TBaseValidator::IsValid(QString& msg, bool& isCritical) {
    // isCritical is set from the attribute before any test, so a missing required value is
    // critical exactly when the element is marked so.
    isCritical = GetEditorAttribute(FElem, QStringLiteral("isCritical")) == u"true";
    // Only a minOccurs of exactly "1" makes a value required. Any other value, or none, lets an
    // empty element pass.
    if (GetEditorAttribute(FElem, QStringLiteral("minOccurs")) == u"1" && !HasValue(FElem)) {
        msg = QStringLiteral("Waarde is verplicht");
        return false;
    }
    return true;
}

bool TNaamValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    const DomNode parent = FElem.parentNode();
    const QString kind = parent.localName();
    // Uniqueness is checked only when the parent is one of the kinds in UniqueNameTypes. A naam of
    // any other parent passes once the required check has passed.
    if (!UniqueNameTypes().Contains(kind)) {
        return true;
    }
    // The own value is normalised the same way as the cache's counts, so the lookup finds the
    // matching entry.
    const QString own = NormalizeForCompare({Value()}).constFirst();
    TNamesCache ownCache;
    // Without a shared cache, a fresh one counts the whole document again for this one check.
    TNamesCache& names = FNamesCache != nullptr ? *FNamesCache : ownCache;
    // The parent's own name is among those counted, so a count of 2 or more means that at least
    // one other element of the same kind has that name.
    if (names.Count(FElem.ownerDocument(), kind, own) < 2) {
        return true;
    }
    return FailCritical(
        msg, isCritical,
        QStringLiteral("De naam van een %1 moet uniek zijn over het hele informatiemodel").arg(Title(parent)));
}

bool TEnumValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    const QString value = Value();
    // An empty value passes here; whether a value is needed at all was settled by the base check.
    if (value.isEmpty()) {
        return true;
    }
    // The options are a ";"-separated list, and the value must equal one entry exactly, case
    // included.
    const QStringList options = GetEditorAttribute(FElem, QStringLiteral("options")).split(u';');
    if (options.contains(value)) {
        return true;
    }
    return FailCritical(msg, isCritical,
                        QStringLiteral("De waarde \"%1\" is niet toegestaan, de mogelijke waarden zijn: \"%2\"")
                            .arg(value, options.join(QStringLiteral(", "))));
}

bool TRefValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    for (DomNode child = FElem.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only child elements with an xlink:href are checked. The first one whose target
        // ResolveHref cannot find fails the element.
        if (!child.isElement() || !child.hasAttributeNS(XLinkNamespace, QStringLiteral("href"))) {
            continue;
        }
        if (ResolveHref(child, FIdCache).isNull()) {
            return FailCritical(
                msg, isCritical,
                QStringLiteral("Het doelelement van een referentie in \"%1\" bestaat niet (meer)").arg(Title(FElem)));
        }
    }
    return true;
}

bool TKeuzeRelatiedoelenValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    // Fewer than two child elements, zero or one, fails critically.
    return CountChildElements(FElem) >= 2 ||
           FailCritical(msg, isCritical, QStringLiteral("Keuze moet minstens twee relatiedoelen bevatten"));
}

bool TKeuzeDatatypenValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    return CountChildElements(FElem) >= 2 ||
           FailCritical(msg, isCritical, QStringLiteral("Keuze moet minstens twee datatypen bevatten"));
}

bool TKardinaliteitValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    // Accepts, for example, "0", "12", "0..*" and "1..4". Rejects "01", "1..0", "*" alone and
    // "..*".
    static const QRegularExpression& pattern =
        *new QRegularExpression(QStringLiteral(R"(^(?:0|[1-9][0-9]*)(\.\.(?:[1-9][0-9]*|\*))?$)"));
    const QString value = Value();
    if (value.isEmpty() || pattern.match(value).hasMatch()) {
        return true;
    }
    return FailCritical(
        msg, isCritical,
        QStringLiteral("Incorrecte kardinaliteit waarde; correcte waarden zijn bijvoorbeeld 1, 0..*, 1..* of 2..4"));
}

bool TLengteValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    // Accepts, for example, "5", "1..10" and "3,2". Rejects "0", "05" and "1..*".
    static const QRegularExpression& pattern =
        *new QRegularExpression(QStringLiteral(R"(^(?:[1-9][0-9]*)((\.{2}|,)[1-9][0-9]*)?$)"));
    const QString value = Value();
    if (value.isEmpty() || pattern.match(value).hasMatch()) {
        return true;
    }
    return FailCritical(msg, isCritical, QStringLiteral("Incorrecte waarde voor lengte"));
}

bool TFormeelPatroonValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    const QString value = Value();
    if (value.isEmpty()) {
        return true;
    }
    // Once this run has found that formal patterns cannot be checked, every later pattern passes
    // without a finding of its own.
    if (FRunState != nullptr && FRunState->Unavailable) {
        // The run already has its one finding saying that no formal pattern could be checked.
        return true;
    }
    const TRegExCheckResult check = CheckRegExSyntax(value);
    // Ran says that the check itself took place. An empty SyntaxError then means that the pattern
    // is a valid expression.
    if (check.Ran) {
        return check.SyntaxError.isEmpty() ||
               FailCritical(msg, isCritical,
                            QStringLiteral("Formeel patroon is geen valide reguliere expressie: ") + check.SyntaxError);
    }
    // Not checked is not valid; but it is no fault of the model, so it does not block the model's use.
    isCritical = false;
    // Without a run state, each pattern that could not be checked gives its own finding, which is
    // not critical.
    if (FRunState == nullptr) {
        return Fail(msg, QStringLiteral("Formeel patroon kon niet worden gecontroleerd: ") + check.Failure);
    }
    // With a run state, the first pattern that could not be checked sets Unavailable and gives the
    // one run-wide finding. The test above then lets later patterns pass.
    FRunState->Unavailable = true;
    return Fail(msg,
                QStringLiteral("De formele patronen van het model konden niet worden gecontroleerd: ") + check.Failure);
}

bool TURIValidator::IsValid(QString& msg, bool& isCritical) {
    REQUIRED_FIRST();
    const QString value = Value();
    // A bad URI is not forced to critical: Fail leaves isCritical as the base check set it from
    // the attribute.
    return value.isEmpty() || IsValidUri(value) || Fail(msg, QStringLiteral("Niet valide URI"));
}

bool TMixinValidator::IsValid(QString& msg, bool& isCritical) {
    // The boolean rule runs first; only an element that passes it goes on to the mixin count.
    if (!TBooleanValidator::IsValid(msg, isCritical)) {
        return false;
    }
    // Selects, below any mim:supertypen ancestor, the mim:mixin elements that are blank or exactly
    // "false". A blank value counts as a non-mixin generalisation.
    const DomNodeList nonMixins = FElem.selectNodes(
        QStringLiteral("ancestor::mim:supertypen//mim:mixin[not(normalize-space(.)) or (. = 'false')]"));
    return nonMixins.size() <= 1 ||
           FailCritical(msg, isCritical,
                        QStringLiteral("Slechts één niet-mixin generalisatie per objecctype is toegestaan"));
}

bool TReferentielijstValidator::IsValid(QString& msg, bool& isCritical) {
    // This rule and the uniqueness rules below skip the required-value check. They look only at
    // structure, and isCritical stays as the caller set it unless the rule fails.
    return !FElem.selectSingleNode(QStringLiteral("mim:referentieElementen/mim:ReferentieElement")).isNull() ||
           FailCritical(msg, isCritical,
                        QStringLiteral("Een Referentielijst moet minstens één Referentie-element bevatten"));
}

bool TEnumeratieValidator::IsValid(QString& msg, bool& isCritical) {
    // The XPath is relative to the element, so uniqueness holds within this one Enumeratie. Values
    // in other Enumeraties do not clash.
    return UniqueOrFail(FElem, QStringLiteral("mim:waarden/mim:Waarde/mim:naam"), msg, isCritical,
                        QStringLiteral("De namen van Enumeratiewaarden moeten uniek zijn binnen één Enumeratie"));
}

bool TKenmerkenValidator::IsValid(QString& msg, bool& isCritical) {
    return UniqueOrFail(FElem, QStringLiteral("mim-ext:Kenmerk/mim:naam"), msg, isCritical,
                        QStringLiteral("De namen van Kenmerken moeten uniek zijn binnen één modelelement"));
}

bool TInformatiemodelValidator::IsValid(QString& msg, bool& isCritical) {
    // All three package kinds go through one XPath, so a Domein and a View with the same name
    // clash as well.
    return UniqueOrFail(
        FElem,
        QStringLiteral("mim:domeinen/mim:Domein/mim:naam|mim:views/mim:View/mim:naam|mim:extern/mim:Extern/mim:naam"),
        msg, isCritical, QStringLiteral("De namen van packages moeten uniek zijn"));
}

bool TPackageValidator::IsValid(QString& msg, bool& isCritical) {
    return UniqueOrFail(
        FElem,
        QStringLiteral("mim:datatypen/*/mim:naam|mim:objecttypen/mim:Objecttype/mim:naam|"
                       "mim:gegevensgroeptypen/mim:Gegevensgroeptype/mim:naam|mim:keuzen/*/mim:naam|"
                       "mim-ext:constructies/mim-ext:Constructie/mim:naam"),
        msg, isCritical,
        QStringLiteral("De namen van Datatypen, Objecttypen, Gegevensgroeptypen, Keuzen en Constructies "
                       "moeten uniek zijn binnen één package"));
}

bool TObjecttypeGegevensgroeptypeValidator::IsValid(QString& msg, bool& isCritical) {
    return UniqueOrFail(FElem,
                        QStringLiteral("mim:attribuutsoorten/mim:Attribuutsoort/mim:naam|"
                                       "mim:gegevensgroepen/mim:Gegevensgroep/mim:naam|"
                                       "mim:relatiesoorten/mim:Relatiesoort/mim:naam|"
                                       "mim:externeKoppelingen/mim:ExterneKoppeling/mim:naam|"
                                       "mim-ext:constructies/mim-ext:Constructie/mim:naam"),
                        msg, isCritical,
                        QStringLiteral("De namen van Attribuutsoorten, Gegevensgroepen, Relatiesoorten, Externe "
                                       "koppelingen en Constructies moeten uniek zijn binnen één Objecttype of "
                                       "Gegevensgroeptype"));
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

enum class TRule {
    None,
    Naam,
    Enum,
    Boolean,
    Ref,
    KeuzeRelatiedoelen,
    KeuzeDatatypen,
    KeuzeRefAttribuutsoorten,
    Kardinaliteit,
    Lengte,
    FormeelPatroon,
    Uri,
    Xhtml,
    MinMax,
    Mixin,
    Referentielijst,
    Enumeratie,
    Kenmerken,
    Informatiemodel,
    Package,
    ObjecttypeGegevensgroeptype,
    NonEdit,
};

// An unknown or missing validator name maps to None, and the element then gets only the base
// required-value check.
TRule RuleOf(const QString& name) {
    static const QHash<QString, TRule>& rules = *new QHash<QString, TRule>{
        {QStringLiteral("naamValidator"), TRule::Naam},
        {QStringLiteral("enumValidator"), TRule::Enum},
        {QStringLiteral("booleanValidator"), TRule::Boolean},
        {QStringLiteral("refValidator"), TRule::Ref},
        {QStringLiteral("keuzeRelatiedoelenValidator"), TRule::KeuzeRelatiedoelen},
        {QStringLiteral("keuzeDatatypenValidator"), TRule::KeuzeDatatypen},
        {QStringLiteral("keuzeRefAttribuutsoortenValidator"), TRule::KeuzeRefAttribuutsoorten},
        {QStringLiteral("kardinaliteitValidator"), TRule::Kardinaliteit},
        {QStringLiteral("lengteValidator"), TRule::Lengte},
        {QStringLiteral("formeelPatroonValidator"), TRule::FormeelPatroon},
        {QStringLiteral("uriValidator"), TRule::Uri},
        {QStringLiteral("xhtmlValidator"), TRule::Xhtml},
        {QStringLiteral("minMaxValidator"), TRule::MinMax},
        {QStringLiteral("mixinValidator"), TRule::Mixin},
        {QStringLiteral("referentielijstValidator"), TRule::Referentielijst},
        {QStringLiteral("enumeratieValidator"), TRule::Enumeratie},
        {QStringLiteral("kenmerkenValidator"), TRule::Kenmerken},
        {QStringLiteral("informatieModelValidator"), TRule::Informatiemodel},
        {QStringLiteral("packageValidator"), TRule::Package},
        {QStringLiteral("objecttypeGegevensgroeptypeValidator"), TRule::ObjecttypeGegevensgroeptype},
        {QStringLiteral("nonEdit"), TRule::NonEdit},
    };
    return rules.value(name, TRule::None);
}

template <typename T, typename... Extra>
bool Check(const DomNode& elem, QString& msg, bool& isCritical, Extra... extra) {
    // The extra arguments follow the element into the validator's constructor, so each rule gets
    // only the cache or run state it uses.
    T validator(elem, extra...);
    return validator.IsValid(msg, isCritical);
}

} // namespace

bool TCustomValidator::IsValid(const DomNode& elem, QString& msg, bool& isCritical, TNamesCache* namesCache,
                               const IdCache* idCache, TRegExRunState* regExRunState) {
    switch (RuleOf(GetEditorAttribute(elem, ValidatorAttr))) {
    case TRule::None:
        return Check<TBaseValidator>(elem, msg, isCritical);
    case TRule::Naam:
        return Check<TNaamValidator>(elem, msg, isCritical, namesCache);
    case TRule::Enum:
        return Check<TEnumValidator>(elem, msg, isCritical);
    case TRule::Boolean:
        return Check<TBooleanValidator>(elem, msg, isCritical);
    case TRule::Ref:
        return Check<TRefValidator>(elem, msg, isCritical, idCache);
    case TRule::KeuzeRelatiedoelen:
        return Check<TKeuzeRelatiedoelenValidator>(elem, msg, isCritical);
    case TRule::KeuzeDatatypen:
        return Check<TKeuzeDatatypenValidator>(elem, msg, isCritical);
    case TRule::KeuzeRefAttribuutsoorten:
        return Check<TKeuzeRefAtttribuutsoortenValidator>(elem, msg, isCritical);
    case TRule::Kardinaliteit:
        return Check<TKardinaliteitValidator>(elem, msg, isCritical);
    case TRule::Lengte:
        return Check<TLengteValidator>(elem, msg, isCritical);
    case TRule::FormeelPatroon:
        return Check<TFormeelPatroonValidator>(elem, msg, isCritical, regExRunState);
    case TRule::Uri:
        return Check<TURIValidator>(elem, msg, isCritical);
    case TRule::Xhtml:
        return Check<TXhtmlValidator>(elem, msg, isCritical);
    case TRule::MinMax:
        return Check<TMinMaxValidator>(elem, msg, isCritical);
    case TRule::Mixin:
        return Check<TMixinValidator>(elem, msg, isCritical);
    case TRule::Referentielijst:
        return Check<TReferentielijstValidator>(elem, msg, isCritical);
    case TRule::Enumeratie:
        return Check<TEnumeratieValidator>(elem, msg, isCritical);
    case TRule::Kenmerken:
        return Check<TKenmerkenValidator>(elem, msg, isCritical);
    case TRule::Informatiemodel:
        return Check<TInformatiemodelValidator>(elem, msg, isCritical);
    case TRule::Package:
        return Check<TPackageValidator>(elem, msg, isCritical);
    case TRule::ObjecttypeGegevensgroeptype:
        return Check<TObjecttypeGegevensgroeptypeValidator>(elem, msg, isCritical);
    case TRule::NonEdit:
        // Not given by the metamodel description; an element marked so is taken as it is.
        return true;
    }
    // Reached only for a TRule value outside the cases above, which counts as valid.
    return true;
}

void TCustomValidator::Validate(const IdCache* idCache) {
    // A null document gives no findings and leaves FValidationResults as it was.
    if (FModelDoc.isNull()) {
        return;
    }
    // New caches for each run: names are counted from the document as it is now, and the flag for
    // unavailable formal patterns starts clear.
    TNamesCache namesCache;
    TRegExRunState regExRunState;
    // Depth first in document order, every element: model elements, wrappers, metadata and plain content alike.
    const DomNode root = FModelDoc.documentElement();
    for (DomNode node = root; !node.isNull(); node = NextInDocumentOrder(node, root)) {
        QString msg;
        bool isCritical = false;
        // Non-element nodes that the walk visits, such as text, are skipped. Each failing element
        // gives exactly one result, with the first message its rule produced.
        if (node.isElement() && !IsValid(node, msg, isCritical, &namesCache, idCache, &regExRunState)) {
            FValidationResults.append(TValidationResult(node, msg, isCritical, FSource));
        }
    }
}

} // namespace trevolo
