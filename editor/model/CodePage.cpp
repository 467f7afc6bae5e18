#include "CodePage.h"

#include "Errors.h"
#include "Helpers.h"
#include "TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>

namespace trevolo {

namespace {

// Ends of lines after which a part may end, for XML: outside comments, CDATA sections, processing instructions,
// declarations and tags (whose quoted values may hold anything). Well-formed XML has no other '<'.
QList<qsizetype> xmlLineEnds(QStringView code) {
    QList<qsizetype> ends;
    const qsizetype size = code.size();
    const auto after = [&](qsizetype from, QStringView close) {
        const qsizetype at = code.indexOf(close, from);
        return at < 0 ? size : at + close.size();
    };
    // The '>' that closes a tag or declaration, outside quotes and (for a declaration) brackets.
    const auto closing = [&](qsizetype from) {
        QChar quote;
        int depth = 0;
        for (qsizetype i = from; i < size; ++i) {
            const QChar c = code.at(i);
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']') {
                --depth;
            } else if (c == u'>' && depth <= 0) {
                return i + 1;
            }
        }
        return size;
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = code.at(i);
        if (c == u'\n') {
            ends.append(i++);
        } else if (c != u'<') {
            ++i;
        } else if (code.mid(i).startsWith(u"<!--")) {
            i = after(i + 4, u"-->");
        } else if (code.mid(i).startsWith(u"<![CDATA[")) {
            i = after(i + 9, u"]]>");
        } else if (code.mid(i).startsWith(u"<?")) {
            i = after(i + 2, u"?>");
        } else {
            i = closing(i + 1);
        }
    }
    return ends;
}

// For Turtle and the serialisations read with its grammar: outside long strings. Short strings, addresses and
// comments never go on over a line, but are read through, so that what they hold starts nothing.
QList<qsizetype> turtleLineEnds(QStringView code) {
    QList<qsizetype> ends;
    const qsizetype size = code.size();
    qsizetype noCloseBefore = 0;
    const auto lineEnd = [&](qsizetype from) {
        const qsizetype at = code.indexOf(u'\n', from);
        return at < 0 ? size : at;
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = code.at(i);
        if (c == u'\n') {
            ends.append(i++);
        } else if (c == u'#') {
            i = lineEnd(i);
        } else if (c == u'<') {
            // Looked for on this line only, and once per line when it is not there: each '<' searching on to the
            // end would make a line of them take quadratic time.
            if (i >= noCloseBefore) {
                const qsizetype end = lineEnd(i);
                const qsizetype close = code.first(end).indexOf(u'>', i);
                if (close >= 0) {
                    i = close + 1;
                    continue;
                }
                noCloseBefore = end;
            }
            ++i;
        } else if (c == u'"' || c == u'\'') {
            const QChar tripled[3] = {c, c, c};
            const QStringView triple(tripled, 3);
            const bool isLong = code.mid(i).startsWith(triple);
            qsizetype j = i + (isLong ? 3 : 1);
            while (j < size) {
                const QChar d = code.at(j);
                if (d == u'\\') {
                    j += 2;
                } else if (isLong ? code.mid(j).startsWith(triple) : d == c) {
                    j += isLong ? 3 : 1;
                    break;
                } else if (!isLong && d == u'\n') {
                    break;
                } else {
                    ++j;
                }
            }
            i = std::min(j, size);
        } else {
            ++i;
        }
    }
    return ends;
}

} // namespace

