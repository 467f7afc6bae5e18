// Save as and Export through the program's real file dialog, answered the way a user answers it: a name typed into
// the dialog's name field. The question about an existing file is asked about the file that is written, once its
// name is final, and the dialog never asks one of its own.

#include "Dialogs.h"
#include "FileChooser.h"
#include "OwnXServer.h"
#include "RoadSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Enters a name in the next file dialog's name field and accepts it. A message box the dialog puts up itself is counted
// and turned down; a dialog that is still open after that is cancelled, and so is a dialog shown again afterwards,
// whose name field is noted first.
class DialogTypist : public QObject {
public:
    explicit DialogTypist(const QString& typed) : m_typed(typed) {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(20);
    }

    int ownQuestions = 0;
    QStringList nameFilters;
    bool nativeDialog = true;
    bool dialogConfirmsOverwrite = true;
    int shownAgain = 0;
    QString nameShownAgain;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++ownQuestions;
            box->reject();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            return;
        }
        if (dialog == m_answered) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        if (m_typedOnce) {
            ++shownAgain;
            nameShownAgain = edit->text();
            dialog->reject();
            return;
        }
        m_typedOnce = true;
        m_answered = dialog;
        nameFilters = dialog->nameFilters();
        nativeDialog = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        dialogConfirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // The whole name at once: typed key by key, the name field's completer may take keys away from it.
        edit->setText(m_typed);
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QString m_typed;
    bool m_typedOnce = false;
    QTimer m_timer;
    QPointer<QFileDialog> m_answered;
};

class FileDialog : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        window = start();
        ASSERT_NE(window, nullptr);
        openThroughDialog(*window, SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")), 1);
        ASSERT_TRUE(window->IsModelOpen()) << takeDialogTexts().join(u'\n').toStdString();
        takeDialogTexts();
        // From here on the program's own dialog chooses.
        m_fake = SetFileChooser(nullptr);
    }
    void TearDown() override {
        SetFileChooser(m_fake);
        typist.reset();
        window.reset();
        RoadTest::TearDown();
    }

    // Runs the action with the dialog answered by typing `typed` in the test's folder.
    void run(const char* action, const QString& typed) {
        typist.reset();
        typist = std::make_unique<DialogTypist>(typed);
        ActionOf(*window, QString::fromLatin1(action))->trigger();
    }

    std::unique_ptr<TMainForm> window;
    std::unique_ptr<DialogTypist> typist;

private:
    IFileChooser* m_fake = nullptr;
};

} // namespace

TEST_F(FileDialog, ExportAsksAboutTheFileItWritesWithItsExtensionInLowerCase) {
    const QString existing = out(QStringLiteral("model.xml"));
    WriteTextFile(existing, QStringLiteral("oud"));

    // "Nee": back to the dialog with the name typed; cancelled there, nothing is written, neither the file asked about
    // nor the name as typed.
    dialogs.answers = {false};
    run("FileExportAction", out(QStringLiteral("model.XML")));
    EXPECT_EQ(takeDialogTexts(), QStringList{OverwriteFileQuestion.arg(existing)});
    EXPECT_EQ(typist->shownAgain, 1);
    EXPECT_EQ(typist->nameShownAgain, QStringLiteral("model.XML"));
    EXPECT_EQ(ReadTextFile(existing), QStringLiteral("oud"));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("model.XML"))));
    EXPECT_EQ(typist->ownQuestions, 0);
    EXPECT_FALSE(typist->nativeDialog);
    EXPECT_FALSE(typist->dialogConfirmsOverwrite);
    EXPECT_EQ(typist->nameFilters.value(0), QStringLiteral("MIM XML (*.xml)"));

    // "Ja": the model replaces that file.
    dialogs.answers = {true};
    run("FileExportAction", out(QStringLiteral("model.XML")));
    EXPECT_EQ(takeDialogTexts(), QStringList{OverwriteFileQuestion.arg(existing)});
    EXPECT_TRUE(TextFileOf(existing).contains(QStringLiteral("Informatiemodel")))
        << ReadTextFile(existing).toStdString();
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("model.XML"))));
    EXPECT_EQ(typist->ownQuestions, 0);
    EXPECT_EQ(typist->shownAgain, 0);

    // A new name: no question.
    run("FileExportAction", out(QStringLiteral("kopie")));
    EXPECT_EQ(takeDialogTexts(), QStringList());
    EXPECT_TRUE(TextFileOf(out(QStringLiteral("kopie.xml"))).contains(QStringLiteral("Informatiemodel")));
}

