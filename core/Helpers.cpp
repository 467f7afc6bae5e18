/*
 * Holds the helpers the rest of the program relies on: text clean-up and checks, reading and
 * writing user files with Dutch failure reasons, the program's own version marker, and the
 * embedded documents with optional copies fetched from a server. Reading goes through
 * openUserFile, which checks the type and size of the open descriptor before ReadUserFile reads
 * from it. Writing goes through WriteUserFile, which resolves symbolic links, writes a temporary
 * file beside the target, syncs it and renames it over the target. DownloadResources fills
 * DownloadedResources, which GetResourceText consults before the embedded resource, so the
 * download must run before a document is read for its copy to be used. ResetResourceState empties
 * that table and ExternalDocuments again.
 */
#include "Helpers.h"

#include "Constants.h"
#include "Errors.h"
#include "Version.h"
#include "XmlOwners.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace trevolo {

namespace {

// The program's file version as a marker in the binary, so that ReadModuleVersion can read it from a module file
// the way a version resource is read. Referenced below, so the linker keeps it.
#define TREVOLO_VERSION_MARKER "TrevoloFileVersion=" TREVOLO_VERSION_TEXT
// With an empty module path, ReadModuleVersion parses this array directly instead of reading a
// file; in another module's file it finds the same text by searching for its prefix.
[[gnu::used]] const char versionMarker[] = TREVOLO_VERSION_MARKER;

// Applied to each request as its transfer time-out, so an unreachable server costs about three
// seconds per request; DownloadResources stops at the first such failure.
constexpr int NetworkTimeoutMs = 3000;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Text helpers

QString TextAfter(const QString& text, const QString& separator) {
    // Only the first occurrence counts: TextAfter("a=b=c", "=") gives "b=c". A separator that is
    // not found, or an empty one, gives an empty string.
    const qsizetype at = text.indexOf(separator);
    if (separator.isEmpty() || at < 0) {
        return {};
    }
    return text.mid(at + separator.size());
}

// Removes the UTF-16 units that IsXmlCharacter rejects and keeps each well-formed surrogate pair
// whole; with TBreakCharacters::LineFeed, vertical tab and form feed become line feeds instead of
// being removed.
QString XmlCharactersOnly(const QString& text, TBreakCharacters breaks) {
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    // Most texts hold none: they are given back without a copy.
    qsizetype first = 0;
    for (; first < size; ++first) {
        const char16_t c = units[first];
        // A high surrogate followed by a low one is one whole character and is stepped over as a
        // pair; a lone surrogate is left to IsXmlCharacter.
        if (QChar::isHighSurrogate(c) && first + 1 < size && QChar::isLowSurrogate(units[first + 1])) {
            ++first;
        } else if (!IsXmlCharacter(c)) {
            break;
        }
    }
    if (first == size) {
        return text;
    }
    // From the first rejected unit on, the text is rebuilt; the part before that unit is copied in
    // one go.
    QString result;
    result.reserve(size);
    result.append(QStringView(text).left(first));
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = units[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            result.append(QChar(c));
            result.append(QChar(units[++i]));
        } else if (IsXmlCharacter(c)) {
            result.append(QChar(c));
        } else if ((c == u'\v' || c == u'\f') && breaks == TBreakCharacters::LineFeed) {
            result.append(u'\n');
        }
    }
    return result;
}

QString CollapseWhitespace(const QString& text) {
    QString output;
    output.reserve(text.size());
    // Starts as true so that leading whitespace is dropped rather than turned into a blank.
    bool skipping = true;
    for (const QChar c : text) {
        // QChar::isSpace is exactly the set we mean: tab to carriage return, blank, U+0085, U+00A0 and the
        // space, line and paragraph separator categories.
        if (!c.isSpace()) {
            output.append(c);
            skipping = false;
        } else if (!skipping) {
            output.append(u' ');
            skipping = true;
        }
    }
    // Trim blanks and control characters at both ends.
    qsizetype begin = 0;
    qsizetype end = output.size();
    // The collapse leaves at most one trailing blank, but control characters that isSpace does not
    // count, such as U+0001, get past it; both kinds are trimmed at the ends here.
    while (begin < end && output.at(begin).unicode() <= 0x20) {
        ++begin;
    }
    while (end > begin && output.at(end - 1).unicode() <= 0x20) {
        --end;
    }
    return output.mid(begin, end - begin);
}

QStringList NormalizeForCompare(const QStringList& texts) {
    // Lower-cases with the system's default locale after collapsing whitespace, so texts that
    // differ only in case and spacing compare equal.
    const QLocale locale;
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts) {
        result.append(locale.toLower(CollapseWhitespace(text)));
    }
    return result;
}

QStringList DistinctStrings(const QStringList& texts) {
    // The set drops duplicates and also the input order: the result comes in the set's own order.
    const QSet<QString> distinct(texts.begin(), texts.end());
    return QStringList(distinct.begin(), distinct.end());
}

