#pragma once

// What the tests of the grid in a window share.

#include "Application.h"
#include "BaseMetadataEditFrame.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "OwnXServer.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace trevolo::test {

// Lets posted events (the editor that opens after a selection, keys handed to the grid) run.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The main window as start-up makes it, without splash and diagram browser, shown and active; the modal dialogs it
// runs itself are cancelled.
inline std::unique_ptr<TMainForm> StartMainWindow() {
    TStartUpOptions options;
    options.SplashMilliseconds = 0;
    options.CreateDiagramBrowser = false;
    std::unique_ptr<TMainForm> window = std::move(StartTrevolo(options).MainForm);
    window->ExecuteModal = [](QDialog&) { return int(QDialog::Rejected); };
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Settle();
    return window;
}

// The row whose metadatum has the title; -1 when there is none.
inline int RowOf(const TMetadataGrid& grid, const QString& title) {
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (GetEditorAttribute(grid.EditAt(row)->MetadataElement(), QStringLiteral("title")) == title) {
            return row;
        }
    }
    return -1;
}

// Input as the window system delivers it when the user is quicker than the program: all of it queued before any
// of it is handled, each event going to whatever has the focus when its turn comes.
struct QueuedInput {
    explicit QueuedInput(QWidget& window) : target(window.windowHandle()) {}
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
    }
    // Letters, digits and the punctuation on the keys: Qt's code of such a key is its character, upper case.
    void text(const QString& typed) {
        for (const QChar c : typed) {
            key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
        }
    }
    // Characters of a layout's third level, typed with AltGr: the window system reports the level's modifier beside
    // the character (German "[" and "{", "€" on US-International).
    void altGr(const QString& typed) {
        for (const QChar c : typed) {
            key(c.toUpper().unicode(), Qt::GroupSwitchModifier, QString(c));
        }
    }
    // A character made with a dead key or a compose sequence: the input method hands the finished text to whatever
    // has the focus when it is done, as an input method event instead of a key.
    void composed(const QString& text) {
        QMetaObject::invokeMethod(
            qApp,
            [text] {
                QInputMethodEvent done;
                done.setCommitString(text);
                if (QObject* focus = QGuiApplication::focusObject()) {
                    QCoreApplication::sendEvent(focus, &done);
                }
            },
            Qt::QueuedConnection);
    }
    // Shift+Tab as the window system names it.
    void backtab() { key(Qt::Key_Backtab, Qt::ShiftModifier); }
    // A click on the spot of the click before is quick enough to be the second of a double click: widgets get no
    // press for it, only the double click (and the release). The click after a double click is a single one again.
    void click(QWidget* widget, const QPoint& at) {
        const QPointF local = widget->mapTo(widget->window(), at);
        const QPointF global = widget->mapToGlobal(at);
        const bool second = !lastClickDouble && lastClick == global;
        QCoreApplication::postEvent(target,
                                    new QMouseEvent(second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
                                                    local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        lastClick = global;
        lastClickDouble = second;
    }
    QWindow* target;
    std::optional<QPointF> lastClick;
    bool lastClickDouble = false;
};

// A session of the test's own X server whose compose file (XCOMPOSEFILE) is one of the test's own, written into `dir`:
// beside the locale's sequences, the compose key with two letters makes texts that no single key types: a word, a flag
// (two characters), markup, a control character, and a page break.
inline TOwnXSession ComposeFileSession(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Compose"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(include "%L"
<Multi_key> <j> <w> : "abcd"
<Multi_key> <j> <f> : "🇳🇱"
<Multi_key> <j> <m> : "<b>&amp;"
<Multi_key> <j> <c> : "x\001y"
<Multi_key> <j> <p> : "een\014twee"
)");
    TOwnXSession session;
    session.Environment.insert(QStringLiteral("XCOMPOSEFILE"), path);
    return session;
}

// The X server's keyboard layout (setxkbmap's arguments), with the Menu key as the compose key (Multi_key).
inline void UseLayoutWithComposeKey(const QStringList& layout) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"),
                                layout + QStringList{QStringLiteral("-option"), QStringLiteral("compose:menu")}),
              0);
}

// Fails the running test on every warning Qt gives while the object lives: a warning from the item view means the
// grid and its view disagree about the open editor. What the offscreen platform says about what it cannot do (raise
// a window, grab the keyboard) is about the test's platform, not the program.
class FailOnQtWarnings {
public:
    FailOnQtWarnings() : FPrevious(qInstallMessageHandler(&Handle)) {}
    ~FailOnQtWarnings() { qInstallMessageHandler(FPrevious); }
    FailOnQtWarnings(const FailOnQtWarnings&) = delete;
    FailOnQtWarnings& operator=(const FailOnQtWarnings&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || type == QtInfoMsg ||
            message.startsWith(QStringLiteral("This plugin does not support"))) {
            return;
        }
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    }

    QtMessageHandler FPrevious;
};

} // namespace trevolo::test
