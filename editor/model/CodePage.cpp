#include "CodePage.h"

#include "Errors.h"
#include "Helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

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
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("trevolo-XXXXXX") + TemporaryPageSuffix));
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

} // namespace trevolo
