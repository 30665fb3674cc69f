#include "catalogue/game_list.h"

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace tovrin {

std::optional<std::vector<std::string>> gameNames(const std::string& file) {
    const IniReadSnapshot snapshot;
    const auto count = layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, ""));
    if (!count) return std::nullopt;
    std::vector<std::string> names;
    if (*count > 0) names.reserve(static_cast<std::size_t>(*count));
    for (int n = 1; n <= *count; ++n)
        names.push_back(ReadIni(layout::kSectionNom, layout::nomKey(n), file, ""));
    return names;
}

}  // namespace tovrin
