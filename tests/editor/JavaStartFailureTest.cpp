// A Java runtime that cannot start, met from the window. In a program of its own: HotSpot cannot start a machine in
// a process where a start failed, and it reads its options from the environment once, at the first start.

#include "NewModelForm.h"
#include "RoadSupport.h"

#include <QFile>
#include <QLineEdit>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// A heap limit HotSpot cannot keep: it used to end the whole process at the first Java use, "Error occurred during
// initialization of VM", taking a new unsaved model with it. Now each operation that needs Java fails with the
// creation's message and tries again the next time; the window and the model stay.
TEST_F(RoadTest, JavaSideThatCannotStartFailsEachOperationAndLeavesTheWindowAndTheModel) {
    ScopedEnv heap("JAVA_TOOL_OPTIONS", "-Xmx1k");
    auto window = start();
    ASSERT_NE(window, nullptr);
    modal = [](QDialog& dialog) {
        auto* newModel = dynamic_cast<TNewModelDialog*>(&dialog);
        if (newModel == nullptr) {
            return int(QDialog::Rejected);
        }
        newModel->NaamEdit->setText(QStringLiteral("Nog niet bewaard"));
        return int(QDialog::Accepted);
    };
    ActionOf(*window, "FileNewAction")->trigger();
    ASSERT_TRUE(window->IsModelOpen()) << takeDialogTexts().join(u'\n').toStdString();
    takeDialogTexts();
    const QString model = window->ModelDoc().xml();

    const QString failure = QStringLiteral("EJavaBridgeError: Cannot create JavaVM");
    ActionOf(*window, "ValidateModelAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().contains(failure));
    ASSERT_TRUE(window->IsModelOpen());

    // The next operation tries again, and fails alike without writing anything.
    const QString file = out(QStringLiteral("model.xml"));
    chooser.answers.append({file, 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().contains(failure));
    EXPECT_FALSE(QFile::exists(file));

    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->ModelDoc().xml(), model);
    EXPECT_TRUE(window->FileName().isEmpty());
    // Closing asks about the unsaved model as ever; "Nee" to saving lets it go.
    dialogs.answers = {false, false, false};
}

} // namespace