// Multiplies by 31 and adds each UTF-16 unit, wrapping modulo 2^32, the same formula as Java's
// String.hashCode: "ab" gives 97 × 31 + 98 = 3105. Unsigned arithmetic makes the wrap-around
// defined, and the cast back gives the signed value.
qint32 StringHashCode(const QString& text) {
    quint32 hash = 0;
    for (const QChar c : text) {
        hash = hash * 31u + c.unicode();
    }
    return static_cast<qint32>(hash);
}

// Copies whitespace as it is, and every word of at most longWord units unchanged. A longer word
// gets a zero-width space (U+200B) between each two grapheme clusters, so a renderer may break it
// anywhere but never inside a character. With longWord 100, a word of 120 plain letters comes back
// with 119 zero-width spaces.
QString WithBreakableLongWords(const QString& text, qsizetype longWord) {
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        // A word is a maximal run of non-whitespace units.
        while (end < text.size() && !text.at(end).isSpace()) {
            ++end;
        }
        if (end - at > longWord) {
            const QString word = text.mid(at, end - at);
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            // toNextBoundary gives -1 once past the end, which ends the loop; from is 0 only for
            // the first cluster, so no space goes before it.
            for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
                if (from > 0) {
                    result += QChar(0x200B);
                }
                result += QStringView(word).mid(from, to - from);
                from = to;
            }
        } else {
            result += QStringView(text).mid(at, end - at);
        }
        at = end;
        while (at < text.size() && text.at(at).isSpace()) {
            result += text.at(at++);
        }
    }
    return result;
}

// Turns plain text into a rich-text hint. Empty text gives no hint; longer text is cut to 500
// units or 12 lines, whichever comes first, with "…" appended when anything was cut. The result is
// escaped and wrapped in a paragraph that keeps its line breaks.
QString PlainTextHint(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    constexpr int MaxCharacters = 500;
    constexpr int MaxLines = 12;
    QString shown = text.left(MaxCharacters);
    // Cutting at 500 may split a surrogate pair; dropping the high surrogate keeps the text
    // well-formed.
    if (shown.size() < text.size() && shown.back().isHighSurrogate()) {
        shown.chop(1); // never half a character
    }
    int lineBreaks = 0;
    for (int i = 0; i < shown.size(); ++i) {
        // Truncating at the twelfth line break keeps twelve whole lines and drops that break
        // itself.
        if (shown.at(i) == u'\n' && ++lineBreaks == MaxLines) {
            shown.truncate(i);
            break;
        }
    }
    // Compares against the original length, so a cut by characters and a cut by lines both get the
    // ellipsis.
    if (shown.size() < text.size()) {
        shown += QChar(0x2026);
    }
    // Lines of a readable length are kept as they are; only longer ones are wrapped.
    constexpr int MaxUnwrappedLine = 100;
    bool longLine = false;
    for (const QStringView line : QStringView(shown).split(u'\n')) {
        longLine = longLine || line.size() > MaxUnwrappedLine;
    }
    // pre keeps every line unwrapped, which suits lines of at most 100 units; a single longer line
    // switches the whole hint to pre-wrap.
    if (!longLine) {
        return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(shown.toHtmlEscaped());
    }
    // Half a line of a wrapped hint.
    constexpr qsizetype LongWord = 40;
    // Breaking long words before escaping puts the zero-width spaces between characters of the
    // plain text, so no entity such as &amp; is split by them.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
        .arg(WithBreakableLongWords(shown, LongWord).toHtmlEscaped());
}

