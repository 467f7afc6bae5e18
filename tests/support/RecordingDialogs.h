#pragma once

#include "Dialogs.h"

#include <QList>
#include <QString>

namespace trevolo::test {

// Records every message and answers questions from a queue (then "Nee"); installed for its own lifetime.
class RecordingDialogs : public IMessageDialogs {
public:
    struct Entry {
        TMsgDlgType type;
        QString text;
    };

    RecordingDialogs() : m_previous(SetMessageDialogs(this)) {}
    ~RecordingDialogs() override { SetMessageDialogs(m_previous); }

    void ShowMessage(TMsgDlgType type, const QString& text) override { entries.append({type, text}); }
    bool AskYesNo(TMsgDlgType type, const QString& text) override {
        entries.append({type, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<Entry> entries;
    QList<bool> answers;

private:
    IMessageDialogs* m_previous;
};

} // namespace trevolo::test
