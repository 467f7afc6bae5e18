#include "Dialogs.h"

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

StderrDialogs fallback;
IMessageDialogs* installed = nullptr;

} // namespace

IMessageDialogs* SetMessageDialogs(IMessageDialogs* dialogs) {
    IMessageDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

IMessageDialogs& MessageDialogs() {
    return installed != nullptr ? *installed : fallback;
}

} // namespace trevolo
