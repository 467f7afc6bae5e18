#pragma once

// A test that needs a real X server with a window manager (keys typed with xdotool go to whatever window the window
// system made active, a window manager moves focus and activation): it runs itself again on an X server (Xvfb) and a
// window manager (openbox) of its own. Without those programs it is skipped with one line.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace trevolo::test {

// Set in the run on the test's own X server.
inline constexpr char OnOwnXServer[] = "TREVOLO_TEST_ON_OWN_X_SERVER";

// What the test's own session holds beside the X server and the window manager.
struct TOwnXSession {
    // Widgets draw without OpenGL, and so are kept from the system's software driver, which Qt would load on the X
    // server and unload at the end with an allocation of its own unfreed (a leak under the sanitizer). A browser page
    // needs it.
    bool OpenGl = false;
    // The input method the program starts with (QT_IM_MODULE): empty for the program's own composing, "xim", or
    // "ibus", for which the session runs an ibus daemon of its own, as a desktop does.
    QString InputMethod;
    // More of the program's environment, such as a compose file of the test's own (XCOMPOSEFILE).
    QProcessEnvironment Environment;
};

// Runs the current test again, in a process of its own on its own X server, and reports its outcome here. Empty when
// it ran; otherwise why it could not.
QString RunOnOwnXServer(const TOwnXSession& session = {});

// What a modeller does with the keyboard and the mouse, through the X server; it lands once the program reads it.
void Xdotool(const QStringList& arguments);
// The same while the program goes on handling its events: for what takes a modeller a moment (a key held down while
// the program answers its press), which the program sees as it happens rather than all at once afterwards.
void XdotoolMeanwhile(const QStringList& arguments);

} // namespace trevolo::test

// The first line of such a test, given a TOwnXSession or nothing: outside its own X server it runs the test there and
// ends; on it, the test goes on.
#define RUN_ON_OWN_X_SERVER(...)                                                                                       \
    do {                                                                                                               \
        if (!qEnvironmentVariableIsSet(::trevolo::test::OnOwnXServer)) {                                               \
            if (const QString problem_ = ::trevolo::test::RunOnOwnXServer(__VA_ARGS__); !problem_.isEmpty()) {         \
                GTEST_SKIP() << "no X server of its own: " << problem_.toStdString();                                  \
            }                                                                                                          \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
