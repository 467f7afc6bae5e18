#pragma once

#include "JavaAPI.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace trevolo::test {

// Tests that run Java: the process's one bridge, made as the program makes it, with every dialog recorded.
class JavaTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetJavaAPI();
        ASSERT_NE(JavaBridgeInstance, nullptr) << "no bridge: is a debugger attached?";
    }
    void TearDown() override {
        EXPECT_FALSE(JavaBridgeInstance->ExceptionCheck()) << "a Java exception was left pending";
    }

    QStringList DialogTexts() const { return dialogs.texts(); }

    RecordingDialogs dialogs;
};

} // namespace trevolo::test
