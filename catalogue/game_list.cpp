/*
 * Reads the game count and names from a catalogue through ReadIni and the IniStore.
 * forEachGameName holds an IniReadSnapshot across the count and every name it reads, and gameNames
 * gathers what it hands out into a vector.
 */
#include "catalogue/game_list.h"

#include <utility>

#include "catalogue/catalogue_layout.h"
#include "catalogue/ini_store.h"
#include "catalogue/module1.h"

namespace tovrin {

std::optional<int> gameCount(const std::string& file) {
    return layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, ""));
}

std::string gameName(const std::string& file, int n) {
    return ReadIni(layout::kSectionNom, layout::nomKey(n), file, "");
}

bool forEachGameName(const std::string& file, const std::function<void(std::string)>& take) {
    const IniReadSnapshot snapshot;
    const auto count = gameCount(file);
    // A missing or unreadable count returns false before any name is read.
    if (!count) return false;
    ini::IniStore::instance().readEach(layout::kSectionNom, *count, layout::nomKey, file, "", take);
    return true;
}

std::optional<std::vector<std::string>> gameNames(const std::string& file) {
    std::vector<std::string> names;
    if (!forEachGameName(file, [&names](std::string name) { names.push_back(std::move(name)); }))
        return std::nullopt;
    return names;
}

}  // namespace tovrin
