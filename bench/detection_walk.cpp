// The detection's own work, without a window, for comparing one platform with another
// (bench/win32.sh runs the Linux and the Windows program on the same tree): the walk
// that finds a collector's 30,000 CD images among 100,000 files in 3,000 folders, then
// the catalogue of 30,000 games written in one go, as the wizard stores it.
//
//   detection_walk make ROOT          makes the tree (once, from either platform)
//   detection_walk run ROOT CATALOGUE walks it and writes the catalogue; prints
//                                     images=… walk_ms=… write_ms=…

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/collector_tree.h"
#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "platform/files/folder_walk.h"
#include "platform/files/utf8_path.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int make(const std::string& root) {
    tovrin::bench::makeCollectorTree(tovrin::platform::pathFromUtf8(root));
    return 0;
}

int run(const std::string& root, const std::string& catalogue) {
    const auto patterns = tovrin::platform::splitPatterns("*.bin;*.iso;*.img");
    std::vector<std::string> images;
    const auto walkStart = Clock::now();
    const auto result = tovrin::platform::walkMatches(
        root, patterns, [&](const std::string& folder, const std::string& name) {
            images.push_back(folder + name);
            return true;
        });
    const double walkMs = msSince(walkStart);
    if (result != tovrin::platform::WalkResult::Completed) {
        std::fprintf(stderr, "detection_walk: the walk of %s did not complete\n", root.c_str());
        return 1;
    }
    fs::remove(tovrin::platform::pathFromUtf8(catalogue));
    const auto writeStart = Clock::now();
    bool stored = true;
    {
        tovrin::IniWriteBurst burst;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            stored = stored && tovrin::WriteIni(tovrin::layout::kSectionJeux,
                                                tovrin::layout::jeuxKey(n), images[i], catalogue);
        }
        stored = stored && tovrin::WriteIni(tovrin::layout::kSectionCount, tovrin::layout::kKeyNbr,
                                            std::to_string(images.size()), catalogue);
        stored = stored && burst.commit();
    }
    const double writeMs = msSince(writeStart);
    if (!stored) {
        std::fprintf(stderr, "detection_walk: %s could not be written\n", catalogue.c_str());
        return 1;
    }
    std::printf("images=%zu walk_ms=%.1f write_ms=%.1f\n", images.size(), walkMs, writeMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 3) return make(argv[2]);
    if (command == "run" && argc == 4) return run(argv[2], argv[3]);
    std::fprintf(stderr, "usage: detection_walk make ROOT | run ROOT CATALOGUE\n");
    return 2;
}
