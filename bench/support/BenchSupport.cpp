#include "BenchSupport.h"

#include <QFile>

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

BenchDialogs& Dialogs() {
    static BenchDialogs dialogs;
    return dialogs;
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
