#include "MRU.h"

namespace trevolo {

TMRU::TMRU(QObject* owner) : QObject(owner) {
    FList.OnChange = [this] { RebuildMenu(); };
}

TMRU::~TMRU() {
    FList.SaveItems();
    ClearMenu();
}

void TMRU::SetShowFullPath(bool value) {
    if (value != FShowFullPath) {
        FShowFullPath = value;
        RebuildMenu();
    }
}

void TMRU::SetParentMenuItem(QMenu* menu) {
    if (menu != FParentMenuItem) {
        ClearMenu();
        FParentMenuItem = menu;
        RebuildMenu();
    }
}

void TMRU::RebuildMenu() {
    if (FParentMenuItem.isNull()) {
        return;
    }
    ClearMenu();
    const QStringList& items = FList.Items();
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new TMRUMenuItem(MRUMenuCaption(items[i], FShowFullPath), i, this);
        connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
        FParentMenuItem->addAction(item);
    }
    // An empty submenu is not opened: one that was opened empty stayed closed, under some window managers, after
    // entries were added. Disabled while it has nothing to show, it is opened only once it lists a file.
    FParentMenuItem->menuAction()->setEnabled(!FParentMenuItem->actions().isEmpty());
}

void TMRU::ClearMenu() {
    if (FParentMenuItem.isNull()) {
        return;
    }
    const QList<QAction*> actions = FParentMenuItem->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        if (auto* item = qobject_cast<TMRUMenuItem*>(actions[i])) {
            FParentMenuItem->removeAction(item);
            item->deleteLater();
        }
    }
}

void TMRU::ItemClick(TMRUMenuItem* item) {
    if (FOnClick && item->Tag() < FList.Items().size()) {
        FOnClick(this, FList.Items().at(item->Tag()));
    }
}

} // namespace trevolo
