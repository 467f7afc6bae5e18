// A Java runtime that cannot start, met from the window. In a program of its own: HotSpot cannot start a machine in
// a process where a start failed, and it reads its options from the environment once, at the first start.

#include "Diagram.h"
#include "DiagramDrawing.h"
#include "Errors.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "NewModelForm.h"
#include "RoadSupport.h"
#include "SourceText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// The one message for a runtime that cannot start: Dutch, with the bridge's own text.
const QString StartFailure =
    QStringLiteral("De Java-omgeving kon niet worden gestart (EJavaBridgeError: Cannot create JavaVM).");

// Accepts the new-model dialog with a name; every other modal window is cancelled.
int AcceptNewModel(QDialog& dialog) {
    auto* newModel = dynamic_cast<TNewModelDialog*>(&dialog);
    if (newModel == nullptr) {
        return int(QDialog::Rejected);
    }
    newModel->NaamEdit->setText(QStringLiteral("Nog niet bewaard"));
    return int(QDialog::Accepted);
}

// A heap limit HotSpot cannot keep: it used to end the whole process at the first Java use, "Error occurred during
// initialization of VM", taking a new unsaved model with it. Now each operation that needs Java fails with the
// creation's message and tries again the next time; the window and the model stay.
TEST_F(RoadTest, JavaSideThatCannotStartFailsEachOperationAndLeavesTheWindowAndTheModel) {
    ScopedEnv heap("JAVA_TOOL_OPTIONS", "-Xmx1k");
    auto window = start();
    ASSERT_NE(window, nullptr);
    modal = AcceptNewModel;
    ActionOf(*window, "FileNewAction")->trigger();
    ASSERT_TRUE(window->IsModelOpen()) << takeDialogTexts().join(u'\n').toStdString();
    takeDialogTexts();
    const QString model = window->ModelDoc().xml();

    ActionOf(*window, "ValidateModelAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    ASSERT_TRUE(window->IsModelOpen());

    // The next operation tries again, and fails alike without writing anything.
    const QString file = out(QStringLiteral("model.xml"));
    chooser.answers.append({file, 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    EXPECT_FALSE(QFile::exists(file));

    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->ModelDoc().xml(), model);
    EXPECT_TRUE(window->FileName().isEmpty());
    // Closing asks about the unsaved model as ever; "Nee" to saving lets it go.
    dialogs.answers = {false, false, false};
}

// Every road that needs the Java side stops at that step: the user reads once why, in Dutch, and nothing that follows
// takes the step's empty result for input (an empty document, a model without findings, a file to write).
TEST_F(RoadTest, EachRoadTellsOnceThatTheJavaSideCannotStart) {
    ScopedEnv heap("JAVA_TOOL_OPTIONS", "-Xmx1k");
    auto window = start();
    ASSERT_NE(window, nullptr);
    modal = AcceptNewModel;

    // Opening what only the Java side reads: nothing is opened, and nothing is said about the empty conversion.
    const QString mim11 = out(QStringLiteral("oud.xml"));
    WriteTextFile(mim11, QStringLiteral("<Informatiemodel xmlns='http://www.geostandaarden.nl/mim/mim-core/1.1'>"
                                        "<naam>Oud</naam></Informatiemodel>"));
    const struct {
        const char* name;
        QString file;
        QList<bool> answers;
        QStringList texts;
    } opens[] = {
        {"MIM 1.1", mim11, {true}, {ConvertMim11Question, StartFailure}},
        {"RDF/XML", FixturePath(QStringLiteral("rdf/mim-to-rdf/model-relatiesoort.expected.rdf")), {}, {StartFailure}},
        {"Turtle", SourcePath(QStringLiteral("voorbeelden/fietsenstalling.ttl")), {}, {StartFailure}},
    };
    for (const auto& c : opens) {
        SCOPED_TRACE(c.name);
        dialogs.answers = c.answers;
        openThroughDialog(*window, c.file);
        EXPECT_EQ(takeDialogTexts(), c.texts);
        EXPECT_FALSE(window->IsModelOpen());
    }

    // MIM XML opens without the Java side; only its validation fails, once.
    openThroughDialog(*window, SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")));
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_TRUE(ValidationRows(*window).isEmpty());

    // A new model: the check before closing the unchanged model cannot run, which is said once; no finding is made up.
    ActionOf(*window, "FileNewAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_TRUE(window->FileName().isEmpty());
    // The new model counts as changed: that question stays, and "Nee" keeps it.
    const QString model = window->ModelDoc().xml();
    ActionOf(*window, "FileNewAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), (QStringList{StartFailure, CloseUnsavedQuestion}));
    EXPECT_EQ(window->ModelDoc().xml(), model);

    // Saving and exporting write nothing and say so once.
    chooser.answers.append({out(QStringLiteral("opgeslagen.xml")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    chooser.answers.append({out(QStringLiteral("export.ttl")), 3});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{StartFailure});
    EXPECT_TRUE(window->FileName().isEmpty());
    EXPECT_TRUE(window->IsModelChanged());

    // What the views show is made the same way: each raises the one message and shows nothing of its own.
    const DomDocument& doc = window->ModelDoc();
    const std::pair<const char*, std::function<void()>> views[] = {
        {"XML", [&] { XmlViewText(doc, DomNode()); }},
        {"RDF", [&] { RdfViewText(doc, QStringLiteral("turtle")); }},
        {"UML", [&] { MakeScopeDiagram(doc, TDiagramScope::PackageOfSelection, DomNode(), {}); }},
        {"UML picture", [&] { DrawnForTheView(QStringLiteral("@startuml\nclass A\n@enduml\n")); }},
        {"UML export",
         [&] {
             ExportDiagram(QStringLiteral("@startuml\nclass A\n@enduml\n"), out(QStringLiteral("d.svg")),
                           TDiagramFormat::Svg);
         }},
    };
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        try {
            view();
            ADD_FAILURE() << "no failure";
        } catch (const ETrevoloError& error) {
            EXPECT_EQ(error.message(), StartFailure);
        }
        EXPECT_EQ(takeDialogTexts(), QStringList());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"oud.xml"});

    // Closing: told once, then asked about the unsaved model.
    dialogs.answers = {true};
    EXPECT_TRUE(window->CloseModel());
    EXPECT_EQ(takeDialogTexts(), (QStringList{StartFailure, CloseUnsavedQuestion}));
}

} // namespace
