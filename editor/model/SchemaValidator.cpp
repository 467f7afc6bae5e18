#include "SchemaValidator.h"

#include "Constants.h"
#include "Errors.h"
#include "JavaAPI.h"
#include "ModelIO.h"

namespace trevolo {

QString TransformToSaveStructure(const QString& modelXml, const QString& xslToSaveStructure) {
    const TRaiseJavaFailures javaFailuresRaised;
    return GetJavaAPI().Transform(1, modelXml, xslToSaveStructure, nullptr, nullptr, nullptr,
                                  QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
}

QString PrefixNamespaces(const QString& message) {
    QString result = message;
    const QHash<QString, QString>& prefixes = PrefixesByNamespace();
    for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it) {
        result.replace(u'{' + it.key() + u'}', it.value() + u':');
    }
    return result;
}

TSchemaValidator::TSchemaValidator(DomDocument modelDoc, QString xslToSaveStructure, QString source,
                                   TSaveStructureTransform transform)
    : TValidatorBase(std::move(modelDoc), std::move(source)), FXslToSaveStructure(std::move(xslToSaveStructure)),
      FTransform(std::move(transform)) {}

void TSchemaValidator::Validate(const IdCache* idCache) {
    // Under a debugger the Java side is off, so there is no save structure to check.
    if (FModelDoc.isNull() || IsDebuggerAttached()) {
        return;
    }
    // A failed transformation ends the run with its one message, and one that gave nothing with the message below,
    // rather than pass a model that was never checked.
    const TRaiseJavaFailures javaFailuresRaised;
    QString saved;
    if (FTransform) {
        saved = FTransform(FModelDoc.xml(), FXslToSaveStructure);
    } else {
        // The model reaches the Java side as a file, as when it is saved, not as text.
        const TModelDocumentFile file(FModelDoc);
        saved = GetJavaAPI().Transform(2, file.FileName(), FXslToSaveStructure, nullptr, nullptr, nullptr,
                                       QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
    }
    if (saved.trimmed().isEmpty()) {
        throw ETransformError(SchemaCheckFailedMessage);
    }
    const DomDocument saveStructure = LoadDocumentFromString(saved);
    ValidateSaveStructure(saveStructure, idCache);
}

void TSchemaValidator::ValidateSaveStructure(const DomDocument& saveStructure, const IdCache* idCache) {
    const QString type = SelectNodeText(saveStructure.asNode(), QStringLiteral("/*/mim:relatiemodelleringstype"));
    const SchemaCollection* schemas = nullptr;
    if (type == u"Relatiesoort leidend") {
        schemas = &RelatiesoortSchemas();
    } else if (type == u"Relatierol leidend") {
        schemas = &RelatierolSchemas();
    } else {
        return;
    }
    if (schemas->isNull()) {
        // Start-up compiles them; a caller without that start-up (a tool, a test) gets them here, or the error of a
        // missing schema, never an unchecked model.
        LoadSchemaCollections();
    }
    for (const SchemaError& error : schemas->validate(saveStructure)) {
        DomNode element;
        try {
            element = ModelElementFor(error.node, idCache);
        } catch (const ETrevoloError&) {
            // Without its element the error is still reported.
        }
        QString message = PrefixNamespaces(error.message);
        if (element.isNull() && error.line > 0) {
            // Nothing to go to in the model; the line leads to the place in the file that saving writes.
            message += QStringLiteral(" (regel %1 van de opgeslagen MIM XML)").arg(error.line);
        }
        FValidationResults.append(TValidationResult(element, message, true, FSource));
    }
}

DomNode TSchemaValidator::ModelElementFor(const DomNode& errorNode, const IdCache* idCache) const {
    if (errorNode.isNull()) {
        return {};
    }
    const DomNode withId = errorNode.selectSingleNode(QStringLiteral("ancestor-or-self::*[@id][1]"));
    if (withId.isNull()) {
        return {};
    }
    const QString id = withId.attribute(QStringLiteral("id"));
    if (idCache != nullptr) {
        return idCache->value(id);
    }
    return FindElementById(FModelDoc, id);
}

} // namespace trevolo
