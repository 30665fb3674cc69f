// The catalogue's reader and editor on any file someone could have written.
// Input: one byte of flags, then section, key and value each ended by 0x1F,
// then the file's bytes. Properties:
// - a file parsed and stored again gives back its very bytes;
// - a write changes only the lines of its key (plus the line break the last
//   line may need, or a new section at the end), and reads back as written; a
//   file that could not hold it in its own encoding becomes UTF-16 whole, every
//   other line keeping its text;
// - a section removal takes away the section's lines but its comments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ini_document.h"
#include "fuzz_check.h"
#include "platform/text/text_encoding.h"

namespace {

using tovrin::ini::IniDocument;
namespace text = tovrin::text;

struct Line {
    std::string_view text;
    std::string_view end;
    bool operator==(const Line&) const = default;
};

// The line rule, written again here on purpose: CR LF, LF and lone CR.
std::vector<Line> linesOf(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const std::size_t at = bytes.find_first_of("\r\n");
        if (at == std::string_view::npos) {
            lines.push_back({bytes, {}});
            break;
        }
        const std::size_t endSize = bytes.substr(at).starts_with("\r\n") ? 2 : 1;
        lines.push_back({bytes.substr(0, at), bytes.substr(at, endSize)});
        bytes.remove_prefix(at + endSize);
    }
    return lines;
}

// The document's text, whatever the encoding of its file; a byte-order mark
// is no part of the first line.
std::string textOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (!bytes.starts_with("\xFF\xFE")) return std::string(bytes);
    bool wellFormed = false;
    return text::fromUtf16Le(bytes.substr(2), wellFormed);
}

// Each line as the reader takes it: UTF-8, or else the ANSI code page. What a file
// holds once it has turned into UTF-16.
std::vector<Line> decodedLines(const std::vector<Line>& lines, std::vector<std::string>& storage) {
    storage.clear();
    storage.reserve(lines.size());
    std::vector<Line> decoded;
    for (const Line& line : lines) {
        storage.push_back(text::toUtf8(line.text));
        decoded.push_back({storage.back(), line.end});
    }
    return decoded;
}

bool sameText(std::string_view a, std::string_view b) {
    return text::toUtf8(a) == text::toUtf8(b);
}

// A key's name and its value are read apart, each in its own right.
bool sameKeyLine(std::string_view a, std::string_view b) {
    const std::size_t aEquals = a.find('=');
    const std::size_t bEquals = b.find('=');
    if (aEquals == std::string_view::npos || bEquals == std::string_view::npos) return false;
    return sameText(a.substr(0, aEquals), b.substr(0, bEquals)) &&
           sameText(a.substr(aEquals + 1), b.substr(bEquals + 1));
}

struct Difference {
    std::vector<Line> removed;
    std::vector<Line> added;
    bool atEnd = false;  // nothing of the old file follows the change
};

Difference differenceOf(const std::vector<Line>& before, const std::vector<Line>& after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    return {{before.begin() + static_cast<std::ptrdiff_t>(prefix),
             before.end() - static_cast<std::ptrdiff_t>(suffix)},
            {after.begin() + static_cast<std::ptrdiff_t>(prefix),
             after.end() - static_cast<std::ptrdiff_t>(suffix)},
            suffix == 0};
}

