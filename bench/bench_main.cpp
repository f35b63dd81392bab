#include "quor/external_library.h"
#include "support/engine.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

// The benchmarks drive the bridge as the application does: on the UI thread of a QApplication,
// against the stand-in engine found beside this executable.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty(quor::engineLibraryDirVariable))
        qputenv(quor::engineLibraryDirVariable,
                QCoreApplication::applicationDirPath().toLocal8Bit());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        test::ensureBridge();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The engine bridge did not start: %s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
