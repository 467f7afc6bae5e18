// The editor's own run, as main() runs it, for tests that watch the program from outside. The dialogs are printed
// and answered with "Nee" (or, with --boxes, shown as the program shows them); once the window is shown, --open FILE
// opens a model as File > Open does and --pages visits every view page. "ready" is printed when that is done, or,
// with --boxes, from the loop of the first dialog that stays open; "run ended" when the run came back, the window
// destroyed. --no-threads makes every thread the process would start impossible to make, as a small address space
// does; --address-space-mb N limits the address space as `ulimit -v` does.

#include "Application.h"
#include "Dialogs.h"
#include "MainFrm.h"
#include "ModelLifecycle.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>

using namespace trevolo;

namespace {

void Say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class TPrintingDialogs : public IMessageDialogs {
public:
    void ShowMessage(TMsgDlgType, const QString& text) override { Say(QStringLiteral("message: ") + text); }
    bool AskYesNo(TMsgDlgType, const QString& text) override {
        Say(QStringLiteral("question: ") + text);
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    bool boxes = false;
    bool pages = false;
    QString file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--boxes") == 0) {
            boxes = true;
        } else if (std::strcmp(argv[i], "--pages") == 0) {
            pages = true;
        } else if (std::strcmp(argv[i], "--no-threads") == 0) {
            // A stack larger than any address space: no thread with the default attributes can be made.
            pthread_attr_t attributes;
            pthread_getattr_default_np(&attributes);
            pthread_attr_setstacksize(&attributes, std::size_t(1) << 48);
            pthread_setattr_default_np(&attributes);
            pthread_attr_destroy(&attributes);
        } else if (std::strcmp(argv[i], "--address-space-mb") == 0 && i + 1 < argc) {
            // What `ulimit -v` gives a program it starts, set on the running child.
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = static_cast<rlim_t>(std::strtoull(argv[++i], nullptr, 10)) << 20;
            setrlimit(RLIMIT_AS, &limit);
        } else if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
            file = QString::fromLocal8Bit(argv[++i]);
        }
    }
    TPrintingDialogs printing;
    TRunHooks hooks;
    hooks.Dialogs = boxes ? nullptr : &printing;
    hooks.WhenShown = [&](TMainForm& window) {
        if (boxes) {
            QTimer::singleShot(1000, &window, [] { Say(QStringLiteral("ready")); });
        }
        if (!file.isEmpty()) {
            window.FileOpenActionAccept(file, OpenDialogAllModelsEntry);
            Say(window.IsModelOpen() ? QStringLiteral("open") : QStringLiteral("not open"));
        }
        if (pages) {
            auto* pageControl = window.findChild<QTabWidget*>(QStringLiteral("ViewPageControl"));
            for (int i = 0; pageControl != nullptr && i < pageControl->count(); ++i) {
                pageControl->setCurrentIndex(i);
                QApplication::processEvents();
            }
            Say(QStringLiteral("pages visited"));
        }
        if (!boxes) {
            Say(QStringLiteral("ready"));
        }
    };
    // No arguments of ours reach the application object.
    int programArgc = 1;
    const int status = RunTrevolo(programArgc, argv, hooks);
    Say(QStringLiteral("run ended"));
    if (const int signal = TerminationSignal()) {
        EndBySignal(signal);
    }
    return status;
}
