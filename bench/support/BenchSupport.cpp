#include "BenchSupport.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace trevolo::bench {

void BenchDialogs::ShowMessage(TMsgDlgType type, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (type == TMsgDlgType::mtError) {
        errors.append(text);
    }
}

bool BenchDialogs::AskYesNo(TMsgDlgType, const QString& text) {
    std::fprintf(stderr, "%s Nee\n", text.toLocal8Bit().constData());
    return false;
}

void UseOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

BenchDialogs& Dialogs() {
    static BenchDialogs dialogs;
    return dialogs;
}

bool TakeFlag(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

namespace {
struct Generated {
    QStringList files;
    ~Generated() {
        for (const QString& path : files) {
            QFile::remove(path);
        }
    }
};
} // namespace

QStringList& GeneratedFiles() {
    static Generated generated;
    return generated.files;
}

} // namespace trevolo::bench
