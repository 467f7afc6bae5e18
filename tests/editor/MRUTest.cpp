/*
 * Tests the recent-files list TMRUList and its menu-bound form TMRU: the order of added names, the
 * cap on entries, how names are escaped for menu captions, click reporting, and storage in either
 * the native settings store or an INI file. Each test first creates a SettingsHome so that every
 * QSettings works inside a temporary home. It then gives the list a storage location, which loads
 * any stored entries, before adding items. The helpers read the stored group back directly through
 * QSettings, and they collect only the captions of the list's own menu items.
 */
#include "MRU.h"
#include "MRUList.h"
#include "TestSupport.h"

#include <QMenu>
#include <QSettings>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// QSettings keeps the user's settings folder it found first; each test points it at its own temporary home.
class SettingsHome {
public:
    // Must run before any QSettings is built in the test, because the path is picked up only when
    // a settings object first looks it up; the .config folder sits inside the temporary home.
    SettingsHome() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    }
    QString path() const { return home.path(); }

private:
    // Constructed before the constructor body runs, so home.path() is already valid when setPath
    // uses it.
    TemporaryHome home;
};

// The tests expect a list given this path to store its entries where a QSettings with the same
// organisation and application sees the RecentFiles group, one key per entry.
const QString registryPath = QStringLiteral("\\Software\\Quorvant\\Trevolo\\RecentFiles");

// Sorted so comparisons don't depend on the order the backend lists keys; the sort is lexical, so
// "MRU10" would come before "MRU2".
QStringList storedKeys() {
    QSettings settings(QStringLiteral("Quorvant"), QStringLiteral("Trevolo"));
    settings.beginGroup(QStringLiteral("RecentFiles"));
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

// Key "MRU1" holds the newest entry; a missing key yields an invalid QVariant, whose toString() is
// empty.
QString stored(const QString& key) {
    return QSettings(QStringLiteral("Quorvant"), QStringLiteral("Trevolo"))
        .value(QStringLiteral("RecentFiles/") + key)
        .toString();
}

// qobject_cast yields null for any action that is not a TMRUMenuItem, so other items in the parent
// menu and separators are skipped.
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (qobject_cast<const TMRUMenuItem*>(action) != nullptr) {
            texts.append(action->text());
        }
    }
    return texts;
}

} // namespace

// Each case gets a fresh SettingsHome and list so nothing carries over. In the third case
// "/M/A.XML" matches "/m/a.xml" regardless of case, replaces it with the new spelling and moves to
// the top, giving "/M/A.XML", "/m/b.xml"; an empty name is ignored.
TEST(MRUList, AddItemMovesToTopWhateverTheCase) {
    struct Case {
        const char* name;
        QStringList added;
        QStringList expected;
    } cases[] = {
        {"new names go on top", {"/m/a.xml", "/m/b.xml"}, {"/m/b.xml", "/m/a.xml"}},
        {"same name moves up", {"/m/a.xml", "/m/b.xml", "/m/a.xml"}, {"/m/a.xml", "/m/b.xml"}},
        {"other case replaces and moves up", {"/m/a.xml", "/m/b.xml", "/M/A.XML"}, {"/M/A.XML", "/m/b.xml"}},
        {"empty name changes nothing", {"/m/a.xml", ""}, {"/m/a.xml"}},
    };
    for (const Case& c : cases) {
        SettingsHome home;
        TMRUList list;
        list.SetRegistryPath(registryPath);
        for (const QString& name : c.added) {
            list.AddItem(name);
        }
        EXPECT_EQ(list.Items(), c.expected) << c.name;
    }
}