// Replaces the five characters that are special in HTML text and attribute values; the apostrophe
// becomes a numeric reference.
QString HtmlEscape(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'\'':
            result += QStringLiteral("&#39;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString FileUrlToPath(const QString& url) {
    QString rest = url;
    bool absolute = false;
    if (rest.startsWith(QStringLiteral("file:///"), Qt::CaseInsensitive)) {
        // "file:///home/x" names "/home/x": the third slash is the path's own.
        rest = rest.mid(7);
        absolute = true;
    } else if (rest.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        rest = rest.mid(7);
    }
    // Percent escapes give bytes, "+" a blank; the bytes are UTF-8. The path keeps its "/" separators.
    QByteArray bytes;
    const QByteArray source = rest.toUtf8();
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char c = source.at(i);
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%' && i + 2 < source.size() && std::isxdigit(static_cast<unsigned char>(source.at(i + 1))) &&
                   std::isxdigit(static_cast<unsigned char>(source.at(i + 2)))) {
            // Each valid escape adds one byte, and the UTF-8 decoding at the end joins a sequence
            // such as "%C3%A9" into "é". A "%" without two hex digits after it is kept as it is.
            bytes.append(QByteArray::fromHex(source.mid(i + 1, 2)));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    QString path = QString::fromUtf8(bytes);
    if (absolute && !path.startsWith(u'/')) {
        path.prepend(u'/');
    }
    return path;
}

// Lower-case and without braces: 36 characters in groups of 8-4-4-4-12 hex digits.
QString NewUuidString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Accepts only the braced 38-character form, with hex digits in either case and hyphens where the
// 8-4-4-4-12 groups meet. NewUuidString's form, which has no braces, is rejected.
bool IsGuidString(const QString& text) {
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') {
        return false;
    }
    for (qsizetype i = 1; i < 37; ++i) {
        const QChar c = text.at(i);
        // Positions 10, 15, 20 and 25 counting from 1.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != u'-') {
                return false;
            }
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

bool IsValidUri(const QString& text) {
    // Leading and trailing tab, line feed, form feed, carriage return and blank don't count.
    auto ignorable = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' '; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && ignorable(text.at(begin))) {
        ++begin;
    }
    while (end > begin && ignorable(text.at(end - 1))) {
        --end;
    }
    const QString uri = text.mid(begin, end - begin);
    for (const QChar c : uri) {
        // Any blank or control character left inside the trimmed text, or DEL, rejects it.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    const qsizetype colon = uri.indexOf(u':');
    // No colon, or a colon at the start that leaves an empty scheme, means the text is no URI.
    if (colon <= 0) {
        return false;
    }
    const QString scheme = uri.left(colon);
    for (const QChar c : scheme) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                        c == u'-' || c == u'.';
        if (!ok) {
            return false;
        }
    }
    const QString rest = uri.mid(colon + 1);
    qsizetype slashes = 0;
    while (slashes < rest.size() && (rest.at(slashes) == u'/' || rest.at(slashes) == u'\\')) {
        ++slashes;
    }
    if (slashes >= 2) {
        // An authority must follow: the part up to the next path, query or fragment.
        qsizetype stop = slashes;
        while (stop < rest.size() && rest.at(stop) != u'/' && rest.at(stop) != u'\\' && rest.at(stop) != u'?' &&
               rest.at(stop) != u'#') {
            ++stop;
        }
        return stop > slashes;
    }
    static const QStringList withoutAuthority = {QStringLiteral("mailto"), QStringLiteral("news"),
                                                 QStringLiteral("tel"), QStringLiteral("urn")};
    // Without two slashes, only these schemes pass, compared without regard to case, and only with
    // something after the colon: "mailto:" alone fails.
    return withoutAuthority.contains(scheme.toLower()) && !rest.isEmpty();
}

// Null nodes never match, not even each other, so a null node is never reported as contained in a
// list.
bool SameInterface(const DomNode& a, const DomNode& b) {
    return !a.isNull() && !b.isNull() && a == b;
}

bool InterfaceListContains(const QList<DomNode>& list, const DomNode& node) {
    for (const DomNode& item : list) {
        if (SameInterface(item, node)) {
            return true;
        }
    }
    return false;
}

bool ReadModuleVersion(const QString& modulePath, int& major, int& minor, int& release, int& build) {
    major = minor = release = build = 0;
    QByteArray marker;
    if (modulePath.isEmpty()) {
        marker = QByteArray(versionMarker);
    } else {
        QFile file(modulePath);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray content = file.readAll();
        // A match counts only where a digit follows the "="; an occurrence without one is passed
        // over and the search goes on after it.
        static const QByteArray needle = QByteArray("TrevoloFile") + "Version=";
        qsizetype at = 0;
        while ((at = content.indexOf(needle, at)) >= 0) {
            const qsizetype start = at + needle.size();
            if (start < content.size() && std::isdigit(static_cast<unsigned char>(content.at(start)))) {
                // The marker ends at the next NUL byte, as a C string in the module does; without
                // one it runs to the end of the file.
                const qsizetype stop = content.indexOf('\0', start);
                marker = needle + content.mid(start, stop < 0 ? -1 : stop - start);
                break;
            }
            at = start;
        }
        if (marker.isEmpty()) {
            return false;
        }
    }
    const QList<QByteArray> parts = marker.mid(marker.indexOf('=') + 1).split('.');
    // Exactly three dots are needed: "1.2.3" and "1.2.3.4.5" both fail.
    if (parts.size() != 4) {
        return false;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // toInt rejects empty and non-numeric parts, so "1.2..4" and "1.2.3.x" fail.
        values[i] = parts.at(i).toInt(&ok);
        if (!ok) {
            return false;
        }
    }
    major = values[0];
    minor = values[1];
    release = values[2];
    build = values[3];
    return true;
}

