#pragma once

// What the tests of the main road share: a started main window with the dialogs, file choosers and modal windows
// answered by the test, and the test tool that runs the same pipeline in a process of its own.

#include "FileChooser.h"
#include "MainFrm.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace trevolo::test {

// Chooses files from a queue (an empty queue cancels) and records every dialog it was asked to show.
class FakeFileChooser : public IFileChooser {
public:
    struct Answer {
        QString FileName;
        int FilterIndex = 0; // 0: leave the entry the dialog started with
    };
    FakeFileChooser() : m_previous(SetFileChooser(this)) {}
    ~FakeFileChooser() override { SetFileChooser(m_previous); }

    bool Execute(TFileDialogRequest& request, QWidget*) override {
        requests.append(request);
        if (answers.isEmpty()) {
            return false;
        }
        const Answer answer = answers.takeFirst();
        request.FileName = answer.FileName;
        if (answer.FilterIndex > 0) {
            request.FilterIndex = answer.FilterIndex;
        }
        return true;
    }

    QList<Answer> answers;
    QList<TFileDialogRequest> requests;

private:
    IFileChooser* m_previous;
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as the program starts it, shown; modal windows are answered by `modal` (default: cancelled).
    std::unique_ptr<TMainForm> start();

    // Opens through File > Open with the entry given (7: "MIM modellen"), as a user would.
    void openThroughDialog(TMainForm& window, const QString& fileName, int filterIndex = 7);
    // Texts of the questions and messages since the last call, and forgets them.
    QStringList takeDialogTexts();

    static QString realModel(const QString& relative) { return RealDataPath("models/" + relative); }
    QString out(const QString& name) const { return dir.filePath(name); }

    TemporaryHome home;
    RecordingDialogs dialogs;
    FakeFileChooser chooser;
    QTemporaryDir dir;
    std::function<int(QDialog&)> modal;
};

// The visible rows of the validation view as "location|Ja/Nee|source|message".
QStringList ValidationRows(const TMainForm& window);

} // namespace trevolo::test
