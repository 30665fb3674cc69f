/*
 * Builds the catalogue's numbered key names and its file path, reads text as a 16-bit number, and
 * words the messages shown when the catalogue cannot store something. Every key builder appends
 * the decimal number to a fixed word: jeuxKey(12) gives "jeux12", profileFileName(12) gives
 * "jeux12.reg".
 */
#include "catalogue/catalogue_layout.h"

#include <algorithm>
#include <limits>

#include "platform/text/text_encoding.h"

namespace tovrin::layout {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string numbered(const char* word, int n) {
    return word + std::to_string(n);
}

}  // namespace

std::string jeuxKey(int n) {
    return numbered("jeux", n);
}
std::string nomKey(int n) {
    return numbered("nom", n);
}
std::string imageKey(int n) {
    return numbered("image", n);
}
std::string pluginKey(int n) {
    return numbered("pluginjeux", n);
}
std::string profileKey(int n) {
    return numbered("configjeux", n);
}
std::string profileFileName(int n) {
    return jeuxKey(n) + ".reg";
}

std::string catalogueFile(const std::string& appFolder, const std::string& programBaseName) {
    return appFolder + kFolderSeparator + programBaseName + ".ini";
}

std::optional<std::int16_t> toInt16(std::string_view text) {
    text = text::trimBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);

    // Anything past 32768 is out of range however it rounds; stop counting there.
    constexpr std::int32_t kBeyond = 100'000;
    std::int32_t whole = 0;
    std::size_t digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        // The clamp keeps long digit runs from overflowing: "999999" stops at 100000, still
        // outside the 16-bit range, so it is refused below.
        whole = std::min(kBeyond, whole * 10 + (text[i] - '0'));
    }
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fraction = text.substr(start, i - start);
        digits += fraction.size();
    }
    // Anything left unread, as in "12a" or "1.2.3", refuses the whole text, as does a sign or dot
    // with no digit.
    if (digits == 0 || i != text.size()) return std::nullopt;

    if (!fraction.empty()) {
        // Only the first fraction digit and whether a non-zero digit follows a 5 matter: "2.51"
        // gives 3, "2.5" stays 2, "3.5" gives 4.
        const bool aboveHalf = fraction.front() > '5' ||
                               (fraction.front() == '5' &&
                                fraction.find_first_not_of('0', 1) != std::string_view::npos);
        const bool exactlyHalf = fraction.front() == '5' && !aboveHalf;
        if (aboveHalf || (exactlyHalf && whole % 2 == 1)) ++whole;
    }
    // The sign is applied after rounding, so "-2.5" gives -2, and "-32768" fits while "32768" does
    // not.
    const std::int32_t value = negative ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

std::string writeFailedMessage(const std::string& file) {
    return "Impossible d'enregistrer dans le fichier « " + file +
           " ».\nVérifiez que ce fichier et son dossier ne sont pas en lecture seule et qu'il "
           "reste de la place sur le disque, puis recommencez.";
}

std::optional<std::string> refusalOf(const std::string& what, std::string_view value) {
    const bool lineBreak = value.find_first_of("\r\n") != std::string_view::npos;
    if (!lineBreak && value.find('\0') == std::string_view::npos) return std::nullopt;
    // The value is shown on one line, each break as a visible mark.
    std::string shown;
    for (const char c : value) {
        // CR and LF each become one mark, so "a\r\nb" shows as "a↵↵b"; NUL bytes are left out of
        // what is shown.
        if (c == '\r' || c == '\n')
            shown += "↵";
        else if (c != '\0')
            shown += c;
    }
    // A value holding both a break and a NUL is reported for its break.
    return what + " « " + shown + " » contient " +
           (lineBreak ? "un retour à la ligne" : "un caractère nul") +
           ", que le catalogue ne peut pas enregistrer";
}

}  // namespace tovrin::layout
