// How the catalogue store scales: a read must cost the same in a catalogue of
// 100 games as in one of 32,767, and a detection must cost the same per image
// found whether it finds a thousand images or ten thousand.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace {

using namespace tovrin;

class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovrin-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string catalogue() const { return path_ + "/Tovrin.ini"; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string configuredHead() {
    return "[config]\nconfig=1\n[exe] \nexe=/opt/epsxe/epsxe\n[isos]\ndir=/media/isos\n";
}

// A catalogue as the wizard and the video window leave it; its names in UTF-8, or in
// the ANSI code page as Windows writes them.
std::string catalogueOf(int games, const std::string& nameWord = "Jeu numéro") {
    std::string text = configuredHead();
    text += "[nombre_de_jeux]\nnbr=" + std::to_string(games) +
            "\nsys=" + std::to_string(games + 1) + "\n";
    const auto section = [&](const char* name, auto line) {
        text += std::string("[") + name + "]\n";
        for (int n = 1; n <= games; ++n) text += line(n) + "\n";
    };
    section(layout::kSectionJeux, [](int n) {
        return layout::jeuxKey(n) + "=/media/isos/Game " + std::to_string(n) + ".bin";
    });
    section(layout::kSectionNom,
            [&](int n) { return layout::nomKey(n) + "=" + nameWord + " " + std::to_string(n); });
    section(layout::kSectionImage, [](int n) {
        return layout::imageKey(n) + "=/media/shots/" + std::to_string(n) + ".jpg";
    });
    section(layout::kSectionConfigJeux, [](int n) {
        return layout::pluginKey(n) + "=gpuPeopsSoft.dll\n" + layout::profileKey(n) + "=" +
               layout::profileFileName(n);
    });
    return text;
}

void perItem(benchmark::State& state, std::int64_t itemsPerIteration, const char* counter) {
    const auto items = state.iterations() * itemsPerIteration;
    state.SetItemsProcessed(items);
    state.counters[counter] = benchmark::Counter(
        static_cast<double>(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The game list at start-up: every "nom" + n, one read each.
void BM_ReadEveryName(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    const ScratchFolder folder;
    const std::string file = folder.catalogue();
    writeFile(file, catalogueOf(games));
    if (ReadIni(layout::kSectionNom, layout::nomKey(games), file, "") !=
        "Jeu numéro " + std::to_string(games)) {
        state.SkipWithError("catalogue not read back");
        return;
    }
    for (auto _ : state) {
        for (int n = 1; n <= games; ++n) {
            benchmark::DoNotOptimize(ReadIni(layout::kSectionNom, layout::nomKey(n), file, ""));
        }
    }
    perItem(state, games, "seconds_per_read");
}
BENCHMARK(BM_ReadEveryName)->Arg(100)->Arg(1'000)->Arg(32'767)->Unit(benchmark::kMicrosecond);

// Start-up's first read: the whole catalogue from the disk, parsed and indexed.
void BM_FirstRead(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    const ScratchFolder folder;
    const std::string file = folder.catalogue();
    const std::string text = catalogueOf(games);
    const std::string other = folder.catalogue() + ".other";
    writeFile(other, text);
    for (auto _ : state) {
        state.PauseTiming();
        // A file the store has not seen yet, as at start-up.
        std::filesystem::copy_file(other, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(
            file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, ""));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FirstRead)->Arg(32'767)->Unit(benchmark::kMillisecond);

// Detection: three keys per image found, stored once at the end.
void BM_DetectionBurst(benchmark::State& state) {
    const int images = static_cast<int>(state.range(0));
    const ScratchFolder folder;
    const std::string file = folder.catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(file, configuredHead());
        state.ResumeTiming();
        IniWriteBurst burst;
        for (int k = 1; k <= images; ++k) {
            WriteIni(layout::kSectionJeux, layout::jeuxKey(k),
                     "/media/isos/Game " + std::to_string(k) + ".bin", file);
            WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(k), file);
            WriteIni(layout::kSectionCount, layout::kKeySys, "1", file);
        }
        if (!burst.commit()) {
            state.SkipWithError("commit failed");
            return;
        }
    }
    perItem(state, images, "seconds_per_image");
}
BENCHMARK(BM_DetectionBurst)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The edit panel's "OK" on one game of a large catalogue: the value goes in in the file's
// own encoding; one that the ANSI code page cannot hold turns the whole file into UTF-16.
void BM_EditOneName(benchmark::State& state) {
    struct Case {
        const char* label;
        const char* nameWord;
        const char* value;
    };
    const Case cases[] = {{"ansi file, ansi name", "Jeu num\xE9ro", "For\xC3\xAAt"},
                          {"ansi file, name outside it: to UTF-16", "Jeu num\xE9ro",
                           "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\x8A\xE3\x83\xAB"},
                          {"utf-8 file, any name", "Jeu numéro",
                           "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\x8A\xE3\x83\xAB"}};
    const Case& c = cases[state.range(0)];
    state.SetLabel(c.label);
    const int games = 32'767;
    const ScratchFolder folder;
    const std::string file = folder.catalogue();
    const std::string other = folder.catalogue() + ".other";
    writeFile(other, catalogueOf(games, c.nameWord));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(other, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(
            file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        // Start-up has read the catalogue already.
        ReadIni(layout::kSectionCount, layout::kKeyNbr, file, "");
        state.ResumeTiming();
        if (!WriteIni(layout::kSectionNom, layout::nomKey(games / 2), c.value, file)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_EditOneName)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
