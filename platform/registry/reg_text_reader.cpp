/*
 * Turns the text of a .reg file into the list of key and value operations it asks for, in file
 * order. decode first brings the file's bytes to UTF-8. Parser splits the text into lines and
 * checks the first line's header to tell the version 5 format from the legacy one. It then walks
 * the remaining lines: a bracketed line opens or deletes a key, and later value lines attach to
 * that key through currentKey_. The first faulty line stops the parse and is reported through
 * ParseError with its line number and a French reason, which readFile folds into one message.
 */
#include "platform/registry/reg_text_reader.h"

#include <cstdint>
#include <utility>

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/text/text_encoding.h"

namespace tovrin::platform::regtext {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimLeft(std::string_view s) {
    const auto start = s.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view{} : s.substr(start);
}

std::string_view trimRight(std::string_view s) {
    const auto end = s.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

std::string_view trim(std::string_view s) {
    return trimRight(trimLeft(s));
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           text::equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// Accepts \r\n, a lone \r and a lone \n as line ends, so "a\r\nb\rc\n" gives {"a","b","c"}. A
// final break adds no empty line, while a blank line in the middle gives an empty view. Every view
// points into `text`.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// At most eight digits keeps the value within 32 bits, so no shifted digit is lost: "1A" gives 26,
// while "" and "123456789" give nullopt. No sign or 0x prefix is accepted.
std::optional<std::uint32_t> parseHexNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Each comma-separated token must be one or two hex digits, with blanks around it dropped, so "01,
// ff" gives {0x01, 0xFF}. An all-blank list gives no bytes, as for "hex:" with nothing after it.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view list) {
    std::vector<std::uint8_t> bytes;
    if (trim(list).empty()) {
        return bytes;
    }
    std::size_t start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        const auto token =
            trim(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const bool last = comma == std::string_view::npos;
        // regedit itself never writes one, but a trailing comma is harmless
        if (!(last && token.empty() && !bytes.empty())) {
            const auto byte = token.size() <= 2 ? parseHexNumber(token) : std::nullopt;
            if (!byte) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(*byte));
        }
        if (last) {
            return bytes;
        }
        start = comma + 1;
    }
}

// Reads a quoted text starting at s[0] == '"', undoing regedit's two
// escapes (\\ and \"); any other backslash is kept as written. Returns the
// text and the rest of the line after the closing quote.
std::optional<std::pair<std::string, std::string_view>> parseQuoted(std::string_view s) {
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[++i];
        } else if (s[i] == '"') {
            return std::make_pair(std::move(out), s.substr(i + 1));
        } else {
            out += s[i];
        }
    }
    // The line ended without a closing quote; this includes a quote that is escaped as the line's
    // last character.
    return std::nullopt;
}

