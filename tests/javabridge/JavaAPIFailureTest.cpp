// The operations when the virtual machine cannot be had: each shows that it could not be started, with the bridge's
// own text, and returns empty (or, on a road of the program, raises that message), and nothing is remembered
// between operations. Each test makes its own TJavaAPI over a stand-in runtime, which
// replaces the process's bridge, so these run apart from the tests that use the real one.

#include "JavaAPI.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QString StartFailure =
    QStringLiteral("De Java-omgeving kon niet worden gestart (EJavaBridgeError: Cannot create JavaVM).");

QStringList Texts(const RecordingDialogs& dialogs) {
    QStringList texts;
    for (const RecordingDialogs::Entry& entry : dialogs.entries) {
        EXPECT_EQ(entry.type, TMsgDlgType::mtError);
        texts.append(entry.text);
    }
    return texts;
}

void RunEveryOperation(TJavaAPI& api) {
    const QMap<QString, QString> parameters{{QStringLiteral("a"), QStringLiteral("b")}};
    TMessageList messages;
    EXPECT_EQ(api.Transform(1, QStringLiteral("<a/>"), QStringLiteral("<x/>"), &parameters, nullptr, &messages,
                            QStringLiteral("k")),
              "");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(api.ConvertRDFXML(QStringLiteral("<rdf:RDF/>"), QStringLiteral("turtle")), "");
    EXPECT_EQ(api.ConvertRDF(QString(), QStringLiteral("turtle"), QStringLiteral("trig")), "");
    EXPECT_EQ(api.ConvertPUMLToSVG(QStringLiteral("@startuml\n@enduml")), "");
    api.ExportPUMLToFile(QStringLiteral("@startuml\n@enduml"), QStringLiteral("/tmp/x.png"), QStringLiteral("PNG"));
    EXPECT_EQ(api.GetRegExSyntaxError(QStringLiteral("[abc")), "");
    EXPECT_EQ(api.ValidateXML(QStringLiteral("<a/>"), QStringLiteral("/tmp/a.xsd")), "");
}

TEST(JavaAPIFailure, StartFailureIsShownByEveryOperation) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", TREVOLO_FAKE_JDK);
    ScopedEnv mode("TREVOLO_FAKE_JVM", "fail");
    RecordingDialogs dialogs;
    {
        TJavaAPI api;
        ASSERT_NE(JavaBridgeInstance, nullptr);
        EXPECT_EQ(qEnvironmentVariable("JAVA_HOME"), TREVOLO_FAKE_JDK);
        RunEveryOperation(api);
    }
    EXPECT_EQ(JavaBridgeInstance, nullptr) << "the bridge goes with the TJavaAPI";
    EXPECT_EQ(Texts(dialogs), QStringList(7, StartFailure));
}

TEST(JavaAPIFailure, OnARoadTheStartFailureIsRaisedOnce) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", TREVOLO_FAKE_JDK);
    ScopedEnv mode("TREVOLO_FAKE_JVM", "fail");
    RecordingDialogs dialogs;
    TJavaAPI api;
    const TRaiseJavaFailures raised;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            api.ConvertRDF(QString(), QStringLiteral("turtle"), QStringLiteral("rdf-xml"));
            ADD_FAILURE() << "nothing raised";
        } catch (const EJavaFailure& failure) {
            EXPECT_EQ(failure.message(), StartFailure);
        }
    }
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST(JavaAPIFailure, MissingRuntimeIsShownWithThePath) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", "/nonexistent/trevolo-jdk");
    RecordingDialogs dialogs;
    TJavaAPI api;
    EXPECT_EQ(api.GetRegExSyntaxError(QStringLiteral("[abc")), "");
    EXPECT_EQ(api.ConvertPUMLToSVG(QStringLiteral("@startuml\n@enduml")), "");
    EXPECT_EQ(Texts(dialogs),
              QStringList(2, QStringLiteral("De Java-omgeving kon niet worden gestart (EJavaBridgeError: "
                                            "cannot open shared object file: No such file or "
                                            "directory: /nonexistent/trevolo-jdk/lib/server/"
                                            "libjvm.so).")));
}

TEST(JavaAPIFailure, IncompleteRuntimeIsNeverStarted) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", TREVOLO_FAKE_JDK_NOMODULES);
    ScopedEnv mode("TREVOLO_FAKE_JVM", "create");
    RecordingDialogs dialogs;
    TJavaAPI api;
    EXPECT_EQ(api.GetRegExSyntaxError(QStringLiteral("[abc")), "");
    EXPECT_EQ(Texts(dialogs), QStringList{StartFailure});
}

// A debugger would stop at every one of the virtual machine's own signals: under one, nothing is set up or run.
TEST(JavaAPIFailure, UnderADebuggerNothingHappens) {
    ScopedEnv runtime("TREVOLO_JAVA_HOME", TREVOLO_FAKE_JDK);
    ScopedEnv javaHome("JAVA_HOME", "/onveranderd");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent becomes this process's tracer, as a debugger would.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(2);
        }
        RecordingDialogs dialogs;
        TJavaAPI api;
        const bool quiet = JavaBridgeInstance == nullptr && qEnvironmentVariable("JAVA_HOME") == "/onveranderd" &&
                           api.GetRegExSyntaxError(QStringLiteral("[abc")).isEmpty() &&
                           api.ConvertRDF(QString(), QStringLiteral("turtle"), QStringLiteral("trig")).isEmpty() &&
                           dialogs.entries.isEmpty();
        _exit(quiet ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "this system does not allow a process to be traced";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a traced process set up or ran something";
}

} // namespace