// Copies the tree under sourceFolder into targetFolder, hidden files included, and leaves every
// file that already exists there untouched. Files go first, then each subfolder recursively, both
// in name order. The first copy that fails throws, and the files copied before it stay in place.
void CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder) {
    QDir target(targetFolder);
    // mkpath also creates missing parent folders; an existing target folder is used as it is.
    if (!target.exists() && !QDir().mkpath(targetFolder)) {
        throw EInOutError(QStringLiteral("Kan de map %1 niet aanmaken").arg(QDir::toNativeSeparators(targetFolder)));
    }
    const QDir source(sourceFolder);
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString destination = target.filePath(file.fileName());
        if (QFileInfo::exists(destination)) {
            continue;
        }
        QFile in(file.absoluteFilePath());
        if (!in.copy(destination)) {
            throw EInOutError(QStringLiteral("Het bestand %1 kon niet worden gekopieerd naar %2: %3")
                                  .arg(QDir::toNativeSeparators(file.absoluteFilePath()),
                                       QDir::toNativeSeparators(destination), DutchSystemReason(in.errorString())));
        }
    }
    const QFileInfoList folders = source.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& folder : folders) {
        CopyMissingFiles(folder.absoluteFilePath(), target.filePath(folder.fileName()));
    }
}

namespace {

// One errno value with the Dutch reason shown for it.
struct TSystemReason {
    int Error;
    const char* Text;
};

// The reasons a file, folder or connection operation gives, as a Dutch user reads them.
constexpr TSystemReason SystemReasons[] = {
    {EPERM, "de bewerking is niet toegestaan"},
    {ENOENT, "het bestand of de map bestaat niet"},
    {EINTR, "de bewerking werd onderbroken"},
    {EIO, "er ging iets mis bij het lezen of schrijven van het apparaat"},
    {ENXIO, "het apparaat of adres bestaat niet"},
    {EBADF, "de bestandsverwijzing is ongeldig"},
    {EAGAIN, "de bron is tijdelijk niet beschikbaar"},
    {ENOMEM, "er is niet genoeg geheugen"},
    {EACCES, "geen toestemming"},
    {EFAULT, "ongeldig adres"},
    {EBUSY, "het apparaat of de bron is bezet"},
    {EEXIST, "het bestand bestaat al"},
    {EXDEV, "de koppeling gaat over de grens van een bestandssysteem"},
    {ENODEV, "het apparaat bestaat niet"},
    {ENOTDIR, "een deel van het pad is geen map"},
    {EISDIR, "het is een map"},
    {EINVAL, "ongeldig argument"},
    {ENFILE, "er zijn te veel bestanden geopend in het systeem"},
    {EMFILE, "er zijn te veel bestanden geopend"},
    {ETXTBSY, "het bestand is in gebruik"},
    {EFBIG, "het bestand is te groot"},
    {ENOSPC, "er is geen ruimte meer op het apparaat"},
    {ESPIPE, "ongeldige positie in het bestand"},
    {EROFS, "het bestandssysteem is alleen-lezen"},
    {EMLINK, "te veel koppelingen"},
    {EPIPE, "de verbinding is verbroken"},
    {ENAMETOOLONG, "de bestandsnaam is te lang"},
    {ENOTEMPTY, "de map is niet leeg"},
    {ELOOP, "te veel niveaus van symbolische koppelingen"},
    {EOVERFLOW, "de waarde is te groot voor het gegevenstype"},
    {EOPNOTSUPP, "de bewerking wordt niet ondersteund"},
    {ECONNRESET, "de verbinding is door de andere kant verbroken"},
    {ETIMEDOUT, "de verbinding duurde te lang"},
    {ECONNREFUSED, "de verbinding werd geweigerd"},
    {EHOSTUNREACH, "de computer is niet bereikbaar"},
    {ESTALE, "de verwijzing naar het bestand op het netwerk is verlopen"},
    {EDQUOT, "de toegestane schijfruimte is op"},
    {ECANCELED, "de bewerking is afgebroken"},
};

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    // Takes ownership of fd; a negative value owns nothing, which lets openUserFile's -1 be
    // wrapped like any descriptor.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // Swapping instead of closing first hands the old descriptor to the moved-from object, which
    // closes it when destroyed: fd = FileDescriptor(::open(...)) closes the previous one as the
    // temporary dies.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    // Closes now, reporting the failure that some file systems only report here.
    bool close() {
        // m_fd is cleared before the close, so the destructor never closes the number a second
        // time, whether or not close fails.
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString megabytes(qint64 bytes) {
    // Rounds up to whole mebibytes: 1 byte gives "1", 1048576 gives "1", 1048577 gives "2".
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Opens a file for reading without ever blocking (a FIFO without writer would block a plain open) and checks that
// it is a regular file within the size limit; -1 with the reason when not.
int openUserFile(const QString& fileName, qint64& size, QString& reason) {
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return -1;
    }
    // The checks run on the open descriptor, so the file that is checked is the file that is read,
    // even if the name is replaced in between.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        reason = SystemErrorText(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = QStringLiteral("het is een map");
    } else if (!S_ISREG(status.st_mode)) {
        reason = QStringLiteral("het is geen gewoon bestand");
    } else if (status.st_size > MaxUserFileSize) {
        reason = QStringLiteral("het is %1 MB groot, meer dan de %2 MB die het programma kan inlezen")
                     .arg(megabytes(status.st_size), megabytes(MaxUserFileSize));
    } else {
        // size is set only on success; ReadUserFile then reads up to this many bytes plus one.
        size = status.st_size;
        return fd;
    }
    ::close(fd);
    return -1;
}

QString readFailure(const QString& fileName, const QString& reason) {
    return QStringLiteral("Het bestand %1 kon niet worden gelezen: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString writeFailure(const QString& fileName, const QString& reason) {
    return QStringLiteral("Het bestand %1 kon niet worden geschreven: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

// The file that writing to fileName changes: a symbolic link is written through to its target, as the user sees one
// file, and a dangling link creates its target.
QString writeTarget(const QString& fileName) {
    // Relative file names are resolved against the current folder, and relative link targets
    // against the folder of the link.
    QString target = QFileInfo(fileName).absoluteFilePath();
    // Stops after 40 links, so a cycle of links cannot loop forever; the last name reached is then
    // returned.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink()) {
            return target;
        }
        target = QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget());
    }
    return target;
}

// The part of a target's name that the hidden temporary name beside it repeats: all of it when it fits, with the
// leading "." and the trailing ".XXXXXXXX.tmp", in the folder's limit on a name, which counts bytes; else as much as
// fits, cut where a UTF-8 character begins. A target named as long as the file system allows is written like any other.
QByteArray temporaryStem(const QByteArray& folder, const QByteArray& name) {
    // One byte for the leading dot plus 13 for ".XXXXXXXX.tmp"; with a limit of 255 bytes, a name
    // keeps at most 241 bytes.
    constexpr qsizetype Extra = 14; // "." before, ".XXXXXXXX.tmp" after
    // pathconf gives -1 when the folder sets no limit or cannot be asked; NAME_MAX is used then.
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    qsizetype keep = qMax<qsizetype>(0, (limit > 0 ? limit : NAME_MAX) - Extra);
    if (name.size() <= keep) {
        return name;
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character; stepping back over them makes the cut
    // fall where a character begins, so only whole characters are kept.
    while (keep > 0 && (static_cast<unsigned char>(name.at(keep)) & 0xC0) == 0x80) {
        --keep;
    }
    return name.left(keep);
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // Each call writes at most 1 GiB. A short write only advances the position, and an
        // interrupted call is repeated.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(std::min<qint64>(left, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

// Looks the errno value up in the table; a value not in it is shown by number, such as
// "systeemfout 999".
QString SystemErrorText(int error) {
    for (const TSystemReason& reason : SystemReasons) {
        if (reason.Error == error) {
            return QString::fromUtf8(reason.Text);
        }
    }
    return QStringLiteral("systeemfout %1").arg(error);
}

// Maps an English reason text, such as QFile's errorString, to the Dutch reason of the first table
// entry whose English description occurs in it. A text that matches none is returned unchanged.
QString DutchSystemReason(const QString& reason) {
    // The system's English words, whatever language the program runs in (Qt gives those).
    for (const TSystemReason& known : SystemReasons) {
        const char* english = strerrordesc_np(known.Error);
        if (english != nullptr && reason.contains(QLatin1String(english), Qt::CaseInsensitive)) {
            return QString::fromUtf8(known.Text);
        }
    }
    return reason;
}

// Reads the whole file after openUserFile's checks; on any failure it returns false, with a Dutch
// reason and an empty array. A file that shrinks while being read gives what was there; one that
// grows is refused.
bool ReadUserFile(const QString& fileName, QByteArray& bytes, QString& reason) {
    qint64 size = 0;
    FileDescriptor fd(openUserFile(fileName, size, reason));
    if (fd.get() < 0) {
        return false;
    }
    try {
        // One byte more than the size: a file that grows while it is read is noticed, not cut off.
        bytes.resize(size + 1);
        qint64 done = 0;
        while (done < bytes.size()) {
            // Reads until end of file or until the buffer of size + 1 bytes is full; a short read
            // just continues.
            const ssize_t got = ::read(fd.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                reason = SystemErrorText(errno);
                bytes = QByteArray();
                return false;
            }
            if (got == 0) {
                break;
            }
            done += got;
        }
        // done can exceed size only by filling the extra byte, which means the file held more than
        // fstat reported.
        if (done > size) {
            reason = QStringLiteral("het veranderde terwijl het werd gelezen");
            bytes = QByteArray();
            return false;
        }
        // Shrinks the array to what was actually read, which is less than size when the file got
        // shorter.
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        bytes = QByteArray();
        reason = QStringLiteral("er is niet genoeg geheugen om het te lezen");
        return false;
    }
    return true;
}

// The throwing variant: a failure becomes an EInOutError that names the file and the reason.
QByteArray ReadUserFile(const QString& fileName) {
    QByteArray bytes;
    QString reason;
    if (!ReadUserFile(fileName, bytes, reason)) {
        throw EInOutError(readFailure(fileName, reason));
    }
    return bytes;
}

// Runs the same open and checks as a read, without reading; the descriptor is closed on return.
void CheckUserFile(const QString& fileName) {
    qint64 size = 0;
    QString reason;
    FileDescriptor fd(openUserFile(fileName, size, reason));
    if (fd.get() < 0) {
        throw EInOutError(readFailure(fileName, reason));
    }
}

void WriteUserFile(const QString& fileName, const QByteArray& bytes) {
    // The rename below replaces the final target of a symbolic link, so the link itself stays as
    // it is.
    const QString target = writeTarget(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat existing {};
    // A target that does not exist yet is allowed; only an existing one is checked for type and
    // write permission.
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            throw EInOutError(writeFailure(fileName, QStringLiteral("er staat een map met die naam")));
        }
        if (!S_ISREG(existing.st_mode)) {
            throw EInOutError(writeFailure(fileName, QStringLiteral("het is geen gewoon bestand")));
        }
        // Read-only means read-only for everyone, the administrator included, who could otherwise replace it.
        if (::access(targetPath.constData(), W_OK) != 0 || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            throw EInOutError(writeFailure(fileName, QStringLiteral("het bestand is alleen-lezen")));
        }
    }
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The temporary name lives in the target's folder, so the final rename stays on one file
    // system and replaces the target in one step: for "/d/model.xml" a name looks like
    // "/d/.model.xml.1a2b3c4d.tmp".
    const QByteArray hiddenStem = folder + "/." + temporaryStem(folder, QFile::encodeName(info.fileName())) + '.';
    // Eight hex characters of a fresh UUID; when a name is already taken, another is tried.
    const auto uniqueName = [&hiddenStem] { return hiddenStem + NewUuidString().left(8).toLatin1() + ".tmp"; };
    // An unnamed file needs no clean-up: if the program dies before the rename, nothing of it remains. It gets a
    // name only at the end, a unique one beside the target, which the rename then moves over the target.
    QByteArray temporary;
    bool named = false;
    // O_TMPFILE creates an unnamed file in the folder. EOPNOTSUPP, EISDIR and EINVAL mean the file
    // system or kernel does not offer it, and only then is a named file tried.
    FileDescriptor fd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, removed again on every failure.
        named = true;
        do {
            temporary = uniqueName();
            fd = FileDescriptor(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        } while (fd.get() < 0 && errno == EEXIST);
    }
    // Removes the named temporary file, if there is one, and builds the exception from the errno
    // value the caller passes in, which is read before unlink runs.
    const auto fail = [&](int error) {
        if (named || !temporary.isEmpty()) {
            ::unlink(temporary.constData());
        }
        return EInOutError(writeFailure(fileName, SystemErrorText(error)));
    };
    // However the file was to be created, a failure here leaves nothing to remove.
    if (fd.get() < 0) {
        throw EInOutError(writeFailure(fileName, SystemErrorText(errno)));
    }
    // On disk before the rename: a crash right after it must find the new text, not an empty file, over the old one.
    if (!writeAll(fd.get(), bytes) || (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) ||
        ::fsync(fd.get()) != 0) {
        // Reached when writing, copying the mode or syncing fails. The mode copied is the old
        // file's permission bits (07777 masks off the file type), so a replaced file keeps its
        // permissions, while a new one gets 0666 less the umask.
        throw fail(errno);
    }
    if (!named) {
        // The /proc entry of the open descriptor lets linkat give the unnamed file a name;
        // AT_SYMLINK_FOLLOW makes it link the file itself, not the /proc entry.
        const QByteArray source = "/proc/self/fd/" + QByteArray::number(fd.get());
        for (int attempt = 0;; ++attempt) {
            temporary = uniqueName();
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0) {
                break;
            }
            // Eleven tries in all. On the last failure temporary is cleared first, so fail does
            // not unlink a name that belongs to another file.
            if (errno != EEXIST || attempt == 10) {
                const int error = errno;
                temporary.clear();
                throw fail(error);
            }
        }
    }
    // Closing before the rename catches write errors that some file systems report only at close.
    // The rename then replaces the target in one step; if either fails, fail removes the temporary
    // name.
    if (!fd.close() || ::rename(temporary.constData(), targetPath.constData()) != 0) {
        throw fail(errno);
    }
}

void WriteUserFile(const QString& fileName, const QString& text, bool byteOrderMark) {
    // The UTF-8 byte-order mark goes before the text only when the caller asks for it.
    QByteArray bytes = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    WriteUserFile(fileName, bytes);
}

// Linux reports on the "TracerPid:" line of /proc/self/status the process id of a tracing process,
// or 0 when there is none; a status that cannot be read counts as not attached.
bool IsDebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("TracerPid:")) {
            return line.mid(10).trimmed().toLongLong() != 0;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Embedded documents

const QList<std::pair<QString, QString>>& ResourcePaths() {
    // Document names with their paths, both under the embedded ":/resources/" folder and under the
    // server's resources folder; DownloadResources fetches them in this order.
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("HTML_EDITOR"), QStringLiteral("editor.html")},
        {QStringLiteral("XSLT_HTML_TO_XHTML"), QStringLiteral("xsl/html-to-xhtml.xsl")},
        {QStringLiteral("XSLT_XHTML_TO_HTML"), QStringLiteral("xsl/xhtml-to-html.xsl")},
        {QStringLiteral("XSLT_TO_EDIT_STRUCTURE"), QStringLiteral("xsl/to-edit-structure.xsl")},
        {QStringLiteral("XSLT_TO_COMPLETE_STRUCTURE"), QStringLiteral("xsl/to-complete-structure.xsl")},
        {QStringLiteral("XSLT_TO_SAVE_STRUCTURE"), QStringLiteral("xsl/to-save-structure.xsl")},
        {QStringLiteral("XSLT_MIM11_TO_MIM12"), QStringLiteral("xsl/mim11-to-mim12.xsl")},
        {QStringLiteral("XSLT_UNINDENT"), QStringLiteral("xsl/unindent.xsl")},
        {QStringLiteral("XSLT_MIM_XML_TO_RDF_XML"), QStringLiteral("xsl/mim-xml-to-rdf-xml.xsl")},
        {QStringLiteral("XSLT_RDF_XML_TO_MIM_XML"), QStringLiteral("xsl/rdf-xml-to-mim-xml.xsl")},
        {QStringLiteral("XSLT_MIM_TO_PUML"), QStringLiteral("xsl/mim-to-puml.xsl")},
        {QStringLiteral("XSLT_MIM_TO_PUML_PREPROCESS"), QStringLiteral("xsl/mim-to-puml-preprocess.xsl")},
        {QStringLiteral("XSLT_ADD_TEMPLATES_KEUZEN"), QStringLiteral("xsl/add-templates-keuzen.xsl")},
        {QStringLiteral("XSLT_ADD_TEMPLATES_RELATIESOORT"), QStringLiteral("xsl/add-templates-relatiesoort.xsl")},
        {QStringLiteral("XSLT_ADD_TEMPLATES_RELATIEROLLEN"), QStringLiteral("xsl/add-templates-relatierollen.xsl")},
        {QStringLiteral("XSLT_ADD_TEMPLATES_RELATIEKLASSE"), QStringLiteral("xsl/add-templates-relatieklasse.xsl")},
        {QStringLiteral("XSLT_ADD_TEMPLATES_DATATYPE_SUPERTYPEN"),
         QStringLiteral("xsl/add-templates-datatype-supertypen.xsl")},
        {QStringLiteral("XML_NEW_MODEL_TEMPLATE"), QStringLiteral("xml/new-model-template.xml")},
        {QStringLiteral("XML_META_MODEL_DOC"), QStringLiteral("xml/metamodel_1.2.xml")},
        {QStringLiteral("XML_MODEL_DEF_RDF_DOC"), QStringLiteral("xml/mim-modeldefinitie-rdf-1.2.xml")},
    };
    return table;
}