// No SetMaxItems call, so the default limit applies: after 1..17 the newest, 17, is first, 1 has
// been dropped and 2 is last. The parent menu then holds its one foreign action plus 16 list
// items, which makes 17.
TEST(MRUList, SeventeenthEntryDropsTheOldestAndTheMenuShowsSixteen) {
    SettingsHome home;
    QMenu parent;
    QAction* other = parent.addAction(QStringLiteral("anders"));
    TMRU mru;
    mru.SetParentMenuItem(&parent);
    mru.SetRegistryPath(registryPath);
    for (int i = 1; i <= 17; ++i) {
        mru.AddItem(QStringLiteral("/m/%1.xml").arg(i));
    }
    ASSERT_EQ(mru.Items().size(), 16);
    EXPECT_EQ(mru.Items().first(), QStringLiteral("/m/17.xml"));
    EXPECT_EQ(mru.Items().last(), QStringLiteral("/m/2.xml"));
    EXPECT_EQ(menuTexts(parent).size(), 16);
    // Items that are not the list's own stay where they are.
    EXPECT_EQ(parent.actions().first(), other);
    EXPECT_EQ(parent.actions().size(), 17);
}

// The second argument picks the whole path (true) or only the file name (false); each & is doubled
// so Qt draws it instead of taking it as a mnemonic, e.g. "/m/R&D/a&b.xml" becomes "a&&b.xml".
TEST(MRUList, AmpersandShowsAsItself) {
    SettingsHome home;
    EXPECT_EQ(MRUMenuCaption(QStringLiteral("/m/R&D/a&b.xml"), true), QStringLiteral("/m/R&&D/a&&b.xml"));
    EXPECT_EQ(MRUMenuCaption(QStringLiteral("/m/R&D/a&b.xml"), false), QStringLiteral("a&&b.xml"));
    QMenu parent;
    TMRU mru;
    mru.SetParentMenuItem(&parent);
    mru.SetRegistryPath(registryPath);
    mru.AddItem(QStringLiteral("/m/R&D/a.xml"));
    EXPECT_EQ(menuTexts(parent), QStringList{QStringLiteral("/m/R&&D/a.xml")});
    // The list and the storage keep the real name.
    EXPECT_EQ(stored(QStringLiteral("MRU1")), QStringLiteral("/m/R&D/a.xml"));
}

// The newest name is on top, so the second action is "/m/a.xml"; triggering it reports that name
// with the TMRU itself as sender, and the order stays b, a.
TEST(MRUList, ClickReportsTheFileAndDoesNotReorder) {
    SettingsHome home;
    QMenu parent;
    TMRU mru;
    mru.SetParentMenuItem(&parent);
    mru.SetRegistryPath(registryPath);
    mru.AddItem(QStringLiteral("/m/a.xml"));
    mru.AddItem(QStringLiteral("/m/b.xml"));
    QStringList clicked;
    mru.SetOnClick([&](TMRU* sender, const QString& fileName) {
        EXPECT_EQ(sender, &mru);
        clicked.append(fileName);
    });
    QList<QAction*> items;
    for (QAction* action : parent.actions()) {
        items.append(action);
    }
    ASSERT_EQ(items.size(), 2);
    items[1]->trigger();
    EXPECT_EQ(clicked, QStringList{QStringLiteral("/m/a.xml")});
    EXPECT_EQ(mru.Items(), (QStringList{QStringLiteral("/m/b.xml"), QStringLiteral("/m/a.xml")}));
}

