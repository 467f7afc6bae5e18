#pragma once

// The highlighted code page that the XML and RDF views show, and the temporary files they show it from: a page is
// written to a file of its own, the browser is sent there, and the file goes as soon as the browser has loaded it.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace trevolo {

// Where the page finds the highlighter: the npm package, built into the program's resources, so the views work
// offline.
inline const QString PrismBaseUrl = QStringLiteral("qrc:///web/prismjs/");

// Where the page's own script is: it highlights the code part by part.
inline const QString CodePageScriptUrl = QStringLiteral("qrc:///web/codepage.js");

// One line of HTML showing the code, escaped, in a highlighted block with line numbers; language is the
// highlighter's name for the grammar ("xml", "turtle"). The code is shown as it is the moment the page is there;
// the page's script then highlights it a part at a time, the parts in sight first, so that a page of megabytes
// neither waits for its colours nor stops answering while it gets them.
QString BuildCodeViewHtml(const QString& code, const QString& language);

// The code cut into parts of whole lines, about `lines` each, that the highlighter can colour one by one: a part
// never ends inside what the grammar reads as one token over several lines (an XML comment, CDATA section,
// declaration or tag; a long Turtle string), nor on an empty line. The newline between two parts belongs to
// neither; joined with newlines the parts give the code again. A language the cut does not know stays whole.
QStringList SplitCodeIntoParts(const QString& code, const QString& language, int lines = 100);

// What every temporary page file's name ends in; a loaded page whose address holds the marker is deleted.
inline const QString TemporaryPageSuffix = QStringLiteral("_delete_on_completed.html");
inline const QString TemporaryPageMarker = QStringLiteral("delete_on_completed");
inline const QString TemporaryPageNotDeletedMessage = QStringLiteral("Tijdelijke file kon niet worden verwijderd");

// Writes the page, UTF-8 with a byte-order mark, to a new file with a unique name in the temporary folder, and
// gives the address to show it from. Raises EInOutError when it cannot be written (no file is left then). The name
// holds the process id, so that a later run can tell the files of a run that ended from those of one still running
// (RemoveLeftoverTemporaryFiles).
QUrl WriteTemporaryPageFile(const QString& html);

enum class TTemporaryPageRemoval { NotATemporaryPage, Removed, Failed };
// Called for every page a browser has finished loading: deletes the file behind the address when it is a
// temporary page file; Failed when the file is still there afterwards.
TTemporaryPageRemoval RemoveTemporaryPageFile(const QUrl& loaded);

} // namespace trevolo
