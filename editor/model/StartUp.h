#pragma once

// The start-up rules of the application that need no window: the command-line switches, the texts built from the
// version, the working folder with its examples and the help addresses.

#include "Constants.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace trevolo {

// The server registration switches of the platform the program came from. Here nothing is registered: the program
// says so and ends before it needs a display.
enum class TRegistrationSwitch { None, RegServer, UnregServer, RegServerPerUser, UnregServerPerUser };

// The first registration switch among the arguments (the program name excluded): "/" or "-" followed by the switch
// name in any case. "AUTOMATION" and "EMBEDDING" are no registration switches: with them the program starts as usual.
TRegistrationSwitch FindRegistrationSwitch(const QStringList& arguments);
TRegistrationSwitch FindRegistrationSwitch(int argc, const char* const* argv);

inline const QString RegistrationNotSupportedMessage =
    QStringLiteral("Trevolo kent op dit platform geen registratie als server; er is niets geregistreerd of "
                   "verwijderd.");

// "Trevolo versie 0.9 (Preview)"
QString MainCaptionText();
// "Versie 0.9 (Preview)"
QString SplashVersionText();
// "Version: 0.9.0.1"
QString AboutVersionText();

inline const QString VersionNotSupportedMessage =
    QStringLiteral("Deze versie van de Trevolo wordt niet meer ondersteund. Download en installeer een nieuwe versie.");
inline const QString ResourcesNotFetchedMessage =
    QStringLiteral("Eén of meerdere resources konden niet worden opgehaald op de server. Voor deze resources wordt "
                   "teruggevallen op (mogelijk oudere) lokale resources.");

// The user's Documents folder + "/Trevolo": where the file dialogs start.
QString WorkingFolder();
// Copies the examples (sub-folders included, nothing overwritten) into workingFolder/Voorbeelden, only when that
// folder does not exist yet; true when it copied. Raises EInOutError when a copy fails.
bool PrepareExamples(const QString& workingFolder, const QString& examplesFolder);
// The folder "voorbeelden" beside the executable.
QString ExamplesSourceFolder();

// The height of the editing area: half of what the tool bar and the status bar leave of the client height.
int EditingAreaHeight(int clientHeight, int toolBarHeight, int statusBarHeight);

// The main window's designed client size. It opens maximised; this is the size it returns to.
inline constexpr QSize MainWindowDesignedSize{1851, 694};
// The main window's normal (not maximised) geometry: the designed size, cut down to what the screen's available
// area holds, and centred in that area, so that no part of the window starts off-screen.
QRect NormalWindowGeometry(const QSize& designed, const QRect& available);

// Pages the Help menu and the about box open in the default browser.
inline const QUrl MimStandardUrl{MimDocumentationUrl};
inline const QUrl MimPrimerUrl{QStringLiteral("https://www.quorvant.nl/doc/report/primer/1.2/")};
inline const QUrl MimOntologieUrl{QStringLiteral("https://geonovum.github.io/MIM-Werkomgeving/Werkversie/rdf/model/")};
inline const QUrl MakerHomePageUrl{QStringLiteral("https://www.quorvant.nl/")};

// The page browser (views, rich-text editor) as root: its engine does not run its sandbox there and, asked to start
// anyway, ends the whole process. The program then goes on without the pages.
inline const QString BrowserEngineAsRootMessage =
    QStringLiteral("De browsercomponent voor de weergaven kan niet starten: onder root start die niet met zijn "
                   "sandbox. Trevolo werkt verder zonder de UML-, XML- en RDF-weergave en zonder de editor voor "
                   "opgemaakte tekst. Start Trevolo als gewone gebruiker, of zet de omgevingsvariabele "
                   "QTWEBENGINE_DISABLE_SANDBOX=1 om de browsercomponent zonder sandbox te gebruiken.");
// Why the page browser cannot start in this process, as the message for the user; empty when it can. Asked before
// anything starts the browser engine.
QString BrowserEngineStartProblem();
// The same from its parts: the real user is root; QTWEBENGINE_DISABLE_SANDBOX is set; the value of
// QTWEBENGINE_CHROMIUM_FLAGS (null when not set); the program's arguments.
QString BrowserEngineStartProblem(bool root, bool sandboxVariableSet, const QString& engineFlags,
                                  const QStringList& arguments);

// The registry path under which the recent-files list is kept.
inline const QString RecentFilesRegistryPath = QStringLiteral("\\Software\\Quorvant\\Trevolo\\RecentFiles");

} // namespace trevolo