// An old REGEDIT4 file writes text held in hex form in the ANSI code page;
// the registry holds it in UTF-16.
std::vector<std::uint8_t> ansiToUtf16Bytes(const std::vector<std::uint8_t>& ansi) {
    const std::string utf8 = text::windows1252ToUtf8(std::string(ansi.begin(), ansi.end()));
    std::vector<std::uint8_t> bytes;
    // Each UTF-16 unit goes out low byte first, the same layout RegValue::fromString uses. No NUL
    // is appended here; the bytes the hex list held are converted as they stand.
    for (const char16_t unit : text::utf8ToUtf16(utf8)) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Only these three types count as text: the legacy code-page conversion applies to their hex data,
// and every other type keeps its bytes.
bool isTextType(std::uint32_t type) {
    return type == static_cast<std::uint32_t>(RegType::Sz) ||
           type == static_cast<std::uint32_t>(RegType::ExpandSz) ||
           type == static_cast<std::uint32_t>(RegType::MultiSz);
}

// One Parser serves one run. lines_ are views into the text given to the constructor, which must
// outlive it, and operations_ is moved out at the end.
class Parser {
public:
    Parser(std::string_view text, ParseError* error) : lines_(splitLines(text)), error_(error) {}

    std::optional<std::vector<RegOperation>> run() {
        if (!readHeader()) {
            return std::nullopt;
        }
        // Index 0 holds the already-checked header. lineNumber_ is one-based and is set before
        // next_ advances, so an error names the line where the entry began, even when continuation
        // lines follow it.
        for (next_ = 1; next_ < lines_.size();) {
            lineNumber_ = static_cast<int>(next_) + 1;
            const auto line = trim(lines_[next_++]);
            bool ok = true;
            // Lines are trimmed first, so indented entries and blank lines made of spaces are
            // accepted; a leading ';' marks a comment.
            if (line.empty() || line.front() == ';') {
                continue;
            } else if (line.front() == '[') {
                ok = readKeyLine(line);
            } else if (line.front() == '"' || line.front() == '@') {
                ok = readValueLine(line);
            } else {
                ok = fail("ligne non reconnue");
            }
            if (!ok) {
                return std::nullopt;
            }
        }
        return std::move(operations_);
    }

private:
    bool fail(std::string reason) {
        if (error_) {
            *error_ = ParseError{lineNumber_, std::move(reason)};
        }
        return false;
    }

    bool readHeader() {
        lineNumber_ = 1;
        // Only trailing blanks are trimmed here, and the comparison is exact, so leading blanks
        // before the header make it fail.
        const auto header = lines_.empty() ? std::string_view{} : trimRight(lines_.front());
        if (header == kHeader5) {
            legacy_ = false;
        } else if (header == kHeader4) {
            legacy_ = true;
        } else {
            return fail(
                "en-tête manquant (« Windows Registry Editor Version 5.00 » ou « REGEDIT4 » "
                "attendu)");
        }
        return true;
    }

    bool readKeyLine(std::string_view line) {
        // The last ']' closes the name, so a key name may contain ']' itself. Since line.front()
        // is '[', close == 1 means "[]". For example, "[-HKCU\\Software\\x]" gives a DeleteKey of
        // HKEY_CURRENT_USER with parts {"Software","x"}.
        const auto close = line.rfind(']');
        if (close == std::string_view::npos || close == 1) {
            return fail("nom de clé entre crochets attendu");
        }
        std::string_view name = line.substr(1, close - 1);
        const bool deletion = name.front() == '-';
        if (deletion) {
            name.remove_prefix(1);
        }
        std::string reason;
        auto key = parseKeyPath(name, &reason);
        if (!key) {
            return fail(reason);
        }
        // "[-HKCU]" is refused, while "[HKCU]" is accepted and creates nothing beyond the hive
        // itself.
        if (deletion && key->parts.empty()) {
            return fail("une racine du registre ne peut pas être supprimée");
        }
        if (!trim(line.substr(close + 1)).empty()) {
            return fail("texte inattendu après le nom de clé");
        }
        operations_.push_back(
            {deletion ? RegOperation::Kind::DeleteKey : RegOperation::Kind::CreateKey,
             *key,
             {},
             {}});
        // Clearing currentKey_ after a deletion keeps the values listed under the deleted key from
        // being applied; afterDeletedKey_ tells readValueLine to skip them without failing.
        currentKey_ = deletion ? std::nullopt : std::optional<KeyPath>(std::move(*key));
        afterDeletedKey_ = deletion;
        return true;
    }

    // Hex data may go on over several lines, each but the last ending in '\'.
    std::string joinContinuations(std::string_view data) {
        std::string joined(trimRight(data));
        // Each line consumed here advances next_, so run() does not read it again. Continuation
        // lines are trimmed, so "hex:01,02,\" followed by "  03" joins to "hex:01,02,03". At the
        // end of the file, the backslash stays in place.
        while (!joined.empty() && joined.back() == '\\' && next_ < lines_.size()) {
            joined.pop_back();
            joined += trim(lines_[next_++]);
        }
        return joined;
    }

    bool readValueLine(std::string_view line) {
        std::string name;
        std::string_view rest;
        // "@" stands for the default value, which is kept under the empty name, the same name
        // RegKey and the writer use for it.
        if (line.front() == '@') {
            rest = line.substr(1);
        } else {
            auto quoted = parseQuoted(line);
            if (!quoted) {
                return fail("guillemet fermant manquant");
            }
            name = std::move(quoted->first);
            rest = quoted->second;
        }
        rest = trimLeft(rest);
        if (rest.empty() || rest.front() != '=') {
            return fail("« = » attendu après le nom de la valeur");
        }
        rest = trim(rest.substr(1));
        // Quoted data is taken as it is, so a backslash at the end of a string is not read as a
        // continuation.
        const std::string data =
            rest.starts_with('"') ? std::string(rest) : joinContinuations(rest);
        // Data, continuation lines included, has already been read at this point, so a skipped
        // value's continuation lines are not misread as new entries.
        if (!currentKey_) {
            // regedit passes over the values of a key it has just deleted
            return afterDeletedKey_ || fail("valeur placée avant toute clé");
        }
        // "-" is tested before parseData, which would refuse it as unrecognised.
        if (data == "-") {
            operations_.push_back(
                {RegOperation::Kind::DeleteValue, *currentKey_, std::move(name), {}});
            return true;
        }
        auto value = parseData(data);
        if (!value) {
            return false;
        }
        operations_.push_back(
            {RegOperation::Kind::SetValue, *currentKey_, std::move(name), std::move(*value)});
        return true;
    }

    std::optional<RegValue> parseData(std::string_view data) {
        // Three forms are accepted: quoted text becomes a REG_SZ with its NUL through fromString;
        // "dword:" takes one to eight hex digits, so "dword:1f" gives bytes 1f 00 00 00; and
        // anything starting with "hex" goes to parseHexData. The prefixes are matched without
        // regard to case.
        if (data.starts_with('"')) {
            auto quoted = parseQuoted(data);
            if (!quoted) {
                return failValue("guillemet fermant manquant");
            }
            if (!trim(quoted->second).empty()) {
                return failValue("texte inattendu après la chaîne");
            }
            return RegValue::fromString(quoted->first);
        }
        if (startsWithIgnoringCase(data, "dword:")) {
            const auto number = parseHexNumber(trim(data.substr(6)));
            if (!number) {
                return failValue("nombre hexadécimal de 1 à 8 chiffres attendu après « dword: »");
            }
            return RegValue::fromDword(*number);
        }
        if (startsWithIgnoringCase(data, "hex")) {
            return parseHexData(data.substr(3));
        }
        return failValue("valeur non reconnue");
    }

    std::optional<RegValue> parseHexData(std::string_view data) {
        std::uint32_t type = static_cast<std::uint32_t>(RegType::Binary);
        // The digits between the parentheses are hex: "hex(7):" gives type 7, "hex(b):" gives 11
        // and "hex(10):" gives 16. Without parentheses the type stays REG_BINARY.
        if (data.starts_with('(')) {
            const auto close = data.find(')');
            const auto number = close == std::string_view::npos
                                    ? std::nullopt
                                    : parseHexNumber(data.substr(1, close - 1));
            if (!number) {
                return failValue("type « hex(n) » non valide");
            }
            type = *number;
            // Drops "(n)", so data now starts at the ':' that must follow.
            data.remove_prefix(close + 1);
        }
        if (!data.starts_with(':')) {
            return failValue("« : » attendu après « hex »");
        }
        auto bytes = parseHexBytes(data.substr(1));
        if (!bytes) {
            return failValue("liste d'octets hexadécimaux non valide");
        }
        // Only legacy REGEDIT4 files hold text-type hex in the ANSI code page; the bytes of a
        // version 5 file are already UTF-16LE and are kept unchanged.
        if (legacy_ && isTextType(type)) {
            *bytes = ansiToUtf16Bytes(*bytes);
        }
        return RegValue{type, std::move(*bytes)};
    }

    // failValue records the reason exactly as fail does, but returns an empty value so the
    // parseData paths can return it directly.
    std::optional<RegValue> failValue(std::string reason) {
        fail(std::move(reason));
        return std::nullopt;
    }

    std::vector<std::string_view> lines_;
    ParseError* error_;
    std::size_t next_ = 0;
    int lineNumber_ = 0;
    bool legacy_ = false;
    std::optional<KeyPath> currentKey_;
    bool afterDeletedKey_ = false;
    std::vector<RegOperation> operations_;
};

}  // namespace

