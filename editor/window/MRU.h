#pragma once

// The recent-files list shown as menu items under a parent menu, newest first. The rules and the storage are
// TMRUList's; this class only keeps the menu in step with it.

#include "MRUList.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

namespace trevolo {

// A menu entry of the list; only these are ever removed from the parent menu, which may carry other items too.
class TMRUMenuItem : public QAction {
    Q_OBJECT
public:
    TMRUMenuItem(const QString& caption, int index, QObject* owner) : QAction(caption, owner), FTag(index) {}
    int Tag() const { return FTag; }

private:
    int FTag;
};

class TMRU : public QObject {
    Q_OBJECT
public:
    using TMRUClickEvent = std::function<void(TMRU* sender, const QString& fileName)>;

    explicit TMRU(QObject* owner = nullptr);
    ~TMRU() override;

    void AddItem(const QString& fileName) { FList.AddItem(fileName); }
    bool RemoveItem(const QString& fileName) { return FList.RemoveItem(fileName); }
    const QStringList& Items() const { return FList.Items(); }

    const QString& RegistryPath() const { return FList.RegistryPath(); }
    void SetRegistryPath(const QString& path) { FList.SetRegistryPath(path); }
    const QString& IniFileName() const { return FList.IniFileName(); }
    void SetIniFileName(const QString& fileName) { FList.SetIniFileName(fileName); }
    quint32 MaxItems() const { return FList.MaxItems(); }
    void SetMaxItems(quint32 value) { FList.SetMaxItems(value); }
    bool ShowFullPath() const { return FShowFullPath; }
    void SetShowFullPath(bool value);
    QMenu* ParentMenuItem() const { return FParentMenuItem; }
    void SetParentMenuItem(QMenu* menu);
    void SetOnClick(TMRUClickEvent handler) { FOnClick = std::move(handler); }

private:
    void RebuildMenu();
    void ClearMenu();
    void ItemClick(TMRUMenuItem* item);

    TMRUList FList;
    bool FShowFullPath = true;
    QPointer<QMenu> FParentMenuItem;
    TMRUClickEvent FOnClick;
};

} // namespace trevolo
