#pragma once
// What every benchmark that builds views starts with: the offscreen platform, a home folder of
// its own (so a run never touches the user's preferences, catalogue or caches), a Qt application
// and Google Benchmark's flags read.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

class OffscreenBenchApplication {
public:
    OffscreenBenchApplication(int& argc, char** argv)
        : m_application(environmentSet(argc), argv)
    {
        benchmark::Initialize(&argc, argv);
    }
    OffscreenBenchApplication(const OffscreenBenchApplication&) = delete;
    OffscreenBenchApplication& operator=(const OffscreenBenchApplication&) = delete;

    // Runs the benchmarks registered so far; main's return value.
    static int run()
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    // Before the application exists, which reads the platform from the environment.
    int& environmentSet(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("OLVY_HOME", m_home.path().toUtf8());
        return argc;
    }

    QTemporaryDir m_home;
    QApplication m_application;
};
