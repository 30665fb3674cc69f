#pragma once

// The bursts the kill tests' writers store, one generation at a time: the same in the
// writer that is killed and in the test that knows each burst's exact bytes, on Linux
// and on Windows.

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "tests/support/temp_files.h"

namespace tovrin::testing {

constexpr int kGenerationGames = 60;

// Where the generations' games lie, as the system writes a folder.
#ifdef _WIN32
inline constexpr const char* kGenerationImages = "C:\\Jeux PS1\\Jeu ";
#else
inline constexpr const char* kGenerationImages = "/media/isos/Jeu ";
#endif

// What a detection does: the games' sections emptied and filled again, the count and a
// generation number that says which burst this was. `storing`, when given, is told
// true when the burst's store starts and false when it has ended.
inline bool writeGeneration(const std::string& file, int generation,
                            const std::function<void(bool)>& storing = {}) {
    IniWriteBurst burst;
    RemoveIniSection(layout::kSectionJeux, file);
    RemoveIniSection(layout::kSectionNom, file);
    const std::string tag = std::to_string(generation);
    for (int n = 1; n <= kGenerationGames; ++n) {
        WriteIni(layout::kSectionJeux, layout::jeuxKey(n),
                 kGenerationImages + std::to_string(n) + " v" + tag + ".bin", file);
        WriteIni(layout::kSectionNom, layout::nomKey(n),
                 "Jeu numéro " + std::to_string(n) + " (" + tag + ")", file);
    }
    WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(kGenerationGames), file);
    WriteIni("generation", "n", tag, file);
    if (storing) storing(true);
    const bool stored = burst.commit();
    if (storing) storing(false);
    return stored;
}

inline int generationIn(const std::string& file) {
    return std::atoi(ReadIni("generation", "n", file, "-1").c_str());
}

// The exact bytes of each generation over the same first catalogue, made once in a
// folder of their own.
class Generations {
public:
    const std::string& bytesOf(int generation) {
        auto found = bytes_.find(generation);
        if (found == bytes_.end()) {
            writeFile(folder_ / "Tovrin.ini", first_);
            writeGeneration(file_, generation);
            found = bytes_.emplace(generation, readFile(folder_ / "Tovrin.ini")).first;
        }
        return found->second;
    }
    void setFirst(std::string bytes) { first_ = std::move(bytes); }

private:
    TempFolder folder_;
    std::string file_ = folder_.file("Tovrin.ini");
    std::string first_;
    std::map<int, std::string> bytes_;
};

}  // namespace tovrin::testing
