#pragma once

// The sample add-in: a plugin that uses the whole add-in protocol the way a real add-in does. It is a test and an
// example, not a feature: its menu opens a side window and a page, exports the open model through the project and
// removes its page again, and it writes what it is told into its window.
//
// Besides the add-in's own interface it answers ISampleAddin, through which tests see the calls it received and name
// the file its export writes.

#include "AddinInterface.h"

#include <QStringList>

namespace trevolo::sample {

inline constexpr QUuid CLASS_SampleWindow = Guid("9D99C3A3-F460-46CB-88D6-B3F5C1CA47EF");
inline constexpr QUuid CLASS_SampleTab = Guid("D0D10B49-F7F9-4EB3-8993-F7E120579962");
inline const QString WindowProgID = QStringLiteral("TrevoloVoorbeeld.Venster");
inline const QString TabProgID = QStringLiteral("TrevoloVoorbeeld.Tabblad");
inline const QString WindowName = QStringLiteral("Voorbeeld");
inline const QString TabName = QStringLiteral("Voorbeeld");

// The menu, in the order the add-in gives it; the second item is one the host leaves out.
inline const QString AboutItem = QStringLiteral("&Over voorbeeld");
inline const QString UtilitiesItem = QStringLiteral("-&Utilities");
inline const QString OpenWindowItem = QStringLiteral("&Venster openen");
inline const QString OpenTabItem = QStringLiteral("&Tabblad openen");
inline const QString ExportItem = QStringLiteral("&Model exporteren");
inline const QString RemoveTabItem = QStringLiteral("&Tabblad verwijderen");

class ISampleAddin : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("5B2DF536-2521-451C-BBB9-3D2A8D94C397");
    // One line a call, in order: "Name(argument|argument)", and for a context change the package name after it.
    virtual HRESULT GetCalls(QStringList* calls) = 0;
    virtual HRESULT SetExportFileName(const QString& fileName) = 0;

protected:
    ~ISampleAddin() = default;
};

// What the sample's window and page answer besides the control interface.
class ISampleControl : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("62B0C5D2-1CF6-45FB-BC17-4870BF5F3540");
    virtual HRESULT AppendLine(const QString& line) = 0;
    virtual HRESULT GetLines(QStringList* lines) = 0;

protected:
    ~ISampleControl() = default;
};

} // namespace trevolo::sample
