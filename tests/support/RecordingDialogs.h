#pragma once

#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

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
    // The texts of the entries, in order.
    QStringList texts() const {
        QStringList result;
        for (const Entry& entry : entries) {
            result.append(entry.text);
        }
        return result;
    }

    QList<Entry> entries;
    QList<bool> answers;

private:
    IMessageDialogs* m_previous;
};

// Records the web pages that would have been opened; installed for its own lifetime.
class RecordingUrlOpener : public IUrlOpener {
public:
    RecordingUrlOpener() : m_previous(SetUrlOpener(this)) {}
    ~RecordingUrlOpener() override { SetUrlOpener(m_previous); }
    void OpenUrl(const QUrl& url) override { opened.append(url); }

    QList<QUrl> opened;

private:
    IUrlOpener* m_previous;
};

} // namespace trevolo::test
