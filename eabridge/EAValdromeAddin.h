#pragma once

// The hosted add-in: created on first use, kept for the process, released when the main window stops it. When it
// cannot be created the user is told why; nothing of a failure is remembered, so the next request tries again.

#include "AddinInterface.h"
#include "ComObj.h"

#include <functional>

namespace trevolo {

// The add-in object; null until GetAddin succeeds, and again after ReleaseAddin.
extern ComPtr<IAddin> AddinInstance;

bool IsAddinLoaded();
// The add-in, created first when there is none; null (after an error dialog) when it cannot be created.
ComPtr<IAddin> GetAddin();
void ReleaseAddin();

// The loader's dialog for an add-in that cannot be used, with the reason.
void ShowAddinLoadError(const QString& reason);

// Something that add-in code threw into the program (an exception of any type, not only the program's own): the
// program goes on as after a call that failed with E_UNEXPECTED, with the exception's message.
class EAddinException : public EOleSysError {
public:
    explicit EAddinException(const QString& message) : EOleSysError(E_UNEXPECTED, message) {}
    QString className() const override { return QStringLiteral("EAddinException"); }
};

// A call into add-in code. A failed result raises EOleSysError with the description the add-in left in the thread's
// error record, or the system's text for the code; anything the add-in throws is caught and raised as
// EAddinException, so that nothing foreign travels further through the program.
void CallAddin(const std::function<HRESULT()>& call);

inline const QString AddinLoadErrorMessage = QStringLiteral(
    "Er is een fout opgetreden bij het laden van de Enterprise Architect Valdrome add-in. De foutmelding is:");
inline const QString AddinLoadErrorQuestion =
    QStringLiteral("Is de 64-bits versie van deze add-in correct geinstalleerd?");

} // namespace trevolo
