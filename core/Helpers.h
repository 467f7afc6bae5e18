#pragma once

// Small shared helpers: the holders that ride on list and menu items, a set, text, file and node helpers, and the
// catalogue of embedded documents with their server copies and the version check.

#include "XmlDom.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace trevolo {

// ---------------------------------------------------------------------------------------------------------------
// Holders: a DOM node or a marker, or a text, carried as the object of a list, combo, tree or menu item.

class TInterfaceHolder {
public:
    explicit TInterfaceHolder(DomNode intf) : FIntf(std::move(intf)) {}
    explicit TInterfaceHolder(int marker) : FMarker(marker) {}
    const DomNode& Intf() const { return FIntf; }
    int Marker() const { return FMarker; }

private:
    DomNode FIntf;
    int FMarker = 0;
};

class TStringHolder {
public:
    explicit TStringHolder(QString value) : FValue(std::move(value)) {}
    const QString& Value() const { return FValue; }
    void SetValue(const QString& value) { FValue = value; }

private:
    QString FValue;
};

template <typename T> class TSet {
public:
    bool Contains(const T& value) const { return FDict.contains(value); }
    void Include(const T& value) { FDict.insert(value, 0); }
    void Exclude(const T& value) { FDict.remove(value); }
    qsizetype Count() const { return FDict.size(); }

private:
    QHash<T, int> FDict;
};

// ---------------------------------------------------------------------------------------------------------------
// Text, file and node helpers.

QString TextAfter(const QString& text, const QString& separator);
QString CollapseWhitespace(const QString& text);
// Whether XML 1.0 can hold the character: not a C0 control other than tab, line feed and carriage return, not U+FFFE
// or U+FFFF, and not half of a surrogate pair.
constexpr bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}
// What a vertical tab and a form feed become in a text cleaned for the model. Word processors and PDF readers put them
// on the clipboard for a line break and a page break: in a text that may hold lines they are line feeds.
enum class TBreakCharacters { Drop, LineFeed };
// The text without the characters XML 1.0 cannot hold (a surrogate pair stays, a half of one goes); the same text,
// not a copy, when it holds none.
QString XmlCharactersOnly(const QString& text, TBreakCharacters breaks = TBreakCharacters::Drop);
QStringList NormalizeForCompare(const QStringList& texts);
QStringList DistinctStrings(const QStringList& texts);
// The 31-multiplier hash of the UTF-16 code units, wrapping at 32 bits.
qint32 StringHashCode(const QString& text);
QString HtmlEscape(const QString& text);
// A text from a model, a file name or a parser as the hint of a widget. A hint that merely looks like markup is drawn
// as markup, so the text is escaped and given as markup that shows it literally, line breaks kept; a very long text
// is cut to its first lines and characters. A hint with a line longer than a reader takes in wraps, and a word without
// blanks that is longer than a line may wrap anywhere between its characters. Empty for an empty text: no hint.
QString PlainTextHint(const QString& text);
// The text with a break opportunity (a zero-width space) between each two characters of every word longer than
// `longWord`: a widget that wraps at word boundaries only draws such a word on one line, past its edge.
QString WithBreakableLongWords(const QString& text, qsizetype longWord);
// "file:///home/a%20b/x.xml" -> "/home/a b/x.xml".
QString FileUrlToPath(const QString& url);
QString NewUuidString();
bool IsGuidString(const QString& text);
bool IsValidUri(const QString& text);
bool SameInterface(const DomNode& a, const DomNode& b);
bool InterfaceListContains(const QList<DomNode>& list, const DomNode& node);
// Reads the file version of a module: an empty path means this program, whose version is built in; another module
// carries it as a marker the build writes into the binary. All four are 0 and the result false when there is none.
bool ReadModuleVersion(const QString& modulePath, int& major, int& minor, int& release, int& build);
// Copies what the target lacks, recursively, never overwriting. Raises EInOutError with the system's message.
void CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder);
// The largest file the program reads as a model: what both parsers take in one piece (libxml2 counts bytes in an int,
// and the Java side receives the text as UTF-16 with an int length).
constexpr qint64 MaxUserFileSize = qint64(1) << 30;
// Reads a file that a user named, whole. Only a regular file of at most MaxUserFileSize bytes is read, so a device,
// a FIFO or a huge file can neither block the program nor exhaust its memory. False with the reason (in Dutch)
// when it can't be read.
bool ReadUserFile(const QString& fileName, QByteArray& bytes, QString& reason);
// The same, raising EInOutError "Het bestand ... kon niet worden gelezen: <reason>".
QByteArray ReadUserFile(const QString& fileName);
// Raises as ReadUserFile would, without reading: for a file whose path goes to the Java side.
void CheckUserFile(const QString& fileName);
// Writes a user file as UTF-8 (with a byte-order mark unless told otherwise). A symbolic link is written through, a
// read-only or non-regular target is refused, and the bytes go to an unnamed temporary file beside the target that
// replaces it only when everything was written: a failure leaves the old file as it was and raises EInOutError with
// the system's reason, and a process that is killed on the way leaves no file behind.
void WriteUserFile(const QString& fileName, const QString& text, bool byteOrderMark = true);
void WriteUserFile(const QString& fileName, const QByteArray& bytes);
// The operating system's reason for a failed call (an errno value), in Dutch as a message shows it after a colon:
// "het bestand of de map bestaat niet". A value without a text of its own gives "systeemfout N".
QString SystemErrorText(int error);
// A reason that Qt gives in the system's English words (the error text of a file): the Dutch text of the system's
// reason it holds, else the reason unchanged.
QString DutchSystemReason(const QString& reason);
// A debugger (any tracer) is attached to this process.
bool IsDebuggerAttached();

// ---------------------------------------------------------------------------------------------------------------
// Embedded documents, their server copies and the version check.

// The twenty embedded documents, name -> path below the server's resources folder, in the order they were added.
const QList<std::pair<QString, QString>>& ResourcePaths();
QString ResourcePath(const QString& name); // empty when the name is not a document of the program
// Texts fetched from the server this run, by document name.
QHash<QString, QString>& DownloadedResources();
// Relative URI -> document text, handed to the stylesheets that map between MIM XML and RDF/XML.
QMap<QString, QString>& ExternalDocuments();

// The downloaded copy when there is one, else the embedded document. Raises EResourceNotFound for a name that is
// neither.
QString GetResourceText(const QString& name);
// Fetches all twenty documents from the server; false when at least one was not fetched.
bool DownloadResources();
void RegisterExternalDocuments();
// False only when the server explicitly names a lowest supported version above this one.
bool IsVersionSupported();

// The server's base URL (TREVOLO_SERVER_URL, else the setting Server/BaseUrl); empty when none is configured, in
// which case nothing is fetched and every version counts as supported.
QString ServerBaseUrl();
// Server copies replace the program's own stylesheets and pages, so they come over HTTPS only. Plain HTTP is taken
// only from this machine itself (a loopback address), where no one on the way can change what is served.
bool IsTrustedServerUrl(const QUrl& url);
// Forgets fetched copies and external documents; for tests that run the start-up steps more than once.
void ResetResourceState();

} // namespace trevolo