QStringList SplitCodeIntoParts(const QString& code, const QString& language, int lines) {
    QList<qsizetype> ends;
    if (language == QLatin1StringView("xml")) {
        ends = xmlLineEnds(code);
    } else if (language == QLatin1StringView("turtle")) {
        ends = turtleLineEnds(code);
    }
    // A part that ended on an empty line would lose that line, and one that holds nothing but line ends shows none.
    qsizetype last = code.size() - 1;
    while (last >= 0 && code.at(last) == u'\n') {
        --last;
    }
    QStringList parts;
    qsizetype start = 0;
    qsizetype lineOfStart = 0;
    qsizetype line = 0;
    qsizetype previous = -1;
    for (const qsizetype end : ends) {
        // The lines before this end, counted from every newline on the way (those inside tokens too).
        line += QStringView(code).mid(previous + 1, end - previous - 1).count(u'\n') + 1;
        previous = end;
        if (line - lineOfStart < lines || end >= last || end == start || code.at(end - 1) == u'\n') {
            continue;
        }
        parts.append(code.mid(start, end - start));
        start = end + 1;
        lineOfStart = line;
    }
    parts.append(code.mid(start));
    return parts;
}

QString BuildCodeViewHtml(const QString& code, const QString& language) {
    const QString& base = PrismBaseUrl;
    // Each part is a block of its own: colouring one lays out that part again, not the whole code. (Parts out of
    // sight are laid out all the same: skipping them would take their text out of the page's text, which copy
    // reads.) Line numbers are drawn before each part from its attribute, so they are no text of the page: copy and
    // find see the code alone.
    QString parts;
    qsizetype number = 1;
    for (const QString& part : SplitCodeIntoParts(code, language)) {
        const qsizetype lines = part.count(u'\n') + 1 - (part.endsWith(u'\n') ? 1 : 0);
        QString numbers;
        for (qsizetype i = 0; i < lines; ++i) {
            numbers += (i == 0 ? QString() : QStringLiteral("&#10;")) + QString::number(number + i);
        }
        number += lines;
        parts += QStringLiteral("<span class=\"code-part\" data-numbers=\"%1\">").arg(numbers) + HtmlEscape(part) +
                 QStringLiteral("</span>");
    }
    return QStringLiteral("<!DOCTYPE html><html><head>") +
           QStringLiteral("  <link href=\"%1themes/prism-coy.min.css\" rel=\"stylesheet\" />").arg(base) +
           QStringLiteral("  <link href=\"%1plugins/line-numbers/prism-line-numbers.min.css\" rel=\"stylesheet\" />")
               .arg(base) +
           QStringLiteral("  <style>.code-part { display: block; position: relative; } "
                          "pre[class*=language-].line-numbers.line-numbers .code-part::before { content: "
                          "attr(data-numbers); position: absolute; top: 0; left: -3.8em; width: 3em; padding-right: "
                          ".8em; box-sizing: border-box; border-right: 1px solid #999; color: #999; letter-spacing: "
                          "-1px; text-align: right; white-space: pre; user-select: none; pointer-events: none; "
                          "}</style>") +
           QStringLiteral("</head><body class=\"line-numbers\">") +
           // The classes the highlighter would give the block when it highlighted it whole: the theme's box and the
           // room for the numbers are there from the start.
           QStringLiteral("  <pre class=\"language-%1 line-numbers\"><code class=\"language-%1\">").arg(language) +
           parts + QStringLiteral("</code></pre>") +
           // The page's script highlights, not the highlighter on its own: that would colour the whole code in one
           // go before the page is shown.
           QStringLiteral("  <script src=\"%1prism.js\" data-manual></script>").arg(base) +
           QStringLiteral("  <script src=\"%1plugins/autoloader/prism-autoloader.min.js\"></script>").arg(base) +
           QStringLiteral("  <script>Prism.plugins.autoloader.languages_path = \"%1components/\";</script>").arg(base) +
           QStringLiteral("  <script src=\"%1\"></script>").arg(CodePageScriptUrl) + QStringLiteral("</body></html>");
}

QUrl WriteTemporaryPageFile(const QString& html) {
    // The unique part comes before the suffix, so no name is ever reserved apart from the file itself.
    QTemporaryFile file(TemporaryFileTemplate(TTemporaryFileKind::Page));
    if (!file.open()) {
        throw EInOutError(
            TemporaryFileFailure(QStringLiteral("De pagina kon niet worden geschreven"), file.errorString()));
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
