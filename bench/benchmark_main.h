// The main of the benchmark programs that run under an application: the
// platform on no screen (unless one is asked for), the user's own files and
// defaults untouched, the application object, then Google Benchmark over
// what the command line selects.
#pragma once

#include "canvas/in_process_render.h"
#include "framework/app_kestrin.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "product/app_typhra.h"
#include "product/defaults_mx.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace moldra::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Whether a benchmark's checks failed: the program then ends with 1.
inline bool& checksFailed()
{
    static bool failed = false;
    return failed;
}

// Ends a benchmark whose checks failed, saying why.
inline void fail(benchmark::State& state, const std::string& message)
{
    std::fprintf(stderr, "FAILED: %s\n", message.c_str());
    checksFailed() = true;
    state.SkipWithError(message.c_str());
}

// The machine's load average over 1, 5 and 15 minutes, or "unknown".
inline std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? (fields[0] + " " + fields[1] + " " + fields[2]).toStdString() : "unknown";
}

inline std::string cores()
{
    return std::to_string(std::thread::hardware_concurrency());
}

// The application object the benchmarks run under.
enum class BenchApplication {
    // The framework's, with the product's defaults registered: graphics
    // find the inspector panel's controller through it.
    Framework,
    // The program's, set up as the program sets it up but never launched:
    // the documents are the benchmarks' own, and no untitled one is made.
    Product,
};

using BenchContext = std::vector<std::pair<std::string, std::string>>;

struct BenchmarkProgram {
    BenchApplication application = BenchApplication::Framework;
    // Runs once the application is set up, before the benchmarks.
    std::function<void()> prepare;
    // What the report says of the run beside the figures, asked once
    // `prepare` has run.
    std::function<BenchContext()> context;
    // Runs after the benchmarks, while the application still runs.
    std::function<void()> finish;
    // Set by a benchmark whose checks failed: the program then ends with 1.
    const bool* failed = nullptr;
};

// Runs the benchmarks the command line selects as `program` says; answers
// the program's exit status.
inline int runBenchmarkProgram(int argc, char** argv, const BenchmarkProgram& program)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    UserDefaults::useStorageFile(home.path() + "/defaults.ini");

    keepHeapBetweenRenders();
    QtApplication qtApplication(argc, argv);
    std::unique_ptr<AppKestrin> application;
    if (program.application == BenchApplication::Product) {
        application = std::make_unique<AppTyphra>();
        if (!application->init())
            return 1;
    } else {
        application = std::make_unique<AppKestrin>();
        DefaultsMX::registerDefaults();
    }
    if (program.prepare)
        program.prepare();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (program.context)
        for (const auto& [name, value] : program.context())
            benchmark::AddCustomContext(name, value);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (program.finish)
        program.finish();
    return checksFailed() || (program.failed && *program.failed) ? 1 : 0;
}

} // namespace moldra::bench
