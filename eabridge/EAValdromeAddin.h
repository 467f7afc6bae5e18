#pragma once

// The hosted add-in: created on first use, kept for the process, released when the main window stops it. When it
// cannot be created the user is told why; nothing of a failure is remembered, so the next request tries again.

#include "AddinInterface.h"

namespace trevolo {

// The add-in object; null until GetAddin succeeds, and again after ReleaseAddin.
extern ComPtr<IAddin> AddinInstance;

bool IsAddinLoaded();
// The add-in, created first when there is none; null (after an error dialog) when it cannot be created.
ComPtr<IAddin> GetAddin();
void ReleaseAddin();

inline const QString AddinLoadErrorMessage = QStringLiteral(
    "Er is een fout opgetreden bij het laden van de Enterprise Architect Valdrome add-in. De foutmelding is:");
inline const QString AddinLoadErrorQuestion =
    QStringLiteral("Is de 64-bits versie van deze add-in correct geinstalleerd?");

} // namespace trevolo
