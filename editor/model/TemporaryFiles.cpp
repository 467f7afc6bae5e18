#include "TemporaryFiles.h"

#include "CodePage.h"
#include "Helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trevolo {

namespace {

struct TKindName {
    TTemporaryFileKind Kind;
    QString Prefix; // before the process id
    QString Suffix; // after the six places that QTemporaryFile fills
};

const QList<TKindName>& kindNames() {
    static const QList<TKindName> names{
        {TTemporaryFileKind::Page, QStringLiteral("trevolo-"), TemporaryPageSuffix},
        {TTemporaryFileKind::ModelCopy, QStringLiteral("trevolo-model-"), QStringLiteral(".xml")},
    };
    return names;
}

bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The names of this run's temporary files, where a thread that ends the process finds them. Only the owner of a slot
// frees it, and its path is written only while it is being filled.
enum TRunFileState : int { Free, Filling, Named, Removing, Removed };
struct TRunFileSlot {
    std::atomic<int> State{Free};
    char Path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int RunFileSlotCount = 16;
TRunFileSlot RunFileSlots[RunFileSlotCount];

} // namespace

QString TemporaryFolder() {
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty()) {
        return folder;
    }
    QString configured = qEnvironmentVariable("TMPDIR");
    if (configured.isEmpty()) {
        configured = QStringLiteral("/tmp");
    }
    return QDir::cleanPath(QDir::current().absoluteFilePath(configured));
}

QString TemporaryFileTemplate(TTemporaryFileKind kind) {
    for (const TKindName& name : kindNames()) {
        if (name.Kind == kind) {
            return QDir(TemporaryFolder())
                .filePath(name.Prefix + QString::number(getpid()) + QStringLiteral("-XXXXXX") + name.Suffix);
        }
    }
    return {};
}

QString TemporaryFileFailure(const QString& what, const QString& systemText) {
    const QString tempPath = TemporaryFolder();
    const QString folder = QDir::toNativeSeparators(tempPath);
    const QByteArray path = QFile::encodeName(tempPath);
    QString reason;
    const QFileInfo info(tempPath);
    if (!info.exists()) {
        reason = QStringLiteral("die map bestaat niet");
    } else if (!info.isDir()) {
        reason = QStringLiteral("dat is geen map");
    } else if (::access(path.constData(), W_OK) != 0 && errno == EROFS) {
        reason = QStringLiteral("die map staat op een bestandssysteem dat alleen gelezen kan worden");
    } else if (::access(path.constData(), W_OK | X_OK) != 0) {
        reason = QStringLiteral("er mag in die map niet worden geschreven");
    } else {
        reason = DutchSystemReason(systemText);
    }
    return QStringLiteral("%1: er kon geen tijdelijk bestand worden aangemaakt in de map voor tijdelijke bestanden "
                          "%2 (%3).")
        .arg(what, folder, reason);
}

int RemoveLeftoverTemporaryFiles(const QString& folder) {
    // QTemporaryFile fills the six places with letters and digits.
    static const QList<QRegularExpression> named = [] {
        QList<QRegularExpression> patterns;
        for (const TKindName& name : kindNames()) {
            patterns.append(QRegularExpression(u'^' + QRegularExpression::escape(name.Prefix) +
                                               QStringLiteral("(?:(\\d{1,10})-)?[A-Za-z0-9]{6}") +
                                               QRegularExpression::escape(name.Suffix) + u'$'));
        }
        return patterns;
    }();
    // A temporary file lives for one step of the program (a page until it has loaded, a copy of the model while it is
    // transformed); no running program keeps one this long.
    constexpr qint64 legacyAgeSeconds = 10 * 60;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("trevolo-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QRegularExpressionMatch match;
        for (const QRegularExpression& pattern : named) {
            match = pattern.match(name);
            if (match.hasMatch()) {
                break;
            }
        }
        if (!match.hasMatch()) {
            continue;
        }
        const QString path = QDir(folder).filePath(name);
        // lstat: a link is nobody's temporary file, whatever it is named.
        struct stat status {};
        if (lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != geteuid()) {
            continue;
        }
        if (match.hasCaptured(1)) {
            if (processRuns(match.captured(1).toLongLong())) {
                continue;
            }
        } else if (QFileInfo(path).lastModified().secsTo(now) < legacyAgeSeconds) {
            continue;
        }
        if (QFile::remove(path)) {
            ++removed;
        }
    }
    return removed;
}

TRunTemporaryFile::TRunTemporaryFile(const QString& path) : FSlot(-1) {
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= PATH_MAX) {
        return;
    }
    for (int slot = 0; slot < RunFileSlotCount; ++slot) {
        int free = Free;
        if (RunFileSlots[slot].State.compare_exchange_strong(free, Filling)) {
            std::memcpy(RunFileSlots[slot].Path, encoded.constData(), size_t(encoded.size()) + 1);
            RunFileSlots[slot].State.store(Named);
            FSlot = slot;
            return;
        }
    }
    // More files at once than there are slots: a later start removes this one if the run is killed.
}

TRunTemporaryFile::~TRunTemporaryFile() {
    if (FSlot < 0) {
        return;
    }
    std::atomic<int>& state = RunFileSlots[FSlot].State;
    for (int seen = Named; !state.compare_exchange_weak(seen, Free); seen = Named) {
        if (seen == Removed) {
            state.store(Free);
            return;
        }
        // Another thread is removing the run's files this moment.
        std::this_thread::yield();
    }
}

void RemoveRunTemporaryFiles() noexcept {
    for (TRunFileSlot& slot : RunFileSlots) {
        int named = Named;
        if (slot.State.compare_exchange_strong(named, Removing)) {
            unlink(slot.Path);
            slot.State.store(Removed);
        }
    }
}

} // namespace trevolo
