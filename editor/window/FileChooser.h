#pragma once

// The open, save-as and export dialogs go through this interface, so that tests can choose a file the way a user
// would: the dialog's settings go in, the chosen file and entry come out.

#include <QString>
#include <QStringList>

class QWidget;

namespace trevolo {

struct TFileDialogRequest {
    enum class TKind { Open, Save };
    TKind Kind = TKind::Open;
    QString Title;
    // "caption|patterns|caption|patterns", patterns separated by ";".
    QString Filter;
    // The entry shown first, and afterwards the entry the user chose; counted from 1.
    int FilterIndex = 1;
    QString DefaultExt;
    // When not empty: the default extension becomes the one of the entry the user switches to.
    QStringList DefaultExtPerEntry;
    QString InitialDir;
    // The chosen file (out); when set before, the name the dialog starts with.
    QString FileName;
};

// A save dialog that starts on its first entry, whose default extension follows the entry chosen.
TFileDialogRequest SaveDialogRequest(const QString& title, const QString& filter, const QStringList& extensions,
                                     const QString& initialDir);

// The dialogs never ask about an existing file themselves: a save settles the name it writes first (its extension in
// lower case) and then asks about that file (ConfirmReplaceFile). "Nee" to that question shows the dialog again, with
// the name and entry chosen before, as a dialog's own question would.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // Shows the dialog; true when the user chose a file.
    virtual bool Execute(TFileDialogRequest& request, QWidget* owner) = 0;
};

// Installs a chooser (not owned); nullptr restores the real dialogs. Returns the previous one.
IFileChooser* SetFileChooser(IFileChooser* chooser);
IFileChooser& FileChooser();

// The filter as the dialog's list of name filters. The dialog takes the patterns from the last parentheses, so they
// are added only where the caption does not already end in them: "MIM XML (*.xml)", "MIM RDF/XML (*.rdf) (*.rdf
// *.rdfs *.xml *.owl)".
QStringList NameFiltersOf(const QString& filter);

} // namespace trevolo
