// A Java side whose memory runs out, met from the window. In a program of its own: the virtual machine takes its
// heap's limit from the environment once, when it starts.

#include "ModelGenerator.h"
#include "RoadSupport.h"

#include <QDir>
#include <QFile>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QString NotEnoughMemory = QStringLiteral("Er is niet genoeg geheugen voor deze bewerking.");

// A large model with a small heap: every road that hands the model to the Java side stops there and says only that
// memory ran out, never what the next step made of the empty result (an empty document, critical findings).
TEST_F(RoadTest, MemoryThatRunsOutOnTheJavaSideIsToldOnceOnEachRoad) {
    ScopedEnv heap("JAVA_TOOL_OPTIONS", "-Xmx16m");
    bench::ModelShape shape;
    shape.objectTypes = 200;
    const QString model = out(QStringLiteral("groot.xml"));
    WriteTextFile(model, bench::GenerateModel(shape));
    auto window = start();
    ASSERT_NE(window, nullptr);

    // The open itself needs no Java; the validation after it does.
    openThroughDialog(*window, model);
    EXPECT_EQ(takeDialogTexts(), QStringList{NotEnoughMemory});
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->FileName(), model);

    chooser.answers.append({out(QStringLiteral("kopie.xml")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{NotEnoughMemory});
    chooser.answers.append({out(QStringLiteral("kopie.ttl")), 3});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{NotEnoughMemory});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"groot.xml"});
    EXPECT_EQ(window->FileName(), model);

    // Closing the unchanged model: told once, and nothing is asked about findings no one has seen.
    EXPECT_TRUE(window->CloseModel());
    EXPECT_EQ(takeDialogTexts(), QStringList{NotEnoughMemory});
    EXPECT_FALSE(window->IsModelOpen());
}

} // namespace
