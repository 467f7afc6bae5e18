/*
 * Keeps the recent-files list in memory and mirrors it to a QSettings store. A non-empty registry
 * path selects an organization/application store and a group holding values MRU1..MRUn; otherwise
 * the list goes to an INI file's "MRU" section with keys 1..n. Every change to the list trims it
 * to FMaxItems, reports it through changed() and saves it at once. Setting a new storage path or
 * INI name reloads the list instead of saving it. When the store holds nothing at all (an empty
 * group or a missing INI file), a load keeps the items already in memory.
 */
#include "MRUList.h"

#include "Constants.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace trevolo {

namespace {

// The pieces a registry path splits into: the first two become QSettings' organization and
// application, and the rest becomes the group inside them.
struct SettingsLocation {
    QString organization;
    QString application;
    QString group;
};

// "\Software\Quorvant\Trevolo\RecentFiles" -> Quorvant, Trevolo, RecentFiles.
SettingsLocation settingsLocation(const QString& registryPath) {
    // Empty pieces from leading, doubled or trailing backslashes are dropped, so "\A\B\C" and
    // "A\B\C\" split alike.
    QStringList parts = registryPath.split(u'\\', Qt::SkipEmptyParts);
    // A leading "Software" in any mix of capitals is dropped, so "\Software\A\B" and "\A\B" open
    // the same store.
    if (!parts.isEmpty() && parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
    }
    SettingsLocation location;
    // value() gives an empty string for a missing piece, so a short path opens a store with an
    // empty name instead of failing. Deeper pieces form a nested group: "A\B\C\D" gives group
    // "C/D".
    location.organization = parts.value(0);
    location.application = parts.value(1);
    location.group = parts.mid(2).join(u'/');
    return location;
}

// The group comes back through the out-parameter, and the caller must enter it with beginGroup
// itself, as LoadItems and SaveItems do.
std::unique_ptr<QSettings> openRegistrySettings(const QString& registryPath, QString& group) {
    const SettingsLocation location = settingsLocation(registryPath);
    group = location.group;
    return std::make_unique<QSettings>(location.organization, location.application);
}

// The position is 1-based: the first item is stored as "MRU1".
QString registryValueName(qsizetype position) {
    return QStringLiteral("MRU%1").arg(position);
}

} // namespace

void TMRUList::SetMaxItems(quint32 value) {
    if (value == 0) {
        value = 1;
    } else if (value > 2147483647u) {
        value = 2147483646u;
    }
    FMaxItems = value;
    // Only a limit below the current length trims the list, notifies and saves; raising the limit
    // or keeping it leaves both the list and the store untouched.
    if (static_cast<quint32>(FItems.size()) > FMaxItems) {
        trim();
        changed();
        SaveItems();
    }
}

void TMRUList::AddItem(const QString& fileName) {
    if (fileName.isEmpty()) {
        return;
    }
    // The match ignores case, so "C:\A.xml" replaces "c:\a.xml" and only the new spelling remains.
    // Only the first match is removed.
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems[i].compare(fileName, Qt::CaseInsensitive) == 0) {
            FItems.removeAt(i);
            break;
        }
    }
    FItems.prepend(fileName);
    // Trimming after the prepend drops the oldest entry: with MaxItems 16 and 16 distinct items, a
    // new name pushes out the 16th. A name that was already present keeps the count unchanged.
    trim();
    changed();
    // Stored at once: a process that ends without its orderly shutdown still keeps the list.
    SaveItems();
}

// Matches case-insensitively, like AddItem. When no entry matches, nothing is notified or saved,
// and the result is false.
bool TMRUList::RemoveItem(const QString& fileName) {
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems[i].compare(fileName, Qt::CaseInsensitive) == 0) {
            FItems.removeAt(i);
            changed();
            SaveItems();
            return true;
        }
    }
    return false;
}

void TMRUList::SetRegistryPath(const QString& path) {
    // Only a real change reloads, so setting the same path again neither reloads nor fires
    // OnChange.
    if (path != FRegistryPath) {
        FRegistryPath = path;
        LoadItems();
    }
}

void TMRUList::SetIniFileName(const QString& fileName) {
    if (fileName != FIniFileName) {
        FIniFileName = fileName;
        LoadItems();
    }
}

