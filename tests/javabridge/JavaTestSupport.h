#pragma once

#include "JavaAPI.h"
#include "RecordingDialogs.h"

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

    QStringList DialogTexts() const {
        QStringList texts;
        for (const RecordingDialogs::Entry& entry : dialogs.entries) {
            texts.append(entry.text);
        }
        return texts;
    }

    RecordingDialogs dialogs;
};

} // namespace trevolo::test

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
