#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovrin {

// The names of the catalogue's games, in the catalogue's order ("nom1" to "nom" + its
// count), a missing name read as empty. Nothing when the count is missing or is not a
// number the program takes; a count of zero or below gives no names. The file is looked
// at once, however many games it holds.
std::optional<std::vector<std::string>> gameNames(const std::string& file);

}  // namespace tovrin
