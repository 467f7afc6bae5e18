#include "Dialogs.h"

#include "Errors.h"
#include "Helpers.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <utility>

namespace trevolo {

namespace {

class StderrDialogs : public IMessageDialogs {
public:
    void ShowMessage(TMsgDlgType, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    bool AskYesNo(TMsgDlgType type, const QString& text) override {
        ShowMessage(type, text);
        return false;
    }
};

class StderrUrlOpener : public IUrlOpener {
public:
    void OpenUrl(const QUrl& url) override { std::fprintf(stderr, "%s\n", url.toString().toLocal8Bit().constData()); }
};

StderrDialogs fallback;
IMessageDialogs* installed = nullptr;
StderrUrlOpener fallbackOpener;
IUrlOpener* installedOpener = nullptr;

// The text without its middle: `head` characters from the beginning and `tail` from the end around an ellipsis,
// never half a character (a surrogate pair) on either side of it.
QString withoutMiddle(const QString& text, qsizetype head, qsizetype tail) {
    if (text.at(head - 1).isHighSurrogate()) {
        --head;
    }
    qsizetype tailStart = text.size() - tail;
    if (text.at(tailStart).isLowSurrogate()) {
        ++tailStart;
    }
    return text.left(head) + QChar(0x2026) + text.mid(tailStart);
}

} // namespace

QString MessageBoxText(const QString& text) {
    // Some fifteen lines of a box half as wide as a small screen, and as many lines as such a screen holds.
    constexpr qsizetype HeadCharacters = 600;
    constexpr qsizetype TailCharacters = 400;
    constexpr qsizetype HeadLines = 14;
    constexpr qsizetype TailLines = 5;
    QString shown =
        text.size() > HeadCharacters + TailCharacters ? withoutMiddle(text, HeadCharacters, TailCharacters) : text;
    const QStringList lines = shown.split(u'\n');
    if (lines.size() > HeadLines + 1 + TailLines) {
        shown = (lines.mid(0, HeadLines) + QStringList{QString(QChar(0x2026))} + lines.mid(lines.size() - TailLines))
                    .join(u'\n');
    }
    // The box wraps at word boundaries: a longer word than a line of it holds would be cut off at its edge.
    constexpr qsizetype LongWord = 100;
    return WithBreakableLongWords(shown, LongWord);
}

IMessageDialogs* SetMessageDialogs(IMessageDialogs* dialogs) {
    return std::exchange(installed, dialogs);
}

IMessageDialogs& MessageDialogs() {
    return installed != nullptr ? *installed : fallback;
}

bool ConfirmReplaceFile(const QString& fileName) {
    const QFileInfo target(fileName);
    if (!target.exists() || target.isDir()) {
        return true;
    }
    return MessageDialogs().AskYesNo(TMsgDlgType::mtConfirmation, OverwriteFileQuestion.arg(fileName));
}

void Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
    } catch (const std::exception& error) {
        // Texts are UTF-8 throughout the program, what() included.
        ShowError(QString::fromUtf8(error.what()));
    }
}

IUrlOpener* SetUrlOpener(IUrlOpener* opener) {
    return std::exchange(installedOpener, opener);
}

IUrlOpener& UrlOpener() {
    return installedOpener != nullptr ? *installedOpener : fallbackOpener;
}

} // namespace trevolo
