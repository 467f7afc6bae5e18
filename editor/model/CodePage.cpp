#include "CodePage.h"

#include "Errors.h"
#include "Helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace trevolo {

QString BuildCodeViewHtml(const QString& code, const QString& language) {
    const QString& base = PrismBaseUrl;
    // The package ships its bundle of the core and the default grammars (xml among them) unminified, as prism.js;
    // the autoloader fetches any other grammar (turtle) from the components folder.
    return QStringLiteral("<!DOCTYPE html><html><head>") +
           QStringLiteral("  <link href=\"%1themes/prism-coy.min.css\" rel=\"stylesheet\" />").arg(base) +
           QStringLiteral("  <link href=\"%1plugins/line-numbers/prism-line-numbers.min.css\" rel=\"stylesheet\" />")
               .arg(base) +
           QStringLiteral("</head><body class=\"line-numbers\">") + QStringLiteral("  <pre><code class=\"language-") +
           language + QStringLiteral("\">") + HtmlEscape(code) + QStringLiteral("</code></pre>") +
           QStringLiteral("  <script src=\"%1prism.js\"></script>").arg(base) +
           QStringLiteral("  <script src=\"%1plugins/autoloader/prism-autoloader.min.js\"></script>").arg(base) +
           QStringLiteral("  <script src=\"%1plugins/line-numbers/prism-line-numbers.min.js\"></script>").arg(base) +
           QStringLiteral("  <script>Prism.plugins.autoloader.languages_path = \"%1components/\";</script>").arg(base) +
           QStringLiteral("</body></html>");
}

QUrl WriteTemporaryPageFile(const QString& html) {
    // The unique part comes before the suffix, so no name is ever reserved apart from the file itself.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("trevolo-%1-XXXXXX").arg(getpid()) + TemporaryPageSuffix));
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        throw EInOutError(QStringLiteral("De pagina kon niet worden geschreven naar %1: %2")
                              .arg(QDir::toNativeSeparators(file.fileName()), DutchSystemReason(file.errorString())));
    }
    // From here the browser's completed navigation removes it.
    file.setAutoRemove(false);
    return QUrl::fromLocalFile(file.fileName());
}

TTemporaryPageRemoval RemoveTemporaryPageFile(const QUrl& loaded) {
    const QString url = loaded.toString(QUrl::FullyEncoded);
    if (!url.contains(TemporaryPageMarker) || !loaded.isLocalFile()) {
        return TTemporaryPageRemoval::NotATemporaryPage;
    }
    // Qt's own conversion: the shared routine reads "+" as a blank, as in a form, which a file name's "+" is not.
    const QString path = loaded.toLocalFile();
    if (!QFile::exists(path)) {
        return TTemporaryPageRemoval::Removed;
    }
    return QFile::remove(path) ? TTemporaryPageRemoval::Removed : TTemporaryPageRemoval::Failed;
}

namespace {

bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

int RemoveLeftoverPageFiles(const QString& folder) {
    // QTemporaryFile fills the six places with letters and digits.
    static const QRegularExpression named(QStringLiteral("^trevolo-(?:(\\d{1,10})-)?[A-Za-z0-9]{6}") +
                                          QRegularExpression::escape(TemporaryPageSuffix) + u'$');
    // A page file lives from its refresh until its page has loaded; no running program keeps one this long.
    constexpr qint64 legacyAgeSeconds = 10 * 60;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList({u'*' + TemporaryPageSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = named.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const QString path = QDir(folder).filePath(name);
        // lstat: a link is nobody's page file, whatever it is named.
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

} // namespace trevolo
