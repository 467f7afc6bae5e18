#pragma once

// What every benchmark of the Java-side road needs: dialogs that turn an error into a failed benchmark instead of a
// timed empty result, a guarded step, and generated files removed at exit.

#include "Dialogs.h"
#include "Errors.h"
#include "ModelGenerator.h"
#include "XmlDom.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace trevolo::bench {

// What the program would show in a dialog goes to stderr; an error is remembered for the running benchmark.
class BenchDialogs : public IMessageDialogs {
public:
    void ShowMessage(TMsgDlgType type, const QString& text) override;
    bool AskYesNo(TMsgDlgType type, const QString& text) override;
    QStringList errors;
};

BenchDialogs& Dialogs();

// Runs one step; false (and the benchmark marked as failed) when it raised or showed an error.
template <typename Step> bool Run(benchmark::State& state, Step&& step) {
    Dialogs().errors.clear();
    try {
        step();
    } catch (const ETrevoloError& error) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(error.className()), error.what());
        state.SkipWithError(error.what());
        return false;
    }
    if (!Dialogs().errors.isEmpty()) {
        state.SkipWithError(Dialogs().errors.constFirst().toUtf8().constData());
        return false;
    }
    return true;
}

// Runs what a benchmark program does before measuring (starting the Java side, compiling the stylesheets); ends
// the program when it fails, since nothing after it would measure anything.
template <typename Step> void RunWarmUp(Step&& step) {
    Dialogs().errors.clear();
    try {
        step();
    } catch (const ETrevoloError& error) {
        qFatal("warm-up failed: %s", error.what());
    }
    if (!Dialogs().errors.isEmpty()) {
        qFatal("warm-up failed: %s", qPrintable(Dialogs().errors.constFirst()));
    }
}

// One walk over the model document that gathers its object types: the floor of every whole-model answer.
void MeasureModelWalk(benchmark::State& state, const DomNode& document, const char* label);

// The element a benchmark's argument names (0, 1 or 2): the object type, its first attribute type (a reference to
// an enumeration, offered among every datatype) or its relation type (whose target is offered among all object types).
DomNode ElementOfKind(const DomNode& objecttype, int64_t kind);

// Takes a flag of the program's own out of the arguments before the benchmark library reads them.
bool TakeFlag(int& argc, char** argv, const char* flag);

// Programs that measure widgets draw offscreen unless the caller chose a platform (a display under Xvfb, say).
void UseOffscreenUnlessChosen();

// Files a benchmark wrote; removed when the program ends.
QStringList& GeneratedFiles();

} // namespace trevolo::bench