// Searches the table in order; an unknown name gives an empty path.
QString ResourcePath(const QString& name) {
    for (const auto& [key, path] : ResourcePaths()) {
        if (key == name) {
            return path;
        }
    }
    return {};
}

// Downloaded copies by resource name, filled by DownloadResources and consulted first by
// GetResourceText.
QHash<QString, QString>& DownloadedResources() {
    static QHash<QString, QString> table;
    return table;
}

// Document texts keyed by the reference they are registered under; RegisterExternalDocuments fills
// it.
QMap<QString, QString>& ExternalDocuments() {
    static QMap<QString, QString> table;
    return table;
}

// Empties both tables, so later GetResourceText calls fall back to the embedded documents.
void ResetResourceState() {
    DownloadedResources().clear();
    ExternalDocuments().clear();
}

QString GetResourceText(const QString& name) {
    if (const auto it = DownloadedResources().constFind(name); it != DownloadedResources().constEnd()) {
        return it.value();
    }
    const QString path = ResourcePath(name);
    QFile file(QStringLiteral(":/resources/") + path);
    // The empty check comes first, so an unknown name never opens the resources folder itself; a
    // known name whose file is missing throws the same error.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw EResourceNotFound(QStringLiteral("Resource %1 not found").arg(name));
    }
    // Embedded documents are read as UTF-8.
    return QString::fromUtf8(file.readAll());
}

