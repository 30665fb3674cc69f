/*
 * Converts text between UTF-8, UTF-16 (as code units and as little-endian bytes) and Windows-1252,
 * and compares names without regard to case. Nearly every conversion is a loop over two helpers.
 * nextCodePoint decodes one UTF-8 code point at a time and turns each malformed byte into U+FFFD.
 * appendUtf8 encodes one code point. No state is shared between calls, so the functions may be
 * used in any order.
 */
#include "platform/text/text_encoding.h"

#include <array>
#include <cstdint>

namespace tovrin::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point; advances `i`. Invalid sequences give U+FFFD and
// consume one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // The cast to unsigned char keeps bytes of 0x80 and above from comparing as negative values in
    // the lead-byte tests.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Checked before the loop so that byte() never reads past the end. For a trailing "\xE2\x82",
    // 0 + 3 > 2 gives U+FFFD after one byte; the next call sees 0x82, which is no lead byte, and
    // gives a second U+FFFD.
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode and surrogates. For example, C0 80 decodes to
    // 0, which is below the minimum of 0x80, so it becomes U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused
// codes map to the C1 controls, as Windows itself converts them.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

char32_t upper(char32_t cp) {
    // Lower-case ASCII and Latin-1 letters sit 0x20 above their capitals, so é (0xE9) becomes É
    // (0xC9). ÷ (0xF7) is excluded, and 0xFF falls outside the range and stays as it is.
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) {
        return cp - 0x20;
    }
    return cp;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t before = i;
        // nextCodePoint returns U+FFFD both for a bad byte (advancing one) and for a real EF BF BD
        // (advancing three), so the distance moved tells the two apart.
        if (nextCodePoint(bytes, i) == kReplacement) {
            // U+FFFD written properly is three bytes long
            if (i - before != 3) {
                return false;
            }
        }
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        // Code points above the BMP split into a surrogate pair. For U+1F600: 0x1F600 - 0x10000 =
        // 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // A high surrogate pairs only when a low one follows it. Every unpaired half becomes
        // U+FFFD, so the output is always valid UTF-8.
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUtf8(
                out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string fromUtf16LeBytes(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The i + 1 bound means an odd final byte never forms a unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return units;
}

std::string toUtf16LeBytes(std::u16string_view utf16) {
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    for (const char16_t unit : utf16) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

bool isWellFormedUtf16(std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        if (isHighSurrogate(utf16[i]) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            ++i;
        } else if (isHighSurrogate(utf16[i]) || isLowSurrogate(utf16[i])) {
            return false;
        }
    }
    return true;
}

std::string fromUtf16Le(std::string_view bytes, bool& wellFormed) {
    const std::u16string units = fromUtf16LeBytes(bytes);
    // The size check is needed because fromUtf16LeBytes drops an odd last byte without a trace.
    wellFormed = bytes.size() % 2 == 0 && isWellFormedUtf16(units);
    return utf16ToUtf8(units);
}

std::string toUtf16Le(std::string_view utf8) {
    return toUtf16LeBytes(utf8ToUtf16(utf8));
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only 0x80-0x9F go through the table; every other byte is its own Latin-1 code point. So
        // 0xE9 becomes U+00E9, while 0x80 becomes U+20AC.
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

std::optional<char> windows1252Byte(char16_t unit) {
    // The C1 codes kept in the table (0x81, 0x8D, 0x8F, 0x90, 0x9D) are found by the linear search
    // and map back to the same byte.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == unit) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::string toUtf8(std::string_view bytes) {
    // Input that is not valid UTF-8 is converted whole as Windows-1252, even when most of it was
    // valid UTF-8.
    if (isAscii(bytes) || isValidUtf8(bytes)) return std::string(bytes);
    return windows1252ToUtf8(bytes);
}

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // Each malformed byte folds to U+FFFD, so two inputs with different invalid bytes in the
        // same places fold to equal strings.
        appendUtf8(out, upper(nextCodePoint(utf8, i)));
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return foldCase(a) == foldCase(b);
}

void asciiLowerInPlace(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result views the caller's buffer, so it is valid only while that text lives.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace tovrin::text
