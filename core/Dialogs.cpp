#include "Dialogs.h"

#include "Errors.h"

#include <cstdio>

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
    IMessageDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

IMessageDialogs& MessageDialogs() {
    return installed != nullptr ? *installed : fallback;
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
    IUrlOpener* previous = installedOpener;
    installedOpener = opener;
    return previous;
}

IUrlOpener& UrlOpener() {
    return installedOpener != nullptr ? *installedOpener : fallbackOpener;
}

} // namespace trevolo
