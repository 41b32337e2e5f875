// The main of the benchmarks that draw widgets: an off-screen Qt application whose animations
// stand still, so that every run draws the same frames.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "kit/ui/Motion.hpp"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    palvenor::MotionClock::instance().setManual(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