std::string_view throughEquals(std::string_view line) {
    return line.substr(0, line.find('=') + 1);
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

void checkWrite(const std::vector<Line>& before, const std::vector<Line>& after,
                std::string_view section, std::string_view key, std::string_view value) {
    const Difference change = differenceOf(before, after);
    const std::string keyLine = std::string(text::trimBlanks(key)) + "=" + std::string(value);
    const std::string header = "[" + std::string(text::trimBlanks(section)) + "]";
    FUZZ_CHECK(change.removed.size() <= 1);
    std::size_t next = 0;
    if (change.removed.size() == 1) {
        const Line& old = change.removed.front();
        FUZZ_CHECK(!change.added.empty());
        const Line& now = change.added.front();
        if (old.text == now.text) {
            // Only the last line, to take a line break before what follows it.
            FUZZ_CHECK(old.end.empty() && !now.end.empty());
        } else {
            // The key keeps its spelling and its line end; only the value changes.
            FUZZ_CHECK(old.text.find('=') != std::string_view::npos);
            FUZZ_CHECK(throughEquals(old.text) == throughEquals(now.text));
            FUZZ_CHECK(sameText(now.text.substr(throughEquals(now.text).size()), value));
            FUZZ_CHECK(old.end == now.end);
            FUZZ_CHECK(change.added.size() == 1);
        }
        next = 1;
    }
    if (next < change.added.size() && sameText(change.added[next].text, header)) {
        FUZZ_CHECK(change.atEnd);
        ++next;
    }
    if (next < change.added.size()) {
        FUZZ_CHECK(sameKeyLine(change.added[next].text, keyLine) &&
                   !change.added[next].end.empty());
        ++next;
    }
    FUZZ_CHECK(next == change.added.size());
}

bool isComment(std::string_view line) {
    return text::trimBlanks(line).starts_with(';');
}

bool isHeader(std::string_view line) {
    return text::trimBlanks(line).starts_with('[');
}

// Some section of the old file, from its header up to the next one, has gone
// but for its comments; all else stays. (Which section is the reader's
// business, checked by the tests; a diff alone cannot tell two equal headers
// apart.)
void checkRemoval(const std::vector<Line>& before, const std::vector<Line>& after) {
    bool found = false;
    for (std::size_t start = 0; start < before.size() && !found; ++start) {
        if (!isHeader(before[start].text)) continue;
        std::vector<Line> expected(before.begin(),
                                   before.begin() + static_cast<std::ptrdiff_t>(start));
        std::size_t next = start + 1;
        for (; next < before.size() && !isHeader(before[next].text); ++next) {
            if (isComment(before[next].text)) expected.push_back(before[next]);
        }
        expected.insert(expected.end(), before.begin() + static_cast<std::ptrdiff_t>(next),
                        before.end());
        found = expected == after;
    }
    FUZZ_CHECK(found);
}

// Takes the next field, ended by 0x1F; the last one runs to the end.
std::string_view takeField(std::string_view& input) {
    const std::size_t end = input.find('\x1F');
    const std::string_view field = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view section = takeField(input);
    const std::string_view key = takeField(input);
    const std::string_view value = takeField(input);
    const std::string_view file = input;

    IniDocument document = IniDocument::parse(file);
    const std::string stored = document.serialize();
    if (document.rewritable()) FUZZ_CHECK(stored == file);
    if (!document.rewritable()) return 0;  // the store never writes such a file

    const std::string beforeText = textOf(stored);
    const std::vector<Line> before = linesOf(beforeText);
    const std::optional<std::string> old = document.value(section, key);
    if (old) FUZZ_CHECK(text::isValidUtf8(*old));

    if (flags & 1) {
        if (!IniDocument::isStorableSection(section) || !document.canHold({section})) return 0;
        const bool removed = document.removeSection(section);
        const std::string after = document.serialize();
        if (!removed) {
            FUZZ_CHECK(after == stored);
            return 0;
        }
        const std::string afterText = textOf(after);
        checkRemoval(before, linesOf(afterText));
        FUZZ_CHECK(IniDocument::parse(after).serialize() == after);
        return 0;
    }

    if (!IniDocument::isStorable(section, key, value) || !document.canHold({section, key, value})) {
        return 0;
    }
    const bool changed = document.setValue(section, key, value);
    const std::string after = document.serialize();
    FUZZ_CHECK(changed == (after != stored));
    const std::string afterText = textOf(after);
    const bool turnedUtf16 = after.starts_with("\xFF\xFE") && !stored.starts_with("\xFF\xFE");
    if (turnedUtf16) {
        FUZZ_CHECK(!stored.starts_with("\xEF\xBB\xBF"));
        std::vector<std::string> storage;
        checkWrite(decodedLines(before, storage), linesOf(afterText), section, key, value);
    } else {
        checkWrite(before, linesOf(afterText), section, key, value);
    }

    // What was written reads back, from this document and from the file it makes.
    const std::string expected = text::toUtf8(unquoted(text::trimBlanks(value)));
    FUZZ_CHECK(document.value(section, key) == expected);
    const IniDocument reread = IniDocument::parse(after);
    FUZZ_CHECK(reread.value(section, key) == expected);
    FUZZ_CHECK(reread.serialize() == after);
    return 0;
}
