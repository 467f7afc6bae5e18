#pragma once

// The splitter of the main window: a plain splitter whose bar shows five grip dots in its middle.

#include <QList>
#include <QPoint>
#include <QSplitter>
#include <QSplitterHandle>

namespace trevolo {

// The centres of the five dots on a bar of the given size: along a vertical bar (one that separates left from
// right) they step down from the middle, along a horizontal one they step right; -16, -8, 0, 8, 16 from the middle.
QList<QPoint> GripDotCentres(int width, int height, bool verticalBar);

class TSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit TSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace trevolo
