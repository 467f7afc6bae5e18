/*
 * Builds a fixed 638 by 350 white splash window, frameless and on top of other windows, with a
 * bordered panel holding a large name label and a smaller version label. Each time the window is
 * shown, FormShow fills in the version text, centres both labels across the width and centres the
 * window on the primary screen.
 */
#include "SplashForm.h"

#include "StartUp.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace trevolo {

namespace {

// A bold font sized in pixels rather than points, so the labels keep the size the fixed 638 by 350
// layout was placed for.
QFont labelFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace

TSplashFrm::TSplashFrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(638, 350);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // One panel with a single flat border line holds the two labels.
    auto* panel = new QFrame(this);
    panel->setGeometry(rect());
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    panel->setLineWidth(1);

    Label1 = new QLabel(QStringLiteral("Trevolo"), panel);
    Label1->setFont(labelFont(60));
    // Label1's text never changes, so it is sized once here; Label2 is sized in FormShow, after
    // its text is set.
    Label1->adjustSize();
    Label1->move(0, 64);
    Label2 = new QLabel(panel);
    Label2->setFont(labelFont(40));
    Label2->move(0, 192);
}

void TSplashFrm::showEvent(QShowEvent* event) {
    FormShow();
    QWidget::showEvent(event);
}

void TSplashFrm::FormShow() {
    Label2->setText(SplashVersionText());
    Label2->adjustSize();
    for (QLabel* label : {Label1, Label2}) {
        // Only x changes, and y keeps the value from the constructor. For example, a 300 pixel
        // wide label gets x = (638 - 300) / 2 = 169.
        label->move((width() - label->width()) / 2, label->y());
    }
    // With no primary screen, the window stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

} // namespace trevolo
