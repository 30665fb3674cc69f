#pragma once

// Catalogues no user means to give the program, the same for both builds' tests: bytes
// that are no text at all, and a file far larger than any real catalogue.

#include <cstddef>
#include <string>

namespace tovrin::testing {

// Bytes that mean nothing, the same at every run.
inline std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 2463534242u;
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = char(state & 0xff);
    }
    return bytes;
}

// `games`, then comment lines ending in `lineEnd` up to a hundred megabytes.
inline std::string hugeCatalogue(const std::string& games, const std::string& lineEnd) {
    std::string text = games;
    text.reserve(100u << 20);
    const std::string filler = "; " + std::string(1000, 'x') + lineEnd;
    while (text.size() < (100u << 20)) text += filler;
    return text;
}

}  // namespace tovrin::testing