// Five entries are stored beforehand and loaded by SetRegistryPath; lowering the limit to 3
// rewrites storage at once, so MRU4 and MRU5 are removed rather than left behind.
TEST(MRUList, StoredOnEveryChangeAndAShorterListLeavesNoStaleKeys) {
    SettingsHome home;
    {
        QSettings settings(QStringLiteral("Quorvant"), QStringLiteral("Trevolo"));
        for (int i = 1; i <= 5; ++i) {
            settings.setValue(QStringLiteral("RecentFiles/MRU%1").arg(i), QStringLiteral("/m/%1.xml").arg(i));
        }
    }
    TMRUList list;
    list.SetRegistryPath(registryPath);
    ASSERT_EQ(list.Items().size(), 5);
    list.SetMaxItems(3);
    EXPECT_EQ(storedKeys(), (QStringList{"MRU1", "MRU2", "MRU3"}));

    // The new name takes MRU1 and pushes 1 and 2 down; 3 falls off, so the keys stay MRU1..MRU3.
    list.AddItem(QStringLiteral("/m/new.xml")); // stored at once, not only at shutdown
    EXPECT_EQ(stored(QStringLiteral("MRU1")), QStringLiteral("/m/new.xml"));
    EXPECT_EQ(storedKeys(), (QStringList{"MRU1", "MRU2", "MRU3"}));

    // A second list on the same path sees exactly what the first one wrote.
    TMRUList again;
    again.SetRegistryPath(registryPath);
    EXPECT_EQ(again.Items(), (QStringList{"/m/new.xml", "/m/1.xml", "/m/2.xml"}));
}

// Keys 1, 3 and 4 are read in ascending order with 2 skipped; MRU17 is not loaded.
TEST(MRUList, LoadSkipsMissingNumbersAndKeepsOrder) {
    SettingsHome home;
    {
        QSettings settings(QStringLiteral("Quorvant"), QStringLiteral("Trevolo"));
        settings.setValue(QStringLiteral("RecentFiles/MRU1"), QStringLiteral("/m/1.xml"));
        settings.setValue(QStringLiteral("RecentFiles/MRU3"), QStringLiteral("/m/3.xml"));
        settings.setValue(QStringLiteral("RecentFiles/MRU4"), QStringLiteral("/m/4.xml"));
        settings.setValue(QStringLiteral("RecentFiles/MRU17"), QStringLiteral("/m/17.xml"));
    }
    TMRUList list;
    list.SetRegistryPath(registryPath);
    EXPECT_EQ(list.Items(), (QStringList{"/m/1.xml", "/m/3.xml", "/m/4.xml"}));
}

// The first storage is an INI file; switching to a registry path that holds nothing keeps the
// entry already in the list.
TEST(MRUList, MissingStorageLeavesTheListAsItWas) {
    SettingsHome home;
    TMRUList list;
    list.SetIniFileName(home.path() + QStringLiteral("/recent.ini"));
    list.AddItem(QStringLiteral("/m/a.xml"));
    list.SetRegistryPath(QStringLiteral("\\Software\\Quorvant\\Trevolo\\Nergens"));
    EXPECT_EQ(list.Items(), QStringList{QStringLiteral("/m/a.xml")});
}

// Four names are added, then the limit is cut to 2 inside a scope, so the first list is gone
// before the file is read back; the MRU group then holds two keys, and a new list reads 4, 3.
TEST(MRUList, IniStorageRoundTripsAndIsRewrittenWhole) {
    SettingsHome home;
    const QString ini = home.path() + QStringLiteral("/recent.ini");
    {
        TMRUList list;
        list.SetIniFileName(ini);
        for (int i = 1; i <= 4; ++i) {
            list.AddItem(QStringLiteral("/m/%1.xml").arg(i));
        }
        list.SetMaxItems(2);
    }
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MRU"));
    EXPECT_EQ(settings.childKeys().size(), 2);
    TMRUList again;
    again.SetIniFileName(ini);
    EXPECT_EQ(again.Items(), (QStringList{"/m/4.xml", "/m/3.xml"}));
}

// Limits are clamped: 0 becomes 1, and the largest unsigned value becomes 2147483646, one below
// the largest signed 32-bit int.
TEST(MRUList, MaxItemsBounds) {
    SettingsHome home;
    TMRUList list;
    list.SetIniFileName(home.path() + QStringLiteral("/r.ini"));
    list.SetMaxItems(0);
    EXPECT_EQ(list.MaxItems(), 1u);
    list.SetMaxItems(4294967295u);
    EXPECT_EQ(list.MaxItems(), 2147483646u);
}
