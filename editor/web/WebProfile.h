#pragma once

class QWebEngineProfile;

namespace trevolo {

// The scheme under which the views' pages are served from memory.
inline constexpr char BrowserPageScheme[] = "trevolo-page";

// The one browser profile of the program. Every embedded browser uses it, and it lets a page load only what the
// program itself serves (qrc:, the pages' own scheme, data:, and the code views' temporary page files as whole pages):
// a page shows model text, and nothing in that text may make it fetch or run anything from another host or from a
// file. Frames inside a page load nothing at all.
QWebEngineProfile* ProgramWebProfile();

} // namespace trevolo