// The UTF-8 BOM is removed so that it does not sit in front of the header, which readHeader
// compares exactly. Only the UTF-16LE path skips the validity check.
std::string decode(std::string_view bytes) {
    if (bytes.starts_with(text::kUtf16LeMark)) {
        return text::utf16ToUtf8(text::fromUtf16LeBytes(bytes.substr(text::kUtf16LeMark.size())));
    }
    if (bytes.starts_with(text::kUtf8Mark)) {
        bytes.remove_prefix(text::kUtf8Mark.size());
    }
    return text::isValidUtf8(bytes) ? std::string(bytes) : text::windows1252ToUtf8(bytes);
}

// The Parser lives only for this call, so its views into `text` never outlive the caller's string.
std::optional<std::vector<RegOperation>> parse(std::string_view text, ParseError* error) {
    return Parser(text, error).run();
}

std::optional<std::vector<RegOperation>> readFile(const std::filesystem::path& file,
                                                  std::string* error) {
    const auto bytes = fileio::readWholeFile(file, error);
    if (!bytes) return std::nullopt;
    ParseError parseError;
    // The decoded string is a temporary that lives only until parse returns. The operations hold
    // their own strings, so nothing in them points into it.
    auto operations = parse(decode(*bytes), &parseError);
    // *error is written only when parsing fails; a file that cannot be read has already set it in
    // readWholeFile.
    if (!operations && error)
        *error = "Fichier .reg non valide : " + utf8Of(file) + ", ligne " +
                 std::to_string(parseError.line) + " : " + parseError.reason;
    return operations;
}

}  // namespace tovrin::platform::regtext
