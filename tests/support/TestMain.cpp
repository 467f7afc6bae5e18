// One main for every test program: Qt needs an application object for networking, settings and event loops.

#include "Constants.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    trevolo::InitializeConstants();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
