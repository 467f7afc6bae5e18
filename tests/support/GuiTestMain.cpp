// Tests of widgets need a QApplication, made the way the program makes it.

#include "Application.h"
#include "Constants.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv) {
    // Test discovery runs this program outside CTest's environment; without a display it works offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The browser engine refuses to start its sandbox as root, which is how tests run on the build machines.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    trevolo::PrepareApplicationAttributes(argc, argv);
    trevolo::TApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    trevolo::InstallQtTranslations();
    trevolo::InitializeConstants();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
