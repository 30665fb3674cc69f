#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tovrin::ini {

// One INI file held in memory. Every line keeps its own bytes and its own line
// end, so storing the document again changes only the lines an edit touched. An
// index (letter case folded) finds the first section of a name and the first key
// of a name in it without walking the file.
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view bytes);

    // Lines sit in a std::list and the index holds iterators into it; both stay
    // valid when the document moves, never when it is copied.
    IniDocument(IniDocument&&) noexcept = default;
    IniDocument& operator=(IniDocument&&) noexcept = default;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // The value as UTF-8, or nothing when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Both return whether the document changed.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeSection(std::string_view section);

    std::string serialize() const;

    // A file that could not be decoded whole (UTF-16 cut short or holding a
    // lone surrogate) must not be stored again: the bytes would change.
    bool rewritable() const { return rewritable_; }
    // Whether a name or value written into this document reads back as
    // given: a UTF-16 file holds only text, not arbitrary bytes.
    bool canHold(std::string_view text) const;

    // A name or value that would change the shape of the file (a line break, a
    // ']' closing a header early, a key read back as a comment) is refused
    // rather than written: it would read back as something else.
    static bool isStorableSection(std::string_view section);
    static bool isStorable(std::string_view section, std::string_view key, std::string_view value);

private:
    enum class LineEnd : std::uint8_t { kNone, kLf, kCrLf, kCr };
    struct Line {
        std::string text;
        LineEnd end;
    };
    using Lines = std::list<Line>;
    using LineIt = Lines::iterator;
    struct Section {
        LineIt header;
        LineIt lastKeyLine;  // the header while the section has no key yet
        std::unordered_map<std::string, LineIt> keys;
    };

    void rebuildIndex();
    LineIt insertAfter(LineIt position, std::string text);
    void appendSection(std::string_view section, std::string_view key, std::string_view value);
    static std::string_view endBytes(LineEnd end);

    Lines lines_;
    std::unordered_map<std::string, Section> sections_;
    enum class Encoding : std::uint8_t { kBytes, kUtf8WithMark, kUtf16Le };
    Encoding encoding_ = Encoding::kBytes;
    bool rewritable_ = true;
    LineEnd newLineEnd_ = LineEnd::kLf;
};

}  // namespace tovrin::ini
