/*
 * Builds the shared icon list. Each entry's SVG drawing is read from the library's resources and
 * tinted with the palette's text colour, once for the normal state and once for the disabled
 * state. The entries table fixes the index of every icon, and the static helpers map an index to
 * its names. The program's list is reached through ImagesFrm(), a plain pointer that SetImagesFrm
 * sets and that owns nothing.
 */
#include "ImagesForm.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

// The drawings are resources of this static library; referencing them keeps them in every program that links it.
static void initIconResources() {
    // Qt's resource macro cannot be used inside a namespace, hence this function at file scope.
    Q_INIT_RESOURCE(trevolo_icons);
}

namespace trevolo {

namespace {

// The list's entries by index: entry name and, where it differs, the collection item it draws.
struct Entry {
    const char* name;
    const char* collection;
};

// Position in this table is the icon's index everywhere, so an entry added in the middle moves all
// later ones.
const Entry entries[] = {
    {"file-open-outline", nullptr},
    {"file-save-outline", nullptr},
    {"save-outline", nullptr},
    {"modeling-outline", nullptr},
    {"relation-many-to-one", nullptr},
    {"edit-attributes-outline", nullptr},
    {"exit-to-app", nullptr},
    {"file-new-line", nullptr},
    {"delete-outline", nullptr},
    {"expand-circle-up-outline", nullptr},
    {"expand-circle-down-outline", nullptr},
    {"add-circle-outline", nullptr},
    {"xml", nullptr},
    {"filetype-xml", nullptr},
    {"code-xml", nullptr},
    {"uml", nullptr},
    {"modeling-view", nullptr},
    {"rdf", nullptr},
    {"refresh", nullptr},
    {"file-export-outline", nullptr},
    {"folder-outline", nullptr},
    {"folder-eye-outline", nullptr},
    {"folder-open-outline", nullptr},
    {"folder-shared-outline-rounded", nullptr},
    {"convert-to-text", nullptr},
    {"business-messages-outline", nullptr},
    {"partner-reports", nullptr},
    {"report-outline", nullptr},
    {"view-object-track", "view-object-track-outline"},
    {"folder-shared-outline", nullptr},
    {"folder-eye-outline", nullptr},
    {"fact-check-outline", nullptr},
    {"jump-to-element-rounded", nullptr},
    {"numbers-rounded", nullptr},
    {"list-rounded", nullptr},
    {"alt-route-rounded", nullptr},
    {"search-rounded", nullptr},
    {"chat-info-outline-rounded", nullptr},
    {"check-box-outline-rounded", nullptr},
    {"deselect-rounded", nullptr},
    {"square-dot-rounded", nullptr},
    {"square-outline-rounded", nullptr},
    {"scatter-plot-outline", nullptr},
    {"link-rounded", nullptr},
    {"arrow-circle-left-outline", nullptr},
    {"arrow-circle-right-outline", nullptr},
    {"arrow-circle-down-outline", nullptr},
    {"arrow-circle-up-outline", nullptr},
    {"content-cut-rounded", nullptr},
    {"content-copy-outline-rounded", nullptr},
    {"content-paste-rounded", nullptr},
    {"tab-recent-outline-rounded", nullptr},
};
constexpr int entryCount = static_cast<int>(std::size(entries));

TImagesFrm* theImages = nullptr;

} // namespace

TImagesFrm::TImagesFrm(QObject* parent) : QObject(parent) {
    initIconResources();
    setObjectName(QStringLiteral("ImagesForm"));
    // The drawings have no colour of their own; like text they take the palette's text colour, in every state.
    const QPalette palette;
    // Colours are read once here; a palette changed afterwards does not recolour the list.
    for (int i = 0; i < entryCount; ++i) {
        QIcon icon;
        icon.addPixmap(RenderCollectionIcon(CollectionName(i), palette.color(QPalette::Active, QPalette::WindowText)),
                       QIcon::Normal);
        icon.addPixmap(RenderCollectionIcon(CollectionName(i), palette.color(QPalette::Disabled, QPalette::WindowText)),
                       QIcon::Disabled);
        // A missing drawing still takes its place as an empty icon, so the indices after it stay
        // put.
        FIcons.append(icon);
    }
}

QString TImagesFrm::EntryName(int index) {
    return index >= 0 && index < entryCount ? QString::fromLatin1(entries[index].name) : QString();
}

QString TImagesFrm::CollectionName(int index) {
    if (index < 0 || index >= entryCount) {
        return QString();
    }
    // Entry 28 draws another item: EntryName(28) gives "view-object-track" and CollectionName(28)
    // gives "view-object-track-outline".
    return QString::fromLatin1(entries[index].collection != nullptr ? entries[index].collection : entries[index].name);
}

QIcon TImagesFrm::Icon(int index) const {
    return index >= 0 && index < FIcons.size() ? FIcons[index] : QIcon();
}

QPixmap TImagesFrm::RenderCollectionIcon(const QString& collectionName, const QColor& color, int size) {
    // This static method may be called before any list exists, so it registers the resources
    // itself.
    initIconResources();
    QFile file(QStringLiteral(":/icons/%1.svg").arg(collectionName));
    if (collectionName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return QPixmap();
    }
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid()) {
        return QPixmap();
    }
    // The renderer scales the drawing to the whole square.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Paint the drawing's shape in the wanted colour (what currentColor does in a browser).
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return pixmap;
}

TImagesFrm* ImagesFrm() {
    return theImages;
}

// Not owned; nullptr makes ImagesFrm() give null again.
void SetImagesFrm(TImagesFrm* images) {
    theImages = images;
}

} // namespace trevolo
