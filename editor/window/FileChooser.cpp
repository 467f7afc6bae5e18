/*
 * Shows Qt's own file dialog for a TFileDialogRequest and writes the chosen file and entry back
 * into that request. The pipe-separated filter becomes the dialog's name filters through
 * NameFiltersOf. The request's default extensions follow the entry the user picks. FileChooser()
 * gives the chooser installed by SetFileChooser, or else one static dialog chooser made on first
 * use. SaveDialogRequest fills a request for the save case.
 */
#include "FileChooser.h"

#include <QFileDialog>

namespace trevolo {

namespace {

class TDialogFileChooser : public IFileChooser {
public:
    bool Execute(TFileDialogRequest& request, QWidget* owner) override {
        QFileDialog dialog(owner, request.Title, request.InitialDir);
        // Qt's own dialog, not the desktop's: it speaks the program's Dutch and behaves the same everywhere.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        const bool save = request.Kind == TFileDialogRequest::TKind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setSizeGripEnabled(true);
        const QStringList filters = NameFiltersOf(request.Filter);
        dialog.setNameFilters(filters);
        // An index of 0 or past the last entry selects nothing, so the dialog keeps its first
        // filter.
        if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.FilterIndex - 1));
        }
        // The default extension of the entry shown first, when it has one of its own.
        dialog.setDefaultSuffix(request.FilterIndex >= 1 && request.FilterIndex <= request.DefaultExtPerEntry.size()
                                    ? request.DefaultExtPerEntry.at(request.FilterIndex - 1)
                                    : request.DefaultExt);
        // A dialog shown again (after "Nee" to replacing the file) starts with the name chosen before.
        if (!request.FileName.isEmpty()) {
            dialog.selectFile(request.FileName);
        }
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!request.DefaultExtPerEntry.isEmpty()) {
            // The lambda holds the request and the filters by reference; the dialog and its
            // connection end within this call, before either of them.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
                const qsizetype entry = filters.indexOf(filter);
                // With filters "A (*.a)" and "B (*.b)" and extensions {"a", "b"}, picking the
                // second gives entry 1 and suffix "b". An entry without its own extension keeps
                // the suffix set before.
                if (entry >= 0 && entry < request.DefaultExtPerEntry.size()) {
                    dialog.setDefaultSuffix(request.DefaultExtPerEntry.at(entry));
                }
            });
        }
        // On cancel the request is left as it came in.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        request.FileName = dialog.selectedFiles().constFirst();
        // indexOf gives -1 for a filter that is not in the list, for instance when there are no
        // filters at all; that 0 becomes 1 below.
        request.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (request.FilterIndex < 1) {
            request.FilterIndex = 1;
        }
        return true;
    }
};

// Not owned; null means the dialog chooser.
IFileChooser* installedChooser = nullptr;

} // namespace

TFileDialogRequest SaveDialogRequest(const QString& title, const QString& filter, const QStringList& extensions,
                                     const QString& initialDir) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Title = title;
    request.Filter = filter;
    request.FilterIndex = 1;
    // An empty list gives an empty default extension.
    request.DefaultExt = extensions.value(0);
    request.DefaultExtPerEntry = extensions;
    request.InitialDir = initialDir;
    return request;
}

IFileChooser* SetFileChooser(IFileChooser* chooser) {
    IFileChooser* previous = installedChooser;
    installedChooser = chooser;
    return previous;
}

IFileChooser& FileChooser() {
    static TDialogFileChooser dialogs;
    return installedChooser != nullptr ? *installedChooser : dialogs;
}

QStringList NameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Parts go in caption-pattern pairs. A last caption without patterns is dropped, so "A|*.a|B"
    // gives one filter and an empty string gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& caption = parts.at(i);
        QString patterns = parts.at(i + 1);
        // Qt separates patterns by spaces: "*.xml;*.XML" becomes "*.xml *.XML".
        patterns.replace(u';', u' ');
        // Patterns match without regard to case in the dialog, so "(*.xml)" already says "*.XML".
        if (caption.endsWith(QStringLiteral("(") + patterns + u')', Qt::CaseInsensitive)) {
            result.append(caption);
        } else {
            result.append(caption + QStringLiteral(" (") + patterns + u')');
        }
    }
    return result;
}

} // namespace trevolo
