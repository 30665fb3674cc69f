// Detection over a collector's tree: 100,000 files in 3,000 folders, 30,000 of them CD
// images. The wizard's detection (the real search, the detection window's handlers and the
// catalogue store) against the least any detection must do: walk the same tree collecting
// the matching paths, then write the final catalogue once. Also the wait from "Detect" to
// the first image listed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/collector_tree.h"
#include "catalogue/catalogue_layout.h"
#include "platform/files/folder_walk.h"
#include "tests/support/form1_harness.h"
#include "tests/support/scripted_search.h"
#include "ui/file_search.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tovrin::bench::kImages;

// Made once for every benchmark of the run, removed at the end.
struct Tree {
    fs::path root;
    Tree() {
        // The process id in the folder name keeps runs that happen at the same time from sharing
        // or deleting each other's tree.
        root = fs::temp_directory_path() / ("tovrin-detection-bench-" + std::to_string(getpid()));
        tovrin::bench::makeCollectorTree(root);
    }
    ~Tree() { fs::remove_all(root); }
};

Tree& tree() {
    // The function-local static builds the 100,000 files on its first call only, and its
    // destructor removes them at exit. main calls it before any benchmark, so building the tree is
    // never timed.
    static Tree t;
    return t;
}

bool isImage(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower-casing lets ".ISO" match, so exactly the 30,000 generated images pass the test.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bin" || ext == ".iso" || ext == ".img";
}

void writeCatalogue(const std::string& file, const std::vector<std::string>& paths) {
    // Builds the whole catalogue in memory: config=0, the tree as the isos folder, one jeux key
    // per path numbered from 1, then the count and sys=1. It is written in one go.
    std::string text = "[config]\nconfig=0\n[isos]\ndir=" + tree().root.string() + "\n[jeux]\n";
    for (std::size_t i = 0; i < paths.size(); ++i)
        text += "jeux" + std::to_string(i + 1) + "=" + paths[i] + "\n";
    text += "[nombre_de_jeux]\nnbr=" + std::to_string(paths.size()) + "\nsys=1\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
}

void BM_PlainWalkThenOneWrite(benchmark::State& state) {
    const fs::path root = tree().root;
    // The output file sits beside the tree rather than inside it, so the walk never visits it.
    const std::string file = (root.parent_path() / "tovrin-bench-plain.ini").string();
    for (auto _ : state) {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && isImage(entry.path()))
                paths.push_back(entry.path().string());
        // Any count other than 30,000 marks the run as failed.
        if (paths.size() != std::size_t(kImages)) state.SkipWithError("wrong count");
        writeCatalogue(file, paths);
        // The store syncs what it writes; so does the least detection.
        const int fd = ::open(file.c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
    fs::remove(file);
}

// The search's own walk, without the window or the catalogue.
void BM_SearchWalkOnly(benchmark::State& state) {
    const std::string root = tree().root.string();
    // splitPatterns turns the search's image pattern string into the pattern list that walkMatches
    // takes.
    const auto patterns = tovrin::platform::splitPatterns(tovrin::ui::FileSearch::kImagePatterns);
    for (auto _ : state) {
        std::vector<std::string> paths;
        // The callback receives the folder and the name separately, and the full path is their
        // plain concatenation.
        tovrin::platform::walkMatches(root, patterns,
                                      [&](const std::string& f, const std::string& n) {
                                          paths.push_back(f + n);
                                          return true;
                                      });
        if (paths.size() != std::size_t(kImages)) state.SkipWithError("wrong count");
    }
}

// The detection window's share alone: 30,000 matches handed over by a scripted search.
void BM_DetectionHandlersOnly(benchmark::State& state) {
    const std::string root = tree().root.string();
    for (auto _ : state) {
        // Building the harness, writing the catalogue and showing Form3 stay untimed. Only the
        // 30,000 scripted finds and finish are measured.
        state.PauseTiming();
        tovrin::testing::Form1Harness h;
        tovrin::testing::ScriptedFileSearch* search = nullptr;
        // The factory records the search it hands out, so after Show the loop can drive the same
        // object the form received.
        h.services.makeFileSearch = [&] {
            auto s = std::make_unique<tovrin::testing::ScriptedFileSearch>();
            search = s.get();
            return s;
        };
        // The catalogue is written before Form3 is shown: config=0, an emulator path, and the tree
        // as the isos folder.
        tovrin::testing::writeFile(
            h.catalogue(), "[config]\nconfig=0\n[exe]\nexe=/emu\n[isos]\ndir=" + root + "\n");
        h.forms.Show(tovrin::ui::FormId::Form3);
        state.ResumeTiming();
        for (int i = 0; i < kImages; ++i)
            search->find(root + "/Collection 1/Jeu 2/", "piste " + std::to_string(i) + ".bin");
        search->finish();
        state.PauseTiming();
        h.forms.Unload(tovrin::ui::FormId::Form3);
        // Handles the events left by the unload before the next iteration builds a new harness.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Detection(benchmark::State& state) {
    const std::string root = tree().root.string();
    // Summed over all iterations, then divided by their number to give the first_listed_ms
    // counter.
    double firstListedMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tovrin::testing::Form1Harness h;
        tovrin::testing::writeFile(
            h.catalogue(), "[config]\nconfig=0\n[exe]\nexe=/emu\n[isos]\ndir=" + root + "\n");
        state.ResumeTiming();
        const auto start = Clock::now();
        h.forms.Show(tovrin::ui::FormId::Form3);
        auto& form = *h.forms.Get<tovrin::Form3>(tovrin::ui::FormId::Form3);
        bool listed = false;
        // Polls events for up to 50 ms at a time until the form raises its first message. The
        // first time List1 holds any entry, the time elapsed since Show is added to the sum.
        while (h.dialogs.messages.empty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (!listed && form.List1.ListCount() > 0) {
                listed = true;
                firstListedMs +=
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
        // The first message must be the completion text, and the list must hold exactly every
        // image in the tree.
        if (form.List1.ListCount() != kImages || h.dialogs.messages[0].text != "Recherche terminé")
            state.SkipWithError("detection did not list every image");
        state.PauseTiming();
        h.forms.Unload(tovrin::ui::FormId::Form3);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_listed_ms"] = firstListedMs / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_PlainWalkThenOneWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchWalkOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetectionHandlersOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Detection)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Uses the offscreen platform so the benchmarks run without a display, unless the variable is
    // already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the tree before any benchmark starts.
    tree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
