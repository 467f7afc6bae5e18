/*
 * Paints the splitter bar with five grip dots at the centres that GripDotCentres gives. TSplitter
 * makes each of its bars a TSplitterHandle through createHandle.
 */
#include "GrabSplitter.h"

#include <QPainter>

namespace trevolo {

QList<QPoint> GripDotCentres(int width, int height, bool verticalBar) {
    QList<QPoint> centres;
    for (int i = 0; i < 5; ++i) {
        // On a vertical bar 8 wide and 100 high the centres are (4,34), (4,42), (4,50), (4,58) and
        // (4,66).
        centres.append(verticalBar ? QPoint(width / 2, height / 2 - 16 + 8 * i)
                                   : QPoint(width / 2 - 16 + 8 * i, height / 2));
    }
    return centres;
}

TSplitterHandle::TSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {}

void TSplitterHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    // A splitter that lays its widgets out horizontally has a vertical bar between them.
    const bool verticalBar = orientation() == Qt::Horizontal;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor silver(0xC0, 0xC0, 0xC0);
    for (const QPoint& c : GripDotCentres(width(), height(), verticalBar)) {
        painter.fillRect(QRect(c.x() - 2, c.y() - 2, 4, 4), shadow);
        // The silver square lies one pixel right of and below the dark one, leaving a dark edge on
        // its top and left.
        painter.fillRect(QRect(c.x() - 1, c.y() - 1, 4, 4), silver);
    }
}

TSplitter::TSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(8);
    // A pane cannot be dragged down to nothing.
    setChildrenCollapsible(false);
}

QSplitterHandle* TSplitter::createHandle() {
    return new TSplitterHandle(orientation(), this);
}

} // namespace trevolo
