#pragma once

// The files the program keeps in the temporary folder for a while: the page files of the source views and the copies
// of the model that the Java side reads. Both hold model text. Their names carry the process id, so that a later run
// can tell the files of a run that ended (killed, it had no chance to remove them) from those of a run still going.

#include <QString>

namespace trevolo {

// The folder for temporary files: $TMPDIR when set, else /tmp. Also when that folder does not exist: Qt's own answer
// is then the empty path, which reads as the working folder, and a file meant for the temporary folder would be
// written there.
QString TemporaryFolder();

enum class TTemporaryFileKind {
    Page,      // "trevolo-<pid>-XXXXXX_delete_on_completed.html"
    ModelCopy, // "trevolo-model-<pid>-XXXXXX.xml"
};
// The name that QTemporaryFile fills in for a temporary file of this run, in the temporary folder.
QString TemporaryFileTemplate(TTemporaryFileKind kind);

// The message for a temporary file that could not be made: `what` failed, naming the temporary folder and why (it
// does not exist, is read-only, ...), else the system's text.
QString TemporaryFileFailure(const QString& what, const QString& systemText);

// Removes the temporary files that runs which are no longer running left in the folder: only regular files of this
// user, named as this program names them. Files of a running program stay; so do files named in the older way without
// a process id until they are some minutes old. Gives the number removed.
int RemoveLeftoverTemporaryFiles(const QString& folder);

// Keeps the name of one of this run's temporary files, for as long as the object lives, where an end of the process
// that unwinds nothing (a termination signal while the UI thread is held in a long call, the end-of-process task)
// still finds it. The file itself is its owner's to make and remove.
class TRunTemporaryFile {
public:
    explicit TRunTemporaryFile(const QString& path);
    ~TRunTemporaryFile();
    TRunTemporaryFile(const TRunTemporaryFile&) = delete;
    TRunTemporaryFile& operator=(const TRunTemporaryFile&) = delete;

private:
    int FSlot;
};

// Removes every temporary file of this run that a TRunTemporaryFile names, from any thread, also while another thread
// is stopped anywhere; calls only what a signal handler may call.
void RemoveRunTemporaryFiles() noexcept;

} // namespace trevolo
