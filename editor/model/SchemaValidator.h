#pragma once

// The XML Schema check of a model as saving would write it: the save structure, validated against the program's
// schema for the model's relation-modelling type, each error reported on the nearest model element with an id.

#include "Validators.h"

#include <functional>

namespace trevolo {

// Model document text and save-structure stylesheet text -> the save structure's text.
using TSaveStructureTransform = std::function<QString(const QString& modelXml, const QString& xslToSaveStructure)>;

// The transformation that File > Save uses: the stylesheet on the Java side, cached under "XSLT_TO_SAVE_STRUCTURE".
// Raises EJavaFailure when the Java side failed.
QString TransformToSaveStructure(const QString& modelXml, const QString& xslToSaveStructure);

// A save structure that came out empty: there was nothing to check against the schema.
inline const QString SchemaCheckFailedMessage =
    QStringLiteral("Het model kon niet tegen het schema worden gecontroleerd: de omzetting naar MIM XML gaf geen "
                   "resultaat.");

class TSchemaValidator : public TValidatorBase {
public:
    // Without a transform the save structure is made as File > Save makes it, from the model written to a file;
    // tests may give another.
    TSchemaValidator(DomDocument modelDoc, QString xslToSaveStructure, QString source,
                     TSaveStructureTransform transform = {});

    // One critical finding per schema error. An error that can't be traced to an element of the model is still a
    // finding, without element. Raises EJavaFailure when the save structure could not be made on the Java side, and
    // ETransformError when it came out empty.
    void Validate(const IdCache* idCache) override;

    // Validates a save structure that is already at hand (the part of Validate after the transformation).
    void ValidateSaveStructure(const DomDocument& saveStructure, const IdCache* idCache);

private:
    DomNode ModelElementFor(const DomNode& errorNode, const IdCache* idCache) const;

    QString FXslToSaveStructure;
    TSaveStructureTransform FTransform;
};

// "{" + namespace URI + "}" -> prefix + ":" for every namespace of the program.
QString PrefixNamespaces(const QString& message);

} // namespace trevolo
