#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {

// The names of the catalogue's games, in the catalogue's order ("nom1" to "nom" + its
// count), a missing name read as empty. Nothing when the count is missing or is not a
// number the program takes; a count of zero or below gives no names. The file is looked
// at once, however many games it holds.
std::optional<std::vector<std::string>> gameNames(const std::string& file);

// The same names handed to `take` one at a time, in order, none of them kept: a list of
// 32,767 games is filled without a second copy of every name. False when the count is
// missing or is not a number the program takes.
bool forEachGameName(const std::string& file, const std::function<void(std::string)>& take);

// The count of games as the lists take it ("nbr"): nothing when it is missing or is not a
// number the program takes.
std::optional<int> gameCount(const std::string& file);
// The name of game n (from 1), empty when it is missing.
std::string gameName(const std::string& file, int n);

}  // namespace tovrin
