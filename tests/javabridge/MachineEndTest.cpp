// How a virtual machine may end, and what it may not take with it. HotSpot cannot start a machine again in a process
// where a start failed, so this program has its process to itself; the machine that stops runs in a child process.

#include "JavaBridge.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

QString RealLibrary() {
    return JavaRuntimeFolder() + QStringLiteral("/lib/server/libjvm.so");
}

// HotSpot meets a heap limit it cannot keep with "Error occurred during initialization of VM" and, left alone, exit().
TEST(JavaMachineEnd, StartThatHotSpotWouldEndTheProcessOnFailsTheCreationEveryTime) {
    ScopedEnv options("JAVA_TOOL_OPTIONS", "-Xmx1k");
    TJavaBridge bridge;
    bridge.SetLibraryName(RealLibrary());
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            bridge.GetVersion();
            ADD_FAILURE() << "the machine started with a one-kilobyte heap";
        } catch (const EJavaBridgeError& e) {
            EXPECT_EQ(e.message(), "Cannot create JavaVM") << "attempt " << attempt;
        }
        EXPECT_FALSE(bridge.JavaVmCreated()) << "a half-made machine is never used, attempt " << attempt;
        EXPECT_EQ(bridge.Environment(), nullptr);
        EXPECT_TRUE(bridge.LibraryLoaded());
    }
}

// Destroyed with the program's other static objects: when they are torn down, it ends the process with a status of
// its own.
struct TTearDownWitness {
    ~TTearDownWitness() { _exit(99); }
};

// A machine that stops (System.exit here; formerly the machine's own handler of SIGTERM) ends the process with its
// status, without destroying the program's static objects from one of its threads while the window still runs.
TEST(JavaMachineEnd, MachineThatStopsEndsTheProcessWithoutTearingItDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TTearDownWitness witness;
            TJavaBridge bridge;
            bridge.SetLibraryName(RealLibrary());
            const jclass system = bridge.FindClass("java/lang/System");
            const jmethodID exit = bridge.GetStaticMethodID(system, "exit", "(I)V");
            jvalue status{};
            status.i = 3;
            bridge.CallStaticVoidMethodA(system, exit, &status);
            // System.exit does not return; the process waits here until the machine has ended it.
            for (;;) {
                pause();
            }
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
