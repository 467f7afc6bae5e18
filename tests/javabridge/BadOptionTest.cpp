// An option the virtual machine does not know. HotSpot cannot start a machine in a process where a start failed,
// so this test has its process to itself.

#include "JavaBridge.h"

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

TEST(JavaBridgeBadOption, UnknownOptionFailsCreationEveryTime) {
    TJavaBridge bridge;
    bridge.SetLibraryName(JavaRuntimeFolder() + QStringLiteral("/lib/server/libjvm.so"));
    bridge.AddOption(QStringLiteral("-Xtrevolo-onbekende-optie"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            bridge.GetVersion();
            ADD_FAILURE() << "the machine started with an unknown option";
        } catch (const EJavaBridgeError& e) {
            EXPECT_EQ(e.message(), "Cannot create JavaVM") << "not the JNI code";
        }
        EXPECT_FALSE(bridge.JavaVmCreated());
        EXPECT_TRUE(bridge.LibraryLoaded());
    }
}

} // namespace
