#pragma once

// The shared 24-pixel icon list: every window, tool bar, menu and tree takes its icons from here by index.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QVector>

namespace trevolo {

class TImagesFrm : public QObject {
    Q_OBJECT
public:
    static constexpr int IconSize = 24;

    explicit TImagesFrm(QObject* parent = nullptr);

    // The number of entries of the list (52).
    int Count() const { return static_cast<int>(FIcons.size()); }
    // The entry's name and the collection item it draws.
    static QString EntryName(int index);
    static QString CollectionName(int index);
    // The icon at an index; a null icon outside the list.
    QIcon Icon(int index) const;
    // A collection item's drawing rendered at 24 x 24 in the given colour; a null pixmap when there is no such item.
    static QPixmap RenderCollectionIcon(const QString& collectionName, const QColor& color, int size = IconSize);

private:
    QVector<QIcon> FIcons;
};

// The one icon list of the program, made at start-up right after the main window; null before.
TImagesFrm* ImagesFrm();
void SetImagesFrm(TImagesFrm* images);

} // namespace trevolo
