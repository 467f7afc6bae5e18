#include "Dialogs.h"

#include "Errors.h"

#include <QFileInfo>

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

} // namespace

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
