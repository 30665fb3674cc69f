/*
 * Matches file names against semicolon-separated wildcard patterns and orders names with digit
 * runs read as numbers, letter case aside. splitPatterns produces the list that matchesAnyPattern
 * tries, one matchesPattern call per pattern. naturalLess wraps naturalCompare and breaks ties
 * with byte order. No state is kept between calls.
 */
#include "platform/files/folder_walk.h"

#include <algorithm>

// The image search's patterns and order, the same on every system.
namespace tovrin::platform {

namespace {

// Only ASCII letters are folded; bytes at or above 0x80 pass unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// -1, 0 or 1, ignoring case and reading digit runs as numbers.
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Stripping stops one digit short of the end of the run, so an all-zero run still
            // compares as "0".
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // After stripping, the longer run is the larger number: "10" beats "9". Equal lengths
            // are compared as text, so no digit string is converted and none can overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char ca = lower(a[i]), cb = lower(b[j]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other sorts first, as "Disc" does before "Disc 1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::vector<std::string> splitPatterns(std::string_view patterns) {
    std::vector<std::string> out;
    while (!patterns.empty()) {
        const auto semi = patterns.find(';');
        const std::string_view one = trimmed(patterns.substr(0, semi));
        // Blank pieces, such as the one between ";;", are skipped rather than kept as patterns
        // that match only empty names.
        if (!one.empty()) out.emplace_back(one);
        if (semi == std::string_view::npos) break;
        patterns.remove_prefix(semi + 1);
    }
    return out;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point for the last '*': linear for patterns like *.bin.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool matchesAnyPattern(std::string_view name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const std::string& p) { return matchesPattern(name, p); });
}

bool naturalLess(std::string_view a, std::string_view b) {
    const int c = naturalCompare(a, b);
    // The byte-order tiebreak keeps "Game" and "GAME" in a fixed order for std::sort.
    return c != 0 ? c < 0 : a < b;
}

}  // namespace tovrin::platform
