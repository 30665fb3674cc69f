// "Jouer" with the game's own settings for a Windows emulator: from the start of the
// settings' import through Wine's regedit to the emulator having read them from Wine's
// registry. Cold: no wineserver running, as on the first game of a session. Warm: the
// wineserver of an earlier Wine program still there. Runs in a throw-away prefix made
// once, with the stand-in emulator and plugin the Wine tests use.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalogue/catalogue_layout.h"
#include "emulator/wine_tools.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/reg_text_writer.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path root, app;
    tovrin::emulator::winemode::Setup setup;
    Folder() {
        root = fs::temp_directory_path() / ("tovrin-wine-bench-" + std::to_string(getpid()));
        app = root / "Tovrin";
        fs::create_directories(app / tovrin::layout::kProfileFolder);
        fs::create_directories(app / "ePSXe");
        fs::copy_file(TOVRIN_WINDOWS_FIXTURES "/epsxe.exe", app / "ePSXe" / "epsxe.exe");
        std::ofstream(app / "ape.bin") << "CD001";
        std::ofstream(app / tovrin::layout::kProfileFolder / "jeux1.reg", std::ios::binary)
            << tovrin::platform::regtext::encodeUtf16Le(
                   "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\"
                   "Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n\"ResX\"=dword:00000400\r\n\r\n");
        ::setenv("WINEPREFIX", (root / "prefix").c_str(), 1);
        ::setenv("WINEDEBUG", "-all", 1);
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        if (std::system("wineboot -i >/dev/null 2>&1 && wineserver -w") != 0)
            throw std::runtime_error("wineboot failed");
        setup = *tovrin::emulator::winemode::forEmulator((app / "ePSXe" / "epsxe.exe").string());
    }
    ~Folder() {
        [[maybe_unused]] const int stopped = std::system("wineserver -k; wineserver -w");
        fs::remove_all(root);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void launch(benchmark::State& state, bool cold) {
    Folder& f = folder();
    tovrin::platform::PosixProcessRunner runner(f.app.string());
    tovrin::platform::PosixProcessStarter starter(f.app.string());
    const fs::path log = f.app / "ePSXe" / "epsxe.exe.log";
    [[maybe_unused]] int ignored =
        std::system(cold ? "wineserver -k; wineserver -w" : "wineserver -p");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(log);
        if (cold) ignored = std::system("wineserver -k; wineserver -w");
        state.ResumeTiming();
        std::string problem;
        if (!tovrin::emulator::winemode::applyGameSettings(
                runner, f.setup, f.app.string(), "gpuPeteOpenGL2.dll", "jeux1.reg", &problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
        const auto command =
            tovrin::emulator::winemode::emulatorCommand(f.setup, (f.app / "ape.bin").string());
        starter.start(command.program, command.args, tovrin::platform::WindowStyle::Minimized);
        while (!fs::exists(log)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ignored = std::system("wineserver -k; wineserver -w");
}

void BM_OwnSettingsLaunchColdWine(benchmark::State& state) {
    launch(state, true);
}
void BM_OwnSettingsLaunchWarmWine(benchmark::State& state) {
    launch(state, false);
}

BENCHMARK(BM_OwnSettingsLaunchColdWine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OwnSettingsLaunchWarmWine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