QString ServerBaseUrl() {
    QString base = qEnvironmentVariable("TREVOLO_SERVER_URL");
    if (base.isEmpty()) {
        base = QSettings(QStringLiteral("Quorvant"), QStringLiteral("Trevolo"))
                   .value(QStringLiteral("Server/BaseUrl"))
                   .toString();
    }
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

bool IsTrustedServerUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    return scheme == QLatin1String("http") &&
           (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
            QHostAddress(url.host()).isLoopback());
}

namespace {

struct HttpAnswer {
    bool clientError = false; // no HTTP answer at all: refused, unresolved, timed out
    // The HTTP status when clientError is false, such as 200 or 404.
    int status = 0;
    QByteArray body;
};

// Sends a GET and waits for it in a local event loop that leaves out user input, so the user
// cannot start other work meanwhile; the reply is deleted on return.
HttpAnswer httpGet(QNetworkAccessManager& manager, const QString& url) {
    QNetworkRequest request{QUrl(url)};
    // No answer within the time-out, whether connecting, sending or waiting for the response, aborts the request.
    request.setTransferTimeout(NetworkTimeoutMs);
    // A redirect is followed only to an address the copies may come from.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* raw = reply.get();
    // Under UserVerifiedRedirectPolicy a redirect proceeds only once redirectAllowed is emitted,
    // and that happens here only for an address IsTrustedServerUrl accepts.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw](const QUrl& target) {
        if (IsTrustedServerUrl(target)) {
            emit raw->redirectAllowed();
        }
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits only while the reply is unfinished; a finished signal sent before the connection would
    // never reach the loop, which would then wait forever.
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    HttpAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means no HTTP response arrived: the connection was refused, the name was
    // unresolved, or the request timed out or was aborted.
    if (!status.isValid()) {
        answer.clientError = true;
        return answer;
    }
    answer.status = status.toInt();
    answer.body = reply->readAll();
    return answer;
}

QString decodeBody(const QByteArray& body) {
    // The server names no character set; the documents are UTF-8 (a byte-order mark is dropped).
    QString text = QString::fromUtf8(body);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

// Parses with libxml2, with no network access and no error output; XmlDocOwner frees the document.
bool isWellFormed(const QByteArray& bytes) {
    const XmlDocOwner doc(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    return doc != nullptr;
}

} // namespace

// Returns true when no server is configured, or when every document came back with status 200 and,
// for XML and XSL, well-formed. Copies stored before a failure stay in the table.
bool DownloadResources() {
    const QString base = ServerBaseUrl();
    if (base.isEmpty()) {
        return true;
    }
    if (!IsTrustedServerUrl(QUrl(base))) {
        return false; // the embedded documents are used, and the user hears that the copies were not fetched
    }
    bool result = true;
    QNetworkAccessManager manager;
    for (const auto& [name, path] : ResourcePaths()) {
        const HttpAnswer answer = httpGet(manager, base + QStringLiteral("/Trevolo/resources/") + path);
        if (answer.clientError) {
            // The server can't be reached: the rest would fail the same way, each after its own time-out.
            return false;
        }
        if (answer.status != 200) {
            result = false;
            continue;
        }
        // A copy that would fail to load later is worse than the embedded one.
        if (path.endsWith(QStringLiteral(".xml")) || path.endsWith(QStringLiteral(".xsl"))) {
            // Only .xml and .xsl copies are checked; editor.html is taken as it comes.
            if (!isWellFormed(answer.body)) {
                result = false;
                continue;
            }
        }
        // Stored only after all checks pass, so a rejected copy leaves the embedded document in
        // use.
        DownloadedResources().insert(name, decodeBody(answer.body));
    }
    return result;
}

// Registers the model-definition document under that relative reference. GetResourceText prefers a
// downloaded copy, so when this runs after DownloadResources it registers that copy.
void RegisterExternalDocuments() {
    ExternalDocuments().insert(QStringLiteral("../xml/mim-modeldefinitie-rdf-1.2.xml"),
                               GetResourceText(QStringLiteral("XML_MODEL_DEF_RDF_DOC")));
}

// Answers false only when the server returns 200 with a valid major.minor above the program's
// version. No server, an address IsTrustedServerUrl refuses, no answer, another status or an
// unreadable text all give true.
bool IsVersionSupported() {
    const QString base = ServerBaseUrl();
    if (base.isEmpty() || !IsTrustedServerUrl(QUrl(base))) {
        return true;
    }
    QNetworkAccessManager manager;
    const HttpAnswer answer = httpGet(manager, base + QStringLiteral("/Trevolo/config/version.txt"));
    if (answer.clientError || answer.status != 200) {
        return true;
    }
    // The file holds the lowest supported version as major.minor; compared as numbers, so 0.10 is above 0.9.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})\\.(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(decodeBody(answer.body).trimmed());
    if (!match.hasMatch()) {
        return true;
    }
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    // Compared as pairs, major first: a program at 1.4 checked against 1.10 gives (1, 4) < (1,
    // 10), unsupported; checked against 1.4 it is supported.
    return std::pair(VersionMajor, VersionMinor) >= std::pair(major, minor);
}

} // namespace trevolo
