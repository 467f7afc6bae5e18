#include "OpenModel.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"

#include <QFileInfo>

#include <utility>

namespace trevolo {

void TOpenModel::LoadResources() {
    FTemplates = TEditStructureTemplates::Load();
    FXslToSaveStructure = GetResourceText(QStringLiteral("XSLT_TO_SAVE_STRUCTURE"));
}

void TOpenModel::Release() {
    Close();
    FMessages.clear();
    FTemplates = TEditStructureTemplates();
    FXslToSaveStructure.clear();
}

void TOpenModel::RunBusy(const std::function<void()>& work) const {
    if (FBusyScope) {
        FBusyScope(work);
    } else {
        work();
    }
}

bool TOpenModel::Open(const QString& fileName, TMIMSerializationType type) {
    FFileName = fileName;
    FModelDoc = DomDocument();
    bool loaded = false;
    bool reported = false;
    try {
        RunBusy([&] {
            loaded = Load(fileName, type);
            if (!loaded) {
                FFileName.clear();
            }
            // The answers kept for the model are found in a walk over it: part of the open the user waits for.
            reported = true;
            FChanges.NotifyReset(FModelDoc);
        });
    } catch (...) {
        // No model is open any more, whatever the views showed before.
        if (!reported) {
            FChanges.NotifyReset(FModelDoc);
        }
        throw;
    }
    return loaded;
}

bool TOpenModel::New(const QString& naam, const QString& relatiemodelleringstype, TMIMSerializationType type) {
    FFileName.clear();
    FModelDoc = DomDocument();
    bool loaded = false;
    RunBusy([&] {
        const TNewModelTemplateFile templateFile;
        loaded = Load(templateFile.FileName(), mtXML);
        if (loaded) {
            // Filled in after the change hash was taken, so a new model counts as changed until it is saved. A name
            // pasted into the dialog keeps only what a model file can hold, as every value does.
            FModelDoc.selectSingleNode(QStringLiteral("/*/mim:naam")).setText(XmlCharactersOnly(naam));
            FModelDoc.selectSingleNode(QStringLiteral("/*/mim:relatiemodelleringstype"))
                .setText(relatiemodelleringstype);
            FSerializationType = type;
        }
        FChanges.NotifyReset(FModelDoc);
    });
    return loaded;
}

bool TOpenModel::Load(const QString& fileName, TMIMSerializationType type) {
    // What exists but is no regular file (a folder, a device, a FIFO) is refused by the read itself, with its reason.
    if (!QFileInfo::exists(fileName)) {
        throw EInOutError(QStringLiteral("Het bestand %1 bestaat niet (meer).").arg(fileName));
    }
    TMIMSerializationType actualType = type;
    DomDocument mimXml;
    try {
        mimXml = ReadModelFile(fileName, actualType, &FMessages, [] {
            return MessageDialogs().AskYesNo(TMsgDlgType::mtConfirmation, ConvertMim11Question);
        });
    } catch (const EModelError& error) {
        ShowError(error.message());
        return false;
    } catch (const EXmlLoadError& error) {
        throw EXmlLoadError(
            QStringLiteral("Het bestand %1 kon niet worden gelezen als model: %2").arg(fileName, error.message()));
    }
    if (mimXml.isNull()) {
        return false; // the MIM 1.1 conversion was declined
    }
    const DomDocument modelDoc = ToModelDocument(std::move(mimXml), FTemplates);
    FSerializationType = actualType;
    FModelDoc = modelDoc;
    FHashCode = DocumentHash(FModelDoc);
    return true;
}

bool TOpenModel::ConfirmClose() const {
    if (!IsOpen()) {
        return true;
    }
    // An editor is still at work on it: it stays, and nobody is asked.
    if (IsModelHeld(FModelDoc)) {
        return false;
    }
    bool critical = false;
    bool nonCritical = false;
    try {
        HasValidationErrors(critical, nonCritical);
    } catch (const ETrevoloError& error) {
        // A run that broke off found nothing (both stay false): the user is told why, once, and asked only what does
        // not rest on findings, the unsaved changes. Asking as for critical findings would report findings no one saw.
        ShowError(error.message());
    }
    for (const TQuestion& question : CloseQuestions(critical, nonCritical, IsChanged())) {
        if (!MessageDialogs().AskYesNo(question.Warning ? TMsgDlgType::mtWarning : TMsgDlgType::mtConfirmation,
                                       question.Text)) {
            return false;
        }
    }
    return true;
}

void TOpenModel::Close() {
    FFileName.clear();
    const bool wasOpen = IsOpen();
    FModelDoc = DomDocument();
    if (wasOpen) {
        FChanges.NotifyReset(FModelDoc);
    }
}

void TOpenModel::RequireOpen() const {
    if (!IsOpen()) {
        throw ETrevoloError(NoModelOpenMessage);
    }
}

QString TOpenModel::SerializeModel(TMIMSerializationType type) const {
    RequireOpen();
    QString text;
    RunBusy([&] { text = trevolo::SerializeModel(FModelDoc, type); });
    return text;
}

void TOpenModel::Save(const QString& fileName) {
    RequireOpen();
    RunBusy([&] {
        WriteModelFile(FModelDoc, fileName, FSerializationType);
        FHashCode = DocumentHash(FModelDoc);
    });
}

void TOpenModel::Export(const QString& fileName, TMIMSerializationType type) const {
    RequireOpen();
    RunBusy([&] { WriteModelFile(FModelDoc, fileName, type); });
}

bool TOpenModel::IsChanged() const {
    return IsOpen() && DocumentHash(FModelDoc) != FHashCode;
}

std::unique_ptr<TCombinedValidator> TOpenModel::Validate() const {
    if (!IsOpen()) {
        return nullptr;
    }
    auto validator = std::make_unique<TCombinedValidator>(FModelDoc, FXslToSaveStructure);
    RunBusy([&validator] { validator->ValidateAll(); });
    return validator;
}

bool TOpenModel::HasValidationErrors(bool& critical, bool& nonCritical) const {
    critical = false;
    nonCritical = false;
    const std::unique_ptr<TCombinedValidator> validator = Validate();
    if (!validator) {
        return false;
    }
    critical = validator->CriticalErrorCount() > 0;
    nonCritical = validator->NonCriticalErrorCount() > 0;
    return critical || nonCritical;
}

TMessageList TOpenModel::TakeMessages() {
    return std::exchange(FMessages, TMessageList());
}

} // namespace trevolo
