#pragma once

// The rules that the metamodel description attaches to the elements of a model: one finding record, one small rule
// class per me:validator value, and the walk that checks every element of a model document. The metadata grid checks
// single items through TCustomValidator::IsValid while it paints, so nothing here ever shows a dialog.

#include "Helpers.h"
#include "XmlHelpers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace trevolo {

// One finding. Holding the element's handle keeps the model document alive, so a finding never dangles, also after
// the element was deleted from the model.
class TValidationResult {
public:
    TValidationResult(DomNode elem, QString msg, bool isCritical, QString source)
        : FElem(std::move(elem)), FIsCritical(isCritical), FMsg(std::move(msg)), FSource(std::move(source)) {}

    // Null only for a schema finding that could not be traced to an element of the model.
    const DomNode& Element() const { return FElem; }
    bool IsCritical() const { return FIsCritical; }
    const QString& Msg() const { return FMsg; }
    const QString& Source() const { return FSource; }

private:
    DomNode FElem;
    bool FIsCritical;
    QString FMsg;
    QString FSource;
};

using TValidationResults = QList<TValidationResult>;

// How often each normalised name occurs among the elements of a kind (local name, "Objecttype"): counted per kind
// on the first question, in one walk, and kept in line by Learn and Forget as elements change, arrive and leave.
class TNamesCache {
public:
    // The elements of the kind in the document that carry the normalised name.
    int Count(const DomDocument& doc, const QString& kind, const QString& normalisedName);
    // Counts the names of the kind from its elements, found by the caller (every element of the kind in the
    // document), instead of in a walk at the first question.
    void CountFrom(const QString& kind, const DomNodeList& elements);
    // An element of a counted kind: its names count from now on (again, when it counted already).
    void Learn(const DomNode& element);
    // Its names count no longer.
    void Forget(const DomNode& element);
    // Forgets every counted element for which the test holds.
    void ForgetIf(const std::function<bool(const DomNode&)>& test);
    bool IsCounted(const QString& kind) const { return FKinds.contains(kind); }
    void Clear() { FKinds.clear(); }

private:
    struct TKindNames {
        QHash<QString, int> Counts;
        QHash<const void*, std::pair<DomNode, QStringList>> ByElement;
    };
    static void Add(TKindNames& names, const DomNode& element);
    QHash<QString, TKindNames> FKinds;
};

// The kinds whose names must be unique in the whole model.
const TSet<QString>& UniqueNameTypes();
// The same kinds, in a list.
const QStringList& UniqueNameTypeList();

inline const QString TrevoloSource = QStringLiteral("Trevolo");
inline const QString MimXmlSchemaSource = QStringLiteral("MIM XML Schema");

// ---------------------------------------------------------------------------------------------------------------
// The Java regular-expression check of formal patterns.
//
// The bridge's GetRegExSyntaxError shows an error dialog when Java cannot be reached and then answers "" - the
// answer for a valid pattern. A validator cannot tell the two apart that way, and the grid must not raise a dialog
// while it paints. So validation asks through this check, which never shows anything and says whether it ran.

struct TRegExCheckResult {
    bool Ran = false;    // false: the pattern was not checked at all
    QString SyntaxError; // when Ran: empty for a valid pattern, else Java's description of the error
    QString Failure;     // when not Ran: why (exception class and message, or that Java is not in use)
};

using TRegExSyntaxCheck = std::function<TRegExCheckResult(const QString& regex)>;

// The check the validators use: the Java side through the bridge, unless replaced.
TRegExCheckResult CheckRegExSyntax(const QString& regex);
// Replaces the check (tests); an empty function restores the Java one. Returns the previous replacement.
TRegExSyntaxCheck SetRegExSyntaxCheck(TRegExSyntaxCheck check);

// What one validation run learns about the regular-expression check: once it could not run, it is not tried again
// (each try may try to start the Java VM anew) and the run reports that once.
struct TRegExRunState {
    bool Unavailable = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Per-element rules

class TBaseValidator {
public:
    explicit TBaseValidator(DomNode elem) : FElem(std::move(elem)) {}
    virtual ~TBaseValidator() = default;
    TBaseValidator(const TBaseValidator&) = delete;
    TBaseValidator& operator=(const TBaseValidator&) = delete;

    // True when the element satisfies the rule. On false, msg holds the message and isCritical the criticality;
    // on true msg is left as it was. This base is the required-value check, which sets isCritical in every case.
    virtual bool IsValid(QString& msg, bool& isCritical);

protected:
    QString Value() const { return FElem.text(); }

    DomNode FElem;
};

class TNaamValidator : public TBaseValidator {
public:
    TNaamValidator(DomNode elem, TNamesCache* namesCache) : TBaseValidator(std::move(elem)), FNamesCache(namesCache) {}
    bool IsValid(QString& msg, bool& isCritical) override;

private:
    TNamesCache* FNamesCache;
};

class TEnumValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TBooleanValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
};

class TRefValidator : public TBaseValidator {
public:
    TRefValidator(DomNode elem, const IdCache* idCache) : TBaseValidator(std::move(elem)), FIdCache(idCache) {}
    bool IsValid(QString& msg, bool& isCritical) override;

private:
    const IdCache* FIdCache;
};

class TKeuzeRelatiedoelenValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TKeuzeDatatypenValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TKeuzeRefAtttribuutsoortenValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
};

class TKardinaliteitValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TLengteValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TFormeelPatroonValidator : public TBaseValidator {
public:
    // Without a run state (the grid) every pattern that could not be checked is a finding of its own; within a run
    // the first one stands for all and later ones are not checked again.
    TFormeelPatroonValidator(DomNode elem, TRegExRunState* runState = nullptr)
        : TBaseValidator(std::move(elem)), FRunState(runState) {}
    bool IsValid(QString& msg, bool& isCritical) override;

private:
    TRegExRunState* FRunState;
};

class TURIValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TXhtmlValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
};

class TMinMaxValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
};

class TMixinValidator : public TBooleanValidator {
public:
    using TBooleanValidator::TBooleanValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TReferentielijstValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TEnumeratieValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TKenmerkenValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TInformatiemodelValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TPackageValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

class TObjecttypeGegevensgroeptypeValidator : public TBaseValidator {
public:
    using TBaseValidator::TBaseValidator;
    bool IsValid(QString& msg, bool& isCritical) override;
};

// ---------------------------------------------------------------------------------------------------------------
// Whole-model validators

class TValidatorBase {
public:
    TValidatorBase(DomDocument modelDoc, QString source) : FModelDoc(std::move(modelDoc)), FSource(std::move(source)) {}
    virtual ~TValidatorBase() = default;
    TValidatorBase(const TValidatorBase&) = delete;
    TValidatorBase& operator=(const TValidatorBase&) = delete;

    const TValidationResults& ValidationResults() const { return FValidationResults; }
    virtual void Validate(const IdCache* idCache) = 0;

protected:
    DomDocument FModelDoc;
    TValidationResults FValidationResults;
    QString FSource;
};

class TCustomValidator : public TValidatorBase {
public:
    TCustomValidator(DomDocument modelDoc, QString source) : TValidatorBase(std::move(modelDoc), std::move(source)) {}

    // Checks one element by the rule its me:validator names. The grid passes no caches and no run state.
    static bool IsValid(const DomNode& elem, QString& msg, bool& isCritical, TNamesCache* namesCache,
                        const IdCache* idCache, TRegExRunState* regExRunState = nullptr);

    // Checks every element of the model document in document order and appends a finding for each that fails.
    void Validate(const IdCache* idCache) override;
};

} // namespace trevolo
