#pragma once

// One validation run over the open model: the metamodel rules and the XML Schema check, with one id index for both,
// their findings in one list and the two counts. Made for one run; its findings hold their elements, so they stay
// usable after the validator is gone.

#include "SchemaValidator.h"
#include "Validators.h"

#include <memory>

namespace trevolo {

class TCombinedValidator : public TValidatorBase {
public:
    // The transform is the one File > Save uses unless a test gives another.
    TCombinedValidator(DomDocument modelDoc, QString xslToSaveStructure, TSaveStructureTransform transform = {});

    // Rule findings in document order of their elements (duplicate ids first), then schema findings in the order
    // the schema check reports them. Any exception ends the run; the findings appended before it stay, the counts
    // stay 0.
    void ValidateAll();

    int CriticalErrorCount() const { return FCriticalErrorCount; }
    int NonCriticalErrorCount() const { return FNonCriticalErrorCount; }

    // Same as ValidateAll; the run builds its own id index.
    void Validate(const IdCache* idCache) override;

private:
    int FCriticalErrorCount = 0;
    int FNonCriticalErrorCount = 0;
    QString FXslToSaveStructure;
    TSaveStructureTransform FTransform;
};

// The location a finding is shown at (GetElementLocation); empty for a finding without element.
QString ValidationResultLocation(const TValidationResult& result);

} // namespace trevolo
