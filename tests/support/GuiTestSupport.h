#pragma once

// What tests of widgets share: waiting for the event loop to bring something about, and answering a modal dialog.

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace trevolo::test {

// Runs the event loop until the condition holds; false when it did not within a minute.
template <typename Condition> bool waitUntil(Condition condition) {
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Answers the next modal dialog that opens with the given step.
inline void WhenDialogOpens(std::function<void(QDialog&)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(*dialog);
        }
    });
    timer->start();
}

} // namespace trevolo::test
