/*
 * Renders an in-memory key tree as regedit's version 5 text, and encodes that text as UTF-16LE
 * with a byte-order mark. write emits the header and a blank line, then writeKey walks the tree
 * depth first. For each key it prints the bracketed path, the default value, the other values and
 * a blank line, then the subkeys, whose paths extend the parent's by a backslash and the subkey's
 * name. writeValue picks the most readable form that still reads back to the same bytes: quoted
 * text, dword, or a hex list wrapped after kWrapColumn.
 */
#include "platform/registry/reg_text_writer.h"

#include <cstdio>

#include "platform/registry/reg_text_reader.h"
#include "platform/text/text_encoding.h"

namespace tovrin::platform::regtext {

namespace {

// regedit breaks long hex data so that no line passes 80 columns.
constexpr std::size_t kWrapColumn = 76;

// Only backslash and quote are escaped, the two escapes parseQuoted undoes, so C:\a"b becomes
// "C:\\a\"b".
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

std::u16string utf16Units(const std::vector<std::uint8_t>& data) {
    std::u16string units;
    // A trailing odd byte is left out; writableAsQuotedText already refuses odd sizes.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    }
    return units;
}

// A REG_SZ is written as "text" only when that reads back to the very same
// bytes; anything else (no terminating NUL, a NUL inside, a line break that
// would cut the line, a broken surrogate) goes out as hex(1) so nothing is
// lost.
bool writableAsQuotedText(const RegValue& value) {
    if (value.type != static_cast<std::uint32_t>(RegType::Sz) || value.data.size() < 2 ||
        value.data.size() % 2 != 0) {
        return false;
    }
    const std::u16string units = utf16Units(value.data);
    // units has at least one element here, since the size check requires two or more bytes.
    if (units.back() != 0) {
        return false;
    }
    const std::u16string_view body(units.data(), units.size() - 1);
    constexpr std::u16string_view kUnwritable(u"\r\n\0", 3);
    return body.find_first_of(kUnwritable) == std::u16string_view::npos &&
           text::isWellFormedUtf16(body);
}

std::string hexPrefix(std::uint32_t type) {
    if (type == static_cast<std::uint32_t>(RegType::Binary)) {
        return "hex:";
    }
    char buffer[24];
    // The type is written in lowercase hex without padding, as parseHexData reads it back: 7 gives
    // "hex(7):" and 11 gives "hex(b):".
    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(type));
    return buffer;
}

void writeValue(std::string& out, const std::string& name, const RegValue& value,
                std::string_view eol) {
    std::string line = name.empty() ? "@=" : quote(name) + "=";
    if (writableAsQuotedText(value)) {
        out += line + quote(*value.asString());
        out += eol;
        return;
    }
    // asDword succeeds only for a four-byte REG_DWORD, so 31 gives "dword:0000001f", while a
    // REG_DWORD of any other size falls through to hex(4).
    if (const auto number = value.asDword()) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(*number));
        out += line + buffer;
        out += eol;
        return;
    }
    line += hexPrefix(value.type);
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", value.data[i]);
        line += byte;
        if (i + 1 < value.data.size()) {
            line += ',';
            // Wrapping is checked only after a comma, so a broken line ends in ",\" and the next
            // one starts with two spaces, which the reader's trim drops. The last byte is never
            // followed by a comma or a backslash.
            if (line.size() > kWrapColumn) {
                out += line + "\\";
                out += eol;
                line = "  ";
            }
        }
    }
    out += line;
    out += eol;
}

void writeKey(std::string& out, const RegKey& key, const std::string& fullPath,
              std::string_view eol) {
    out += "[" + fullPath + "]";
    out += eol;
    // regedit lists the default value first
    if (const RegValue* value = key.findValue("")) {
        writeValue(out, "", *value, eol);
    }
    // The default value was already written above, so the empty name is skipped here.
    for (const auto& [name, value] : key.values) {
        if (!name.empty()) {
            writeValue(out, name, value, eol);
        }
    }
    out += eol;
    for (const auto& subkey : key.subkeys) {
        writeKey(out, subkey, fullPath + "\\" + subkey.name, eol);
    }
}

}  // namespace

std::string write(const RegKey& key, const std::string& fullPath, std::string_view eol) {
    std::string out(kHeader5);
    out += eol;
    out += eol;
    writeKey(out, key, fullPath, eol);
    return out;
}

std::string encodeUtf16Le(std::string_view utf8) {
    return std::string(text::kUtf16LeMark) + text::toUtf16LeBytes(text::utf8ToUtf16(utf8));
}

}  // namespace tovrin::platform::regtext
