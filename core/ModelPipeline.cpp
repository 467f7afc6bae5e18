#include "ModelPipeline.h"

#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"

#include <utility>

namespace trevolo {

TEditStructureTemplates TEditStructureTemplates::Load() {
    TEditStructureTemplates templates;
    templates.ToEditStructure = LoadXslTemplateFromResource(QStringLiteral("XSLT_TO_EDIT_STRUCTURE"));
    templates.ToCompleteStructure = LoadXslTemplateFromResource(QStringLiteral("XSLT_TO_COMPLETE_STRUCTURE"));
    templates.Unindent = LoadXslTemplateFromResource(QStringLiteral("XSLT_UNINDENT"));
    templates.MetamodelDoc = LoadDocumentFromResource(QStringLiteral("XML_META_MODEL_DOC"));
    return templates;
}

TMimXmlKind MimXmlKind(const DomDocument& doc) {
    const DomNode root = doc.documentElement();
    if (root.localName() != QStringLiteral("Informatiemodel")) {
        return TMimXmlKind::Unknown;
    }
    if (root.namespaceUri() == ns::Mim) {
        return TMimXmlKind::Mim12;
    }
    if (root.namespaceUri() == ns::Mim11) {
        return TMimXmlKind::Mim11;
    }
    return TMimXmlKind::Unknown;
}

DomDocument ToModelDocument(DomDocument mimXml, const TEditStructureTemplates& templates) {
    // The editor's attributes steer the program (expressions it evaluates, what it allows); they come from the
    // metamodel only, never from a file, whichever road it came by.
    RemoveNamespaceNodes(mimXml, ns::Editor);
    DomDocument edit = CreateDomDocument();
    ApplyXslTemplate(templates.ToEditStructure, mimXml.asNode(), edit);
    // Each stage's input goes as soon as the next stage has its own (when the caller gave it up): the three
    // documents of a large model side by side were most of an open's peak memory.
    mimXml = DomDocument();
    DomDocument model = CreateDomDocument();
    const XslParameters parameters{{QStringLiteral("metamodel"), templates.MetamodelDoc.documentElement()}};
    ApplyXslTemplate(templates.ToCompleteStructure, edit.asNode(), model, &parameters);
    edit = DomDocument();
    NormalizeIds(model);
    return model;
}

DomDocument OpenMimXmlFile(const QString& fileName, const TEditStructureTemplates& templates) {
    DomDocument doc = LoadDocumentFromFile(fileName);
    if (MimXmlKind(doc) != TMimXmlKind::Mim12) {
        throw EModelError(NotAMimModelMessage);
    }
    return ToModelDocument(std::move(doc), templates);
}

} // namespace trevolo
