#pragma once
// The main window as a benchmark measures it: started on a store as the
// program starts it, with settings of its own, and the main that runs the
// benchmarks with the application prepared as the program prepares it.

#include "prefs/settings.h"
#include "shell/ui/application.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::bench {

struct BenchWindow
{
    QTemporaryDir config;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<MainWindow> window;

    explicit BenchWindow(CardStore& store)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        settings = std::make_unique<Settings>();
        window = std::make_unique<MainWindow>(store, *settings);
        window->startUp({ QStringLiteral("velmora") });
        window->show();
        QCoreApplication::processEvents();
    }
};

// A benchmark's fixture, made on first use and ended by runWindowBenchmarks
// before the application object, which the window's timers need.
template <typename Fixture> std::unique_ptr<Fixture>& fixtureSlot()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

template <typename Fixture> Fixture& fixture()
{
    std::unique_ptr<Fixture>& slot = fixtureSlot<Fixture>();
    if (!slot)
        slot = std::make_unique<Fixture>();
    return *slot;
}

template <typename Fixture> int runWindowBenchmarks(int argc, char** argv)
{
    // Offscreen unless a platform is asked for (compare.sh asks for Xvfb's).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window as the program makes it: its style, fonts and icons.
    prepareApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureSlot<Fixture>().reset();
    return 0;
}

} // namespace velmora::bench
