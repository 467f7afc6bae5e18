#pragma once

// The recent-files list without its menu: the order rules and the storage, so that they are tested without a window.
// TMRU (editor/MRU.h) shows it as menu items.

#include <QString>
#include <QStringList>

#include <functional>

namespace trevolo {

class TMRUList {
public:
    TMRUList() = default;

    // Newest first.
    const QStringList& Items() const { return FItems; }

    quint32 MaxItems() const { return FMaxItems; }
    // 0 becomes 1; values above 2147483647 become 2147483646; the list is trimmed from its end.
    void SetMaxItems(quint32 value);

    // Moves FileName to the top (an entry in another mix of capitals is replaced by this spelling) and drops what
    // falls beyond MaxItems. An empty name changes nothing.
    void AddItem(const QString& fileName);
    bool RemoveItem(const QString& fileName);

    // Storage: "\Software\Org\App\Group" maps to QSettings(Org, App), group Group, values MRU1..MRUn. With an empty
    // registry path the list lives in an INI file, section "MRU", keys 1..n. Setting either to a new value loads it.
    const QString& RegistryPath() const { return FRegistryPath; }
    void SetRegistryPath(const QString& path);
    const QString& IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString& fileName);
    // The INI file that an IniFileName stands for: as given with a folder, beside the executable when bare, the
    // executable's name with ".ini" when empty.
    QString ResolvedIniFileName() const;

    void LoadItems();
    // Rewrites the whole stored list, so entries beyond its length never come back at the next load.
    void SaveItems() const;

    // Called after every change of Items(), also after a load.
    std::function<void()> OnChange;

private:
    void changed();
    void trim();

    QStringList FItems;
    quint32 FMaxItems = 16;
    QString FRegistryPath;
    QString FIniFileName;
};

// The menu caption of an entry: the full path or only the file name, every "&" doubled so that it shows as itself.
QString MRUMenuCaption(const QString& fileName, bool showFullPath);

} // namespace trevolo
