#pragma once

// The class registry: where a class id, or a control's ProgID, leads to an object. Classes that this process
// registered come first (the program's own MSXSLExtensions, and stand-ins that tests install); then the add-in
// plugins in the add-in folder, looked up afresh on every request, so that a failure is never remembered.

#include "Com.h"
#include "OleControl.h"

#include <QString>

namespace trevolo {

// The folder searched for add-in plugins: the program folder's addins/ unless another was set (empty: the default).
QString AddinFolder();
void SetAddinFolder(const QString& folder);

HRESULT CoGetClassObject(const QUuid& clsid, const QUuid& iid, void** object);
// REGDB_E_CLASSNOTREG when no registration and no plugin serves the class, with the libraries of the add-in folder that
// list no class named in the thread's error record, each with the reason; CO_E_ERRORINDLL, with the library and why
// it cannot be loaded in the error record, when the plugin that names it cannot be loaded; E_FAIL, with
// AmbiguousClassMessage in the error record, when more than one plugin names it (none of them is loaded: which one the
// user meant cannot be told).
HRESULT CoCreateInstance(const QUuid& clsid, IUnknown* outer, const QUuid& iid, void** object);
// CO_E_CLASSSTRING when nothing serves the ProgID, with the libraries passed over as above; E_FAIL as above when more
// than one plugin names it.
HRESULT CLSIDFromProgID(const QString& progId, QUuid* clsid);

// Filled with the add-in folder and the file names of the libraries.
inline const QString AmbiguousClassMessage =
    QStringLiteral("Meer dan één bibliotheek in %1 biedt deze klasse aan (%2); laat er één staan");

// A new control object of the ProgID; raises EOleSysError when it cannot be made.
ComPtr<IOleObject> CreateOleObject(const QString& progId);

// Registers a class object for this process, replacing an earlier one of the same class; RevokeClassObject removes
// it again.
void RegisterClassObject(const QUuid& clsid, const QString& progId, ComPtr<IClassFactory> factory);
void RevokeClassObject(const QUuid& clsid);

} // namespace trevolo
