#pragma once

// The model that is open in the editor, without a window: the document in the edit structure, its file and
// serialisation, the change test, the conversion messages of an import, and what opening and validating need (the
// compiled edit-structure stylesheets, the metamodel description and the save structure's stylesheet text), loaded
// once. Opening, creating, the checks before closing, saving, exporting and validating run here; the main window,
// the test tool and the add-in's project export all go through one object of this class and only show what it did.

#include "CombinedValidator.h"
#include "Constants.h"
#include "JavaAPI.h"
#include "ModelChanges.h"
#include "ModelPipeline.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace trevolo {

inline const QString NoModelOpenMessage = QStringLiteral("Er is geen model geopend.");

class TOpenModel {
public:
    // Compiles the edit-structure stylesheets and loads the metamodel description and the save structure's
    // stylesheet, preferring the server copies fetched at start. Raises when one of them is missing or broken.
    void LoadResources();
    // Drops the model and everything LoadResources loaded.
    void Release();

    bool IsOpen() const { return !FModelDoc.isNull(); }
    // The open model in the edit structure; null when none is open. Editors change it in place and report each
    // change to Changes(), which tells the views.
    const DomDocument& ModelDoc() const { return FModelDoc; }
    // Says what changed in the model: every writer reports there, the views listen. Open, New and Close report the
    // new model (or none) themselves.
    TModelChanges& Changes() const { return FChanges; }
    const DomDocument& MetamodelDoc() const { return FTemplates.MetamodelDoc; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    // The serialisation the model is saved in: that of the last model opened or created.
    TMIMSerializationType SerializationType() const { return FSerializationType; }

    // Reads the file as `type` (mtXMLorRDFXML lets the document element decide), converting MIM 1.1 after the user
    // agreed and RDF always, and makes it the open model, unchanged from here. False, with the file name emptied,
    // when the user declined the conversion or the file is no MIM model (the user has been told). Raises on
    // unreadable input; no model is open then and the file name stays.
    bool Open(const QString& fileName, TMIMSerializationType type);
    // A new model from the embedded template, with the name and the relation-modelling type filled in; it has no
    // file, is saved in `type` and counts as changed from the start.
    bool New(const QString& naam, const QString& relatiemodelleringstype, TMIMSerializationType type);
    // Before a close: asks about validation findings and unsaved changes; false as soon as the user keeps the model.
    // A validation that cannot run is told, and only the question about unsaved changes follows. True without a
    // question when no model is open, false without one while an editor holds the model (TModelHold).
    bool ConfirmClose() const;
    // No model and no file name any more.
    void Close();

    // The model as text in MIM XML or an RDF serialisation. Raises when no model is open or a conversion gave
    // nothing.
    QString SerializeModel(TMIMSerializationType type) const;
    // Writes the model in its own serialisation; from then on it counts as unchanged. Raises when nothing was written:
    // the file is as it was and the change state stays.
    void Save(const QString& fileName);
    // Writes a copy in `type`; the file name, serialisation and change state stay as they are.
    void Export(const QString& fileName, TMIMSerializationType type) const;
    // The model's text differs from its text after the last open or save.
    bool IsChanged() const;

    // One complete validation run (metamodel rules and schema); null when no model is open.
    std::unique_ptr<TCombinedValidator> Validate() const;
    // Whether the run finds anything, and of which kinds; false and both false without a model.
    bool HasValidationErrors(bool& critical, bool& nonCritical) const;

    // The conversion messages gathered since they were last taken; they are kept when an import fails halfway.
    TMessageList TakeMessages();

    // Opening, creating, saving, exporting and validating block their caller, for many seconds on a large model; the
    // window runs each inside this scope to show its hourglass for exactly that long. Without one the run is plain.
    using TBusyScope = std::function<void(const std::function<void()>& work)>;
    void SetBusyScope(TBusyScope scope) { FBusyScope = std::move(scope); }

private:
    // Reads and converts the file and builds the model document; false when declined or no model (told).
    bool Load(const QString& fileName, TMIMSerializationType type);
    void RequireOpen() const;
    // Runs the work inside the busy scope, if there is one.
    void RunBusy(const std::function<void()>& work) const;

    TEditStructureTemplates FTemplates;
    QString FXslToSaveStructure;
    DomDocument FModelDoc;
    QString FFileName;
    TMIMSerializationType FSerializationType = mtXML;
    QByteArray FHashCode;
    TMessageList FMessages;
    TBusyScope FBusyScope;
    mutable TModelChanges FChanges;
};

} // namespace trevolo
