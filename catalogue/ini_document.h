#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrin::ini {

// One INI file held in memory. Every line keeps its own bytes and its own line
// end, so storing the document again changes only the lines an edit touched.
//
// A catalogue of 30,000 games is about 100,000 lines, parsed at every start-up
// and kept for the whole session, so the lines are kept lean: the text of every
// line lives in one buffer, a line is its place in it, and lines are grouped by
// section so that adding a key moves only the lines of its own section. Each
// section indexes its keys (letter case folded) by their line, so a read finds
// the first key of a name in the first section of a name without walking the file.
class IniDocument {
public:
    IniDocument();
    static IniDocument parse(std::string_view bytes);
    static IniDocument parse(std::string&& bytes);

    IniDocument(IniDocument&&) noexcept = default;
    IniDocument& operator=(IniDocument&&) noexcept = default;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // The value as UTF-8, or nothing when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // The values of the keys keyOf(first) to keyOf(last) of one section, in turn, to
    // `take` (nothing for a key that is missing): the section is found once for all,
    // which a list of 30,000 games notices.
    void values(std::string_view section, int first, int last,
                const std::function<std::string(int)>& keyOf,
                const std::function<void(std::optional<std::string>)>& take) const;

    // Both return whether the document changed.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeSection(std::string_view section);

    std::string serialize() const;

    // A file that could not be decoded whole (UTF-16 cut short or holding a
    // lone surrogate) must not be stored again: the bytes would change.
    bool rewritable() const { return rewritable_; }
    // Whether names and a value can be written together into this document and read
    // back as given. Text always can: what the file's encoding cannot hold turns the
    // whole document into UTF-16. Bytes that are no UTF-8 (a Linux file name) fit only
    // a file in the ANSI code page, or one that has no encoding of its own yet, and
    // then only beside text that the code page holds.
    bool canHold(std::initializer_list<std::string_view> texts) const;

    // The encoding the whole file keeps. A file without a byte-order mark is looked
    // at only when a write needs to know: UTF-8 when all of it is, the ANSI code page
    // when it is not; a file of ASCII only (a new one) has no encoding of its own yet.
    enum class Encoding : std::uint8_t { kAscii, kAnsi, kUtf8, kUtf8WithMark, kUtf16Le };
    Encoding encoding() const;

    // A name or value that would change the shape of the file (a line break, a
    // ']' closing a header early, a key read back as a comment) is refused
    // rather than written. Outer blanks and enclosing quotes are written as
    // given and, as Windows does, dropped when read back.
    static bool isStorableSection(std::string_view section);
    static bool isStorable(std::string_view section, std::string_view key, std::string_view value);

private:
    enum class LineEnd : std::uint8_t { kNone, kLf, kCrLf, kCr };
    struct Line {
        std::uint32_t offset = 0;  // in text_
        std::uint32_t length = 0;
        LineEnd end = LineEnd::kNone;
    };

    // Open addressing over the section's key lines: each slot holds the hash of
    // a folded key name and the line's place in the section, or nothing.
    class KeyIndex {
    public:
        // The first line given a name keeps it.
        void add(std::uint32_t hash, std::uint32_t line, const auto& sameName);
        std::optional<std::uint32_t> find(std::uint32_t hash, const auto& sameName) const;
        void clear() {
            slots_.clear();
            count_ = 0;
        }
        void reserve(std::size_t keys);

    private:
        void grow(std::size_t size);
        std::vector<std::uint64_t> slots_;
        std::size_t count_ = 0;
    };

    // Lines before the first header form a section of their own that has no
    // header and is never looked up.
    // Its keys are indexed as lookups need them, from the top down to the key looked
    // for: start-up reads a few of the sections only, and of the large ones (a name
    // and a screenshot per game) only the first keys.
    struct Section {
        Line header;
        std::vector<Line> body;
        // The lines of the body, from its first, that the index has taken in.
        mutable std::uint32_t indexedLines = 0;
        // One past the body's last key line among those; 0 while there is none.
        mutable std::uint32_t keyLinesEnd = 0;
        mutable KeyIndex keys;
    };

    std::string_view textOf(const Line& line) const;
    // Every line, in the file's order.
    template <class Document, class Visit>
    static void forEachLine(Document& document, Visit visit);
    Line addText(std::string_view text, LineEnd end);
    void replaceText(Line& line, std::string text);
    void indexSections();
    // Takes in the rest of the section's lines; with `wanted`, stops at the first line
    // of that name (already trimmed) and gives its place.
    std::optional<std::uint32_t> indexKeys(const Section& section,
                                           std::optional<std::string_view> wanted = {}) const;
    std::optional<std::uint32_t> findKey(const Section& section, std::string_view key) const;
    void appendSection(std::string_view section, std::string_view key, std::string_view value);
    // The encoding the file must have to hold all of `texts`: its own when it can,
    // else the one it must take; nothing when none can.
    std::optional<Encoding> encodingFor(std::initializer_list<std::string_view> texts) const;
    // Gives the file the encoding a write needs, converting what it holds.
    void takeEncoding(Encoding encoding);
    // A name or value as the bytes it takes in the file.
    std::string encoded(std::string_view text) const;
    // Whether an existing value, read back, already is `value`, in the file's encoding.
    bool holdsAlready(std::string_view stored, std::string_view value) const;
    void storeValue(std::string_view section, std::string_view key, std::string_view value);
    // Every line as text, stored from now on as UTF-16.
    void convertToUnicode();
    void compactText();
    static std::string_view endBytes(LineEnd end);

    std::string text_;
    // Bytes of text_ that no line uses any more, since an edit replaced them.
    std::size_t unusedBytes_ = 0;
    std::vector<Section> sections_;
    // The first section of each folded name, by its place in sections_.
    std::unordered_map<std::string, std::size_t> sectionIndex_;
    // Without a byte-order mark, unknown until first asked for.
    mutable std::optional<Encoding> encoding_;
    bool rewritable_ = true;
    // A file's own line ends once it has a line; until then the system's.
#ifdef _WIN32
    LineEnd newLineEnd_ = LineEnd::kCrLf;
#else
    LineEnd newLineEnd_ = LineEnd::kLf;
#endif
};

}  // namespace tovrin::ini
