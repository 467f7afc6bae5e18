#pragma once

// The decisions of opening, closing, saving and exporting a model that need no window: the change test, the
// questions before a close, the file dialogs' filters and default extensions, the export file name and the
// temporary file a new model is made from.

#include "Constants.h"
#include "XmlDom.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;

namespace trevolo {

// The change test compares this strong hash of the model document's text: two different texts never count as
// the same model (a 32-bit hash would let an edit go unnoticed now and then).
QByteArray DocumentHash(const DomDocument& doc);

inline const QString CloseCriticalQuestion = QStringLiteral(
    "Het geopende model bevat nog kritische validatiefouten die problemen zullen opleveren bij verdere verwerking. "
    "Weet je zeker dat je verder wilt gaan?");
inline const QString CloseNonCriticalQuestion =
    QStringLiteral("Het geopende model bevat nog validatiefouten. Weet je zeker dat je verder wilt gaan?");
inline const QString CloseUnsavedQuestion = QStringLiteral(
    "Het geopende model bevat wijzigingen die nog niet zijn opgeslagen. Weet je zeker dat je het model wilt sluiten?");
inline const QString ExportRefusedMessage = QStringLiteral(
    "Op dit moment kan geen export worden gemaakt omdat het model nog kritische fouten bevat. Valideer het model om "
    "deze fouten te bekijken.");

// The questions before a model is closed, in the order they are asked; the first "Nee" keeps the model. Only the
// critical question is asked when both kinds of findings exist.
struct TQuestion {
    bool Warning; // a warning; otherwise a confirmation
    QString Text;
};
QList<TQuestion> CloseQuestions(bool critical, bool nonCritical, bool changed);

// File dialogs. Filters are written as "caption|patterns|caption|patterns"; entries are counted from 1.
inline const QString OpenDialogTitle = QStringLiteral("Openen");
inline const QString OpenDialogFilter = QStringLiteral(
    "MIM XML (*.xml)|*.xml|MIM RDF/XML (*.rdf)|*.rdf;*.rdfs;*.xml;*.owl|MIM RDF/Turtle (*.ttl)|*.ttl|"
    "MIM RDF/N-Quads (*.nq)|*.nq|MIM RDF/TriG (*.trig)|*.trig|MIM RDF/N-Triples (*.nt)|*.nt|"
    "MIM modellen (*.xml,*.ttl,*.rdf,*.jsonld,*.nt,*.nq,*.trig,*.rdfs,*.owl)|"
    "*.xml;*.ttl;*.rdf;*.jsonld;*.nt;*.nq;*.trig;*.rdfs;*.owl");
inline constexpr int OpenDialogAllModelsEntry = 7;
inline const QString SaveAsDialogTitle = QStringLiteral("Opslaan als");
inline const QString ExportDialogTitle = QStringLiteral("Exporteren MIM model");
inline const QString ExportDialogFilter = QStringLiteral(
    "MIM XML (*.xml)|*.xml|MIM RDF/XML (*.rdf)|*.rdf|MIM RDF/Turtle (*.ttl)|*.ttl|MIM RDF/N-Quads (*.nq)|*.nq|"
    "MIM RDF/TriG (*.trig)|*.trig|MIM RDF/N-Triples (*.nt)|*.nt");
// The export dialog's default extension for each of its entries.
const QStringList& ExportDefaultExtensions();

struct TSaveAsFilter {
    QString Filter;
    QString DefaultExt;
};
// The save-as dialog offers only the model's own serialisation.
TSaveAsFilter SaveAsFilter(TMIMSerializationType type);

// The chosen export file with only its extension in lower case; folder and base name stay as typed.
QString ExportFileName(const QString& chosen);

// The text of the new-model template written, UTF-8 with a byte-order mark, to a file of its own in the temporary
// folder; the file goes when the object goes, whatever happened in between. Raises EInOutError when it cannot be
// written.
class TNewModelTemplateFile {
public:
    TNewModelTemplateFile();
    ~TNewModelTemplateFile();
    TNewModelTemplateFile(const TNewModelTemplateFile&) = delete;
    TNewModelTemplateFile& operator=(const TNewModelTemplateFile&) = delete;
    QString FileName() const;

private:
    std::unique_ptr<QTemporaryFile> FFile;
};

} // namespace trevolo
