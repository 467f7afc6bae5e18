// The main of a benchmark of widgets: a QApplication, offscreen unless a display is asked for.

#include "BenchSupport.h"
#include "Constants.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    trevolo::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    trevolo::InitializeConstants();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
