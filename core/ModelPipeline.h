#pragma once

// The one way from MIM XML 1.2 to the model document in the edit structure, and back to the save structure's
// stylesheet: File > Open, File > New, File > Save and the test tool all go through here.

#include "XmlHelpers.h"

namespace trevolo {

// The compiled stylesheets and the metamodel description that opening a model needs; made once and reused.
struct TEditStructureTemplates {
    XslTemplate ToEditStructure;
    XslTemplate ToCompleteStructure;
    XslTemplate Unindent;
    DomDocument MetamodelDoc;

    // From the embedded documents (or their server copies).
    static TEditStructureTemplates Load();
};

enum class TMimXmlKind { Mim12, Mim11, Unknown };

// What a loaded XML document is: a MIM 1.2 or 1.1 model (a document element Informatiemodel in that version's
// namespace), or something else.
TMimXmlKind MimXmlKind(const DomDocument& doc);

// The message for a file that is not a model.
inline const QString NotAMimModelMessage =
    QStringLiteral("Het bestand dat je probeert te openen kon niet worden herkend als MIM model.");

// Edit structure, complete structure with the metamodel, then the id normaliser: the model document. A caller that
// moves the MIM XML in lets it be freed once the first stage is done.
DomDocument ToModelDocument(DomDocument mimXml, const TEditStructureTemplates& templates);

// Loads a MIM XML 1.2 file and makes it the model document. Raises the loading errors, or EModelError with
// NotAMimModelMessage for a document that is not a MIM 1.2 model.
DomDocument OpenMimXmlFile(const QString& fileName, const TEditStructureTemplates& templates);

} // namespace trevolo
