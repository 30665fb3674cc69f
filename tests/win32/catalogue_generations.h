#pragma once

// What the writers of the Windows kill test store, one burst at a time: the same in the
// writer that is killed and in the test that knows each burst's exact bytes.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace tovrin::wintest {

constexpr int kGenerationGames = 60;

// What a writer says of itself, in memory the test shares with it: whether it is inside
// the store of a burst now. A writer killed with `inside` set died in mid-write.
struct WriterBoard {
    volatile LONG inside;
    volatile LONG stores;
};

// What a detection does: the games' sections emptied and filled again, the count and a
// generation number that says which burst this was. The board, when there is one, is
// told when the burst's store starts and ends.
inline bool writeGeneration(const std::string& file, int generation,
                            WriterBoard* board = nullptr) {
    IniWriteBurst burst;
    RemoveIniSection(layout::kSectionJeux, file);
    RemoveIniSection(layout::kSectionNom, file);
    const std::string tag = std::to_string(generation);
    for (int n = 1; n <= kGenerationGames; ++n) {
        WriteIni(layout::kSectionJeux, layout::jeuxKey(n),
                 "C:\\Jeux PS1\\Jeu " + std::to_string(n) + " v" + tag + ".bin", file);
        WriteIni(layout::kSectionNom, layout::nomKey(n),
                 "Jeu numéro " + std::to_string(n) + " (" + tag + ")", file);
    }
    WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(kGenerationGames), file);
    WriteIni("generation", "n", tag, file);
    if (board) {
        InterlockedExchange(&board->inside, 1);
        InterlockedIncrement(&board->stores);
    }
    const bool stored = burst.commit();
    if (board) InterlockedExchange(&board->inside, 0);
    return stored;
}

inline int generationIn(const std::string& file) {
    return std::atoi(ReadIni("generation", "n", file, "-1").c_str());
}

}  // namespace tovrin::wintest