TEST_F(FileDialog, SaveAsAsksAboutAnExistingFileItself) {
    const QString existing = out(QStringLiteral("model.xml"));
    WriteTextFile(existing, QStringLiteral("oud"));
    const QString opened = window->FileName();

    dialogs.answers = {false};
    run("FileSaveAsAction", existing);
    EXPECT_EQ(takeDialogTexts(), QStringList{OverwriteFileQuestion.arg(existing)});
    EXPECT_EQ(typist->shownAgain, 1) << "\"Nee\" goes back to the dialog";
    EXPECT_EQ(typist->nameShownAgain, QStringLiteral("model.xml"));
    EXPECT_EQ(typist->ownQuestions, 0);
    EXPECT_EQ(ReadTextFile(existing), QStringLiteral("oud"));
    EXPECT_EQ(window->FileName(), opened);
    EXPECT_FALSE(typist->nativeDialog);
    // The caption already names the pattern: it is not shown twice.
    EXPECT_EQ(typist->nameFilters, QStringList{QStringLiteral("MIM XML (*.xml)")});

    dialogs.answers = {true};
    run("FileSaveAsAction", existing);
    EXPECT_EQ(takeDialogTexts(), QStringList{OverwriteFileQuestion.arg(existing)});
    EXPECT_TRUE(TextFileOf(existing).contains(QStringLiteral("Informatiemodel")));
    EXPECT_EQ(window->FileName(), existing);

    // Without an extension the dialog adds the model's own; nothing is there yet, so nothing is asked.
    run("FileSaveAsAction", out(QStringLiteral("nieuw")));
    EXPECT_EQ(takeDialogTexts(), QStringList());
    EXPECT_EQ(window->FileName(), out(QStringLiteral("nieuw.xml")));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("nieuw.xml"))));
}

// A path typed into the open dialog at once, a millisecond a key as xdotool types, is the path chosen. The dialog's
// completion list took the keys while it showed, and the dialog then put the name of the file it had selected in the
// list in the name field, without its folder: a file of that name in the folder the dialog showed first was opened
// instead. Typed six times, as the completion list does not come up at the same key each time.
TEST(FileDialogOnX, APathTypedAtOnceIsThePathChosen) {
    RUN_ON_OWN_X_SERVER();
    QTemporaryDir shown;
    QTemporaryDir elsewhere;
    const QString wrong = shown.filePath(QStringLiteral("model.ttl"));
    const QString chosen = elsewhere.filePath(QStringLiteral("map/model.ttl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    for (const QString& path : {wrong, chosen}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE(attempt);
        TFileDialogRequest request;
        request.Title = QStringLiteral("Openen");
        request.Filter = QStringLiteral("MIM modellen|*.xml;*.ttl");
        request.InitialDir = shown.path();
        // Typed once the dialog is active and its name field has the focus, as the user sees it.
        QProcess typist;
        QProcess enter;
        QObject::connect(&typist, &QProcess::finished, [&] {
            enter.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* edit = dialog == nullptr ? nullptr : dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr || !dialog->isActiveWindow() || !edit->hasFocus()) {
                return;
            }
            poll.stop();
            // The dialog goes on reading its events while the keys come, as it does for a modeller; Return
            // follows the path as a second command (the type command takes every word after it as text).
            typist.start(QStringLiteral("xdotool"),
                         {QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("type"),
                          QStringLiteral("--delay"), QStringLiteral("1"), chosen});
        });
        poll.start(50);
        // The dialog is left by its own Cancel should the test not get as far as typing.
        QTimer::singleShot(60000, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        ASSERT_TRUE(FileChooser().Execute(request, nullptr));
        EXPECT_EQ(request.FileName, chosen);
        typist.waitForFinished();
        enter.waitForFinished();
        EXPECT_EQ(typist.exitCode(), 0);
    }
}
