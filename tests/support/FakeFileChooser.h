#pragma once

#include "FileChooser.h"

#include <QList>
#include <QString>

namespace trevolo::test {

// Chooses files from a queue (an empty queue cancels) and records every dialog it was asked to show; installed for
// its own lifetime.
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

} // namespace trevolo::test
