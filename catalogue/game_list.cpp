#include "catalogue/game_list.h"

#include <utility>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace tovrin {

bool forEachGameName(const std::string& file, const std::function<void(std::string)>& take) {
    const IniReadSnapshot snapshot;
    const auto count = layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, ""));
    if (!count) return false;
    for (int n = 1; n <= *count; ++n)
        take(ReadIni(layout::kSectionNom, layout::nomKey(n), file, ""));
    return true;
}

std::optional<std::vector<std::string>> gameNames(const std::string& file) {
    std::vector<std::string> names;
    if (!forEachGameName(file, [&names](std::string name) { names.push_back(std::move(name)); }))
        return std::nullopt;
    return names;
}

}  // namespace tovrin
