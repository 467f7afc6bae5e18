#pragma once

// What tests of widgets share: waiting for the event loop to bring something about, answering a modal dialog, and
// running a script in a browser's page.

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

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

// Runs the script in the browser's page and waits for its result.
inline QVariant RunScript(QWebEngineView* browser, const QString& text) {
    QVariant result;
    bool done = false;
    browser->page()->runJavaScript(text, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; })) << text.toStdString();
    return result;
}

} // namespace trevolo::test
