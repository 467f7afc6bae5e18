#include "CombinedValidator.h"

namespace trevolo {

namespace {

// Every element with an id, in document order. A second element with an id already in the index is a finding on
// that element; the index keeps the first, so references and schema errors still find an element.
IdCache BuildIdCache(const DomDocument& modelDoc, TValidationResults& duplicates) {
    IdCache idCache;
    const DomNode root = modelDoc.documentElement();
    for (DomNode node = root; !node.isNull(); node = NextInDocumentOrder(node, root)) {
        if (node.isElement() && node.hasAttribute(QStringLiteral("id"))) {
            const QString id = node.attribute(QStringLiteral("id"));
            if (idCache.contains(id)) {
                duplicates.append(TValidationResult(
                    node, QStringLiteral("Het id \"%1\" komt meer dan één keer voor in het model").arg(id), true,
                    TrevoloSource));
            } else {
                idCache.insert(id, node);
            }
        }
    }
    return idCache;
}

} // namespace

TCombinedValidator::TCombinedValidator(DomDocument modelDoc, QString xslToSaveStructure,
                                       TSaveStructureTransform transform)
    : TValidatorBase(std::move(modelDoc), QString()), FXslToSaveStructure(std::move(xslToSaveStructure)),
      FTransform(std::move(transform)) {}

void TCombinedValidator::ValidateAll() {
    // A second call is a new run, not an addition to the first.
    FValidationResults.clear();
    FCriticalErrorCount = 0;
    FNonCriticalErrorCount = 0;
    if (FModelDoc.isNull()) {
        return;
    }
    const IdCache idCache = BuildIdCache(FModelDoc, FValidationResults);

    TCustomValidator customValidator(FModelDoc, TrevoloSource);
    customValidator.Validate(&idCache);
    FValidationResults.append(customValidator.ValidationResults());

    TSchemaValidator schemaValidator(FModelDoc, FXslToSaveStructure, MimXmlSchemaSource, FTransform);
    schemaValidator.Validate(&idCache);
    FValidationResults.append(schemaValidator.ValidationResults());

    for (const TValidationResult& result : std::as_const(FValidationResults)) {
        if (result.IsCritical()) {
            ++FCriticalErrorCount;
        } else {
            ++FNonCriticalErrorCount;
        }
    }
}

void TCombinedValidator::Validate(const IdCache* /*idCache*/) {
    ValidateAll();
}

QString ValidationResultLocation(const TValidationResult& result) {
    return result.Element().isNull() ? QString() : GetElementLocation(result.Element());
}

} // namespace trevolo