QString TMRUList::ResolvedIniFileName() const {
    if (FIniFileName.isEmpty()) {
        // Without an application object, the program folder and a fixed base name stand in for the
        // executable path.
        const QString executable = QCoreApplication::instance() != nullptr
                                       ? QCoreApplication::applicationFilePath()
                                       : ProgramFolder() + QStringLiteral("trevolo");
        const QFileInfo info(executable);
        // completeBaseName keeps everything but the last suffix: "/x/editor.app.exe" gives
        // "/x/editor.app.ini".
        return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".ini");
    }
    if (FIniFileName.contains(u'/')) {
        return FIniFileName;
    }
    return ProgramFolder() + FIniFileName;
}

void TMRUList::LoadItems() {
    QStringList loaded;
    if (!FRegistryPath.isEmpty()) {
        QString group;
        const auto settings = openRegistrySettings(FRegistryPath, group);
        settings->beginGroup(group);
        if (settings->childKeys().isEmpty() && settings->childGroups().isEmpty()) {
            return; // no stored list: keep what there is
        }
        // Missing numbers are skipped and the rest keep their order; only the stored values are visited, so a large
        // MaxItems costs nothing.
        QMap<quint32, QString> byNumber;
        // Matches MRU1 up to ten digits, with no leading zero. The number is read as 64-bit, so
        // even ten nines cannot overflow before it is compared with FMaxItems.
        static const QRegularExpression valueName(QStringLiteral("^MRU([1-9][0-9]{0,9})$"));
        for (const QString& key : settings->childKeys()) {
            const QRegularExpressionMatch match = valueName.match(key);
            // A non-matching key gives 0, which the range test rejects just as it rejects a number
            // above the limit.
            const qulonglong n = match.hasMatch() ? match.captured(1).toULongLong() : 0;
            if (n >= 1 && n <= FMaxItems) {
                byNumber.insert(static_cast<quint32>(n), settings->value(key).toString());
            }
        }
        // QMap::values() returns the values in ascending key order, so stored MRU1, MRU3 and MRU7
        // load as three items in that order.
        loaded = byNumber.values();
    } else {
        const QString iniFile = ResolvedIniFileName();
        if (!QFileInfo::exists(iniFile)) {
            return;
        }
        QSettings settings(iniFile, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("MRU"));
        // Unlike the registry branch, the keys are read 1, 2, 3 and so on, and reading stops at
        // the first empty or missing key. A gap therefore ends the list here.
        for (quint32 n = 1; n <= FMaxItems; ++n) {
            const QString value = settings.value(QString::number(n)).toString();
            if (value.isEmpty()) {
                break;
            }
            loaded.append(value);
        }
    }
    // An existing INI file replaces the list in memory even when its section is empty.
    FItems = loaded;
    changed();
}

void TMRUList::SaveItems() const {
    if (!FRegistryPath.isEmpty()) {
        QString group;
        const auto settings = openRegistrySettings(FRegistryPath, group);
        settings->beginGroup(group);
        settings->remove(QString()); // the whole group: no stale MRUn of a longer list survives
        for (qsizetype i = 0; i < FItems.size(); ++i) {
            settings->setValue(registryValueName(i + 1), FItems[i]);
        }
        settings->endGroup();
        settings->sync();
        return;
    }
    QSettings settings(ResolvedIniFileName(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MRU"));
    settings.remove(QString());
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        settings.setValue(QString::number(i + 1), FItems[i]);
    }
    settings.endGroup();
    settings.sync();
}

// OnChange may be empty. It runs synchronously before SaveItems in AddItem and RemoveItem, so a
// handler sees the new Items() while the store still holds the old list.
void TMRUList::changed() {
    if (OnChange) {
        OnChange();
    }
}

void TMRUList::trim() {
    while (static_cast<quint32>(FItems.size()) > FMaxItems) {
        FItems.removeLast();
    }
}

// For example, "/d/R&D.xml" without the full path becomes "R&&D.xml".
QString MRUMenuCaption(const QString& fileName, bool showFullPath) {
    QString caption = showFullPath ? fileName : QFileInfo(fileName).fileName();
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

} // namespace trevolo
