#pragma once

// A collector's tree for the detection's benchmarks: 100,000 files in 3,000 folders,
// 30,000 of them CD images (".bin", ".ISO", ".img"), the rest what lies beside them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovrin::bench {

inline constexpr int kTopFolders = 100;
inline constexpr int kSubFolders = 29;  // 100 + 100 * 29 = 3,000 folders
inline constexpr int kFiles = 100'000;
inline constexpr int kImages = 30'000;

inline void makeCollectorTree(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> folders;
    for (int t = 0; t < kTopFolders; ++t) {
        const auto top = root / ("Collection " + std::to_string(t));
        folders.push_back(top);
        for (int s = 0; s < kSubFolders; ++s) folders.push_back(top / ("Jeu " + std::to_string(s)));
    }
    for (const auto& f : folders) std::filesystem::create_directories(f);
    const char* imageNames[] = {".bin", ".ISO", ".img"};
    const char* otherNames[] = {".cue", ".txt", ".jpg", ".sav", ".nfo", ".sbi", ".ccd"};
    for (int i = 0; i < kFiles; ++i) {
        const auto& folder = folders[std::size_t(i) % folders.size()];
        const bool image = i % 10 < 3;
        const std::string name =
            "piste " + std::to_string(i) + (image ? imageNames[i % 3] : otherNames[i % 7]);
        std::ofstream(folder / name).put('\0');
    }
}

}  // namespace tovrin::bench
