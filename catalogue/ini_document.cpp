#include "catalogue/ini_document.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/text/ansi_code_page.h"
#include "platform/text/text_encoding.h"

namespace tovrin::ini {
namespace {

constexpr std::string_view kByteOrderMark = text::kUtf8Mark;
// Notepad's "Unicode": UTF-16, little-endian, with its mark.
constexpr std::string_view kUtf16ByteOrderMark = text::kUtf16LeMark;

enum class LineKind { kOther, kHeader, kKey };

struct Classified {
    LineKind kind = LineKind::kOther;
    std::string_view name;
    std::string_view value;
    std::size_t equalsAt = 0;
};

Classified classify(std::string_view text) {
    const std::string_view content = text::trimBlanks(text);
    if (content.empty() || content.front() == ';') return {};
    if (content.front() == '[') {
        const std::string_view inside = content.substr(1);
        return {LineKind::kHeader, text::trimBlanks(inside.substr(0, inside.find(']'))), {}, 0};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    return {LineKind::kKey, text::trimBlanks(text.substr(0, equals)),
            text::trimBlanks(text.substr(equals + 1)), equals};
}

bool isAscii(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// UTF-8 passes unchanged; anything else was written in the ANSI code page. Reading each
// value so, rather than the whole file in one encoding, keeps a catalogue readable that
// holds both, as a writer that put UTF-8 into an ANSI file leaves it.
std::string decodedText(std::string_view bytes) {
    if (isAscii(bytes) || text::isValidUtf8(bytes)) return std::string(bytes);
    return text::ansiToUtf8(bytes);
}

// ANSI bytes that would be taken for UTF-8 when read back ("Ã©" is C3 A9, which reads
// "é") cannot be stored as ANSI.
bool fitsAnsi(std::string_view utf8) {
    const std::optional<std::string> bytes = text::utf8ToAnsi(utf8);
    return bytes && !text::isValidUtf8(*bytes);
}

std::string foldedName(std::string_view name) {
    std::string folded = decodedText(text::trimBlanks(name));
    text::asciiLowerInPlace(folded);
    return folded;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool isHeader(std::string_view text) {
    return text::trimBlanks(text).starts_with('[');
}

bool isComment(std::string_view text) {
    return text::trimBlanks(text).starts_with(';');
}

bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The whole text must stay addressable by the 32-bit places lines keep, with room
// for the edits made before the unused bytes are dropped.
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max() / 2;
// Dropping the bytes edits left behind copies every line; worth it only once
// they are many.
constexpr std::size_t kMinUnusedToCompact = 64 * 1024;

// What find_first_of("\r\n") gives. Lines end in LF nearly always: memchr
// finds it a block of bytes at a time, and only the line before it is then
// searched for a CR.
std::size_t lineBreakAt(std::string_view text, std::size_t from) {
    const char* const begin = text.data();
    const auto* lf = static_cast<const char*>(std::memchr(begin + from, '\n', text.size() - from));
    const std::size_t end = lf ? static_cast<std::size_t>(lf - begin) : text.size();
    const auto* cr = static_cast<const char*>(std::memchr(begin + from, '\r', end - from));
    if (cr) return static_cast<std::size_t>(cr - begin);
    return lf ? end : std::string_view::npos;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// For a name already trimmed. ASCII names, nearly all of them, fold without a copy.
std::uint32_t foldedHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    };
    if (isAscii(name)) {
        for (const char c : name) mix(asciiLower(c));
    } else {
        for (const char c : foldedName(name)) mix(c);
    }
    return hash;
}

bool sameFoldedName(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    }
    return foldedName(a) == foldedName(b);
}

}  // namespace

void IniDocument::KeyIndex::add(std::uint32_t hash, std::uint32_t line, const auto& sameName) {
    if ((count_ + 1) * 2 > slots_.size()) grow(slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            slots_[i] = (std::uint64_t{hash} << 32) | (std::uint64_t{line} + 1);
            ++count_;
            return;
        }
        if ((slot >> 32) == hash && sameName(static_cast<std::uint32_t>(slot) - 1)) return;
    }
}

std::optional<std::uint32_t> IniDocument::KeyIndex::find(std::uint32_t hash,
                                                         const auto& sameName) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        const auto line = static_cast<std::uint32_t>(slot) - 1;
        if ((slot >> 32) == hash && sameName(line)) return line;
    }
    return std::nullopt;
}

void IniDocument::KeyIndex::reserve(std::size_t keys) {
    std::size_t size = 16;
    while (size < keys * 2) size *= 2;
    if (size > slots_.size()) grow(size);
}

void IniDocument::KeyIndex::grow(std::size_t size) {
    std::vector<std::uint64_t> old = std::exchange(slots_, {});
    slots_.assign(std::max<std::size_t>(size, 16), 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = (slot >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

IniDocument::IniDocument() : sections_(1) {}

IniDocument IniDocument::parse(std::string_view bytes) {
    return parse(std::string(bytes));
}

IniDocument IniDocument::parse(std::string&& bytes) {
    IniDocument document;
    if (bytes.starts_with(kUtf16ByteOrderMark)) {
        document.encoding_ = Encoding::kUtf16Le;
        bool wellFormed = false;
        bytes = text::fromUtf16Le(std::string_view(bytes).substr(kUtf16ByteOrderMark.size()),
                                  wellFormed);
        // Storing such a file again would not give back the bytes we could not decode.
        document.rewritable_ = wellFormed;
    } else if (bytes.starts_with(kByteOrderMark)) {
        document.encoding_ = Encoding::kUtf8WithMark;
        bytes.erase(0, kByteOrderMark.size());
    }
    if (bytes.size() > kMaxTextBytes) {
        // Far beyond any catalogue: read as empty, and never stored over.
        document.rewritable_ = false;
        return document;
    }
    document.text_ = std::move(bytes);
    const std::string_view text = document.text_;
    bool lineEndSeen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        // CR LF, LF and a lone CR all end a line, as Windows' own readers take them.
        const std::size_t breakAt = lineBreakAt(text, at);
        Line line{static_cast<std::uint32_t>(at), 0, LineEnd::kNone};
        if (breakAt == std::string_view::npos) {
            line.length = static_cast<std::uint32_t>(text.size() - at);
            at = text.size();
        } else {
            const bool crlf =
                text[breakAt] == '\r' && breakAt + 1 < text.size() && text[breakAt + 1] == '\n';
            line.end = crlf ? LineEnd::kCrLf : text[breakAt] == '\r' ? LineEnd::kCr : LineEnd::kLf;
            line.length = static_cast<std::uint32_t>(breakAt - at);
            at = breakAt + (crlf ? 2 : 1);
            if (!lineEndSeen) document.newLineEnd_ = line.end;
            lineEndSeen = true;
        }
        if (isHeader(document.textOf(line))) {
            document.sections_.emplace_back().header = line;
        } else {
            document.sections_.back().body.push_back(line);
        }
    }
    document.indexSections();
    return document;
}

template <class Document, class Visit>
void IniDocument::forEachLine(Document& document, Visit visit) {
    for (std::size_t i = 0; i < document.sections_.size(); ++i) {
        if (i > 0) visit(document.sections_[i].header);
        for (auto& line : document.sections_[i].body) visit(line);
    }
}

std::string_view IniDocument::textOf(const Line& line) const {
    return std::string_view(text_).substr(line.offset, line.length);
}

IniDocument::Line IniDocument::addText(std::string_view text, LineEnd end) {
    if (text_.size() + text.size() > kMaxTextBytes) compactText();
    if (text_.size() + text.size() > kMaxTextBytes) throw std::length_error("catalogue too large");
    const Line line{static_cast<std::uint32_t>(text_.size()),
                    static_cast<std::uint32_t>(text.size()), end};
    text_ += text;
    return line;
}

void IniDocument::replaceText(Line& line, std::string text) {
    unusedBytes_ += line.length;
    const Line replaced = addText(text, line.end);
    line.offset = replaced.offset;
    line.length = replaced.length;
    if (unusedBytes_ >= kMinUnusedToCompact && unusedBytes_ * 2 > text_.size()) compactText();
}

void IniDocument::compactText() {
    std::string compact;
    compact.reserve(text_.size() - unusedBytes_);
    forEachLine(*this, [&](Line& line) {
        const std::string_view text = textOf(line);
        line.offset = static_cast<std::uint32_t>(compact.size());
        compact += text;
    });
    text_ = std::move(compact);
    unusedBytes_ = 0;
}

void IniDocument::indexSections() {
    sectionIndex_.clear();
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        // A later section of the same name is never the one read or written.
        sectionIndex_.try_emplace(foldedName(classify(textOf(sections_[i].header)).name), i);
        sections_[i].indexedLines = 0;
        sections_[i].keyLinesEnd = 0;
        sections_[i].keys.clear();
    }
}

std::optional<std::uint32_t> IniDocument::indexKeys(const Section& section,
                                                    std::optional<std::string_view> wanted) const {
    if (section.indexedLines == 0) section.keys.reserve(section.body.size());
    while (section.indexedLines < section.body.size()) {
        const std::uint32_t i = section.indexedLines++;
        const Classified line = classify(textOf(section.body[i]));
        if (line.kind != LineKind::kKey) continue;
        section.keyLinesEnd = i + 1;
        if (line.name.empty()) continue;
        section.keys.add(foldedHash(line.name), i, [&](std::uint32_t other) {
            return sameFoldedName(classify(textOf(section.body[other])).name, line.name);
        });
        // The index held no line of the name wanted: this one is its first.
        if (wanted && sameFoldedName(line.name, *wanted)) return i;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> IniDocument::findKey(const Section& section,
                                                  std::string_view key) const {
    const std::string_view name = text::trimBlanks(key);
    const auto found = section.keys.find(foldedHash(name), [&](std::uint32_t line) {
        return sameFoldedName(classify(textOf(section.body[line])).name, name);
    });
    if (found) return found;
    return indexKeys(section, name);
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto found = sectionIndex_.find(foldedName(section));
    if (found == sectionIndex_.end()) return std::nullopt;
    const Section& target = sections_[found->second];
    const auto line = findKey(target, key);
    if (!line) return std::nullopt;
    return decodedText(unquoted(classify(textOf(target.body[*line])).value));
}

void IniDocument::values(std::string_view section, int first, int last,
                         const std::function<std::string(int)>& keyOf,
                         const std::function<void(std::optional<std::string>)>& take) const {
    const auto found = sectionIndex_.find(foldedName(section));
    for (int n = first; n <= last; ++n) {
        if (found == sectionIndex_.end()) {
            take(std::nullopt);
            continue;
        }
        const Section& target = sections_[found->second];
        const auto line = findKey(target, keyOf(n));
        if (line) {
            take(decodedText(unquoted(classify(textOf(target.body[*line])).value)));
        } else {
            take(std::nullopt);
        }
    }
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const auto found = sectionIndex_.find(foldedName(section));
    if (found != sectionIndex_.end()) {
        const Section& target = sections_[found->second];
        if (const auto existing = findKey(target, key)) {
            const std::string_view text = textOf(target.body[*existing]);
            if (holdsAlready(text.substr(classify(text).equalsAt + 1), value)) return false;
        }
    }
    const std::optional<Encoding> needed = encodingFor({section, key, value});
    if (!needed) return false;
    takeEncoding(*needed);
    storeValue(encoded(section), encoded(key), encoded(value));
    return true;
}

bool IniDocument::holdsAlready(std::string_view stored, std::string_view value) const {
    // A value written in UTF-8 into a file in the ANSI code page reads the same, but is
    // written again in the file's own encoding.
    if (!isAscii(stored) && text::isValidUtf8(stored) && encoding() == Encoding::kAnsi) {
        return false;
    }
    if (stored == value) return true;
    // Blanks around it and quotes are no part of a value: the line stays as the file
    // has it when what it reads back is what is written now.
    return decodedText(unquoted(text::trimBlanks(stored))) ==
           decodedText(unquoted(text::trimBlanks(value)));
}

void IniDocument::storeValue(std::string_view section, std::string_view key,
                             std::string_view value) {
    const auto found = sectionIndex_.find(foldedName(section));
    if (found == sectionIndex_.end()) {
        appendSection(section, key, value);
        return;
    }
    Section& target = sections_[found->second];
    if (const auto existing = findKey(target, key)) {
        Line& line = target.body[*existing];
        const std::string_view text = textOf(line);
        // The key keeps the spelling the file gave it.
        const std::size_t prefix = classify(text).equalsAt + 1;
        std::string replaced(text.substr(0, prefix));
        replaced += value;
        replaceText(line, std::move(replaced));
        return;
    }
    std::string text(text::trimBlanks(key));
    text += '=';
    text += value;
    indexKeys(target);
    const std::uint32_t at = target.keyLinesEnd;
    // The last line of a file may lack its line break; it needs one now that
    // another line follows it.
    Line& previous = at == 0 ? target.header : target.body[at - 1];
    if (previous.end == LineEnd::kNone) previous.end = newLineEnd_;
    LineEnd end = newLineEnd_;
    // A lone CR just before an empty LF line would read back as one CR LF,
    // and the empty line would be gone.
    if (end == LineEnd::kCr && at < target.body.size() && target.body[at].length == 0 &&
        target.body[at].end == LineEnd::kLf) {
        end = LineEnd::kCrLf;
    }
    // Only lines after the last key move, and none of them is indexed.
    target.body.insert(target.body.begin() + at, addText(text, end));
    target.indexedLines = static_cast<std::uint32_t>(target.body.size());
    target.keyLinesEnd = at + 1;
    const std::string_view name = text::trimBlanks(key);
    target.keys.add(foldedHash(name), at, [](std::uint32_t) { return false; });
}

bool IniDocument::removeSection(std::string_view section) {
    const auto found = sectionIndex_.find(foldedName(section));
    if (found == sectionIndex_.end()) return false;
    const std::size_t at = found->second;
    Section& removed = sections_[at];
    std::vector<Line>& before = sections_[at - 1].body;
    unusedBytes_ += removed.header.length;
    // The user's notes stay, as Windows keeps them: only the comment lines of
    // the section survive it, after the lines before it.
    for (const Line& line : removed.body) {
        if (isComment(textOf(line))) {
            before.push_back(line);
        } else {
            unusedBytes_ += line.length;
        }
    }
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
    // A later section of the same name, if any, now becomes the one that counts.
    indexSections();
    if (unusedBytes_ >= kMinUnusedToCompact && unusedBytes_ * 2 > text_.size()) compactText();
    return true;
}

bool IniDocument::canHold(std::initializer_list<std::string_view> texts) const {
    return encodingFor(texts).has_value();
}

IniDocument::Encoding IniDocument::encoding() const {
    if (encoding_) return *encoding_;
    bool ascii = true;
    bool utf8 = true;
    forEachLine(*this, [&](const Line& line) {
        const std::string_view text = textOf(line);
        if (!utf8 || isAscii(text)) return;
        ascii = false;
        utf8 = text::isValidUtf8(text);
    });
    encoding_ = ascii ? Encoding::kAscii : utf8 ? Encoding::kUtf8 : Encoding::kAnsi;
    return *encoding_;
}

std::optional<IniDocument::Encoding> IniDocument::encodingFor(
    std::initializer_list<std::string_view> texts) const {
    bool allAscii = true;
    bool allText = true;
    bool allAnsi = true;
    for (const std::string_view text : texts) {
        if (isAscii(text)) continue;
        allAscii = false;
        if (!text::isValidUtf8(text)) {
            allText = false;
        } else if (!fitsAnsi(text)) {
            allAnsi = false;
        }
    }
    if (allAscii) return encoding();
    switch (encoding()) {
        case Encoding::kUtf8:
        case Encoding::kUtf8WithMark:
        case Encoding::kUtf16Le:
            if (!allText) return std::nullopt;
            return encoding();
        case Encoding::kAnsi:
            // Bytes that are no text go in as they are: only this encoding holds them.
            if (allAnsi) return Encoding::kAnsi;
            if (!allText) return std::nullopt;
            // Windows' own profile functions read UTF-16 with its mark, and so does
            // every editor: the one encoding a catalogue from Windows can grow into.
            return Encoding::kUtf16Le;
        case Encoding::kAscii:
            if (!allText) return allAnsi ? std::optional(Encoding::kAnsi) : std::nullopt;
#ifdef _WIN32
            // What Windows' "A" functions, and so its older programs, read back.
            return allAnsi ? Encoding::kAnsi : Encoding::kUtf16Le;
#else
            // What this system's editors and programs read.
            return Encoding::kUtf8;
#endif
    }
    return std::nullopt;
}

void IniDocument::takeEncoding(Encoding encoding) {
    if (encoding == this->encoding()) return;
    if (encoding == Encoding::kUtf16Le) {
        convertToUnicode();
    } else {
        encoding_ = encoding;
    }
}

std::string IniDocument::encoded(std::string_view text) const {
    if (encoding() == Encoding::kAnsi && !isAscii(text)) {
        if (std::optional<std::string> bytes = text::utf8ToAnsi(text)) return std::move(*bytes);
    }
    return std::string(text);
}

void IniDocument::convertToUnicode() {
    std::string converted;
    converted.reserve(text_.size() - unusedBytes_);
    forEachLine(*this, [&](Line& line) {
        const std::string text = decodedText(textOf(line));
        if (converted.size() + text.size() > kMaxTextBytes) {
            throw std::length_error("catalogue too large");
        }
        line.offset = static_cast<std::uint32_t>(converted.size());
        line.length = static_cast<std::uint32_t>(text.size());
        converted += text;
    });
    text_ = std::move(converted);
    unusedBytes_ = 0;
    encoding_ = Encoding::kUtf16Le;
    // Names were folded from their bytes; they are looked up again from their text.
    indexSections();
}

std::string IniDocument::serialize() const {
    const bool withMark = encoding_ == Encoding::kUtf8WithMark;
    std::size_t size = withMark ? kByteOrderMark.size() : 0;
    for (const Section& section : sections_) size += (section.body.size() + 1) * 2;
    size += text_.size() - unusedBytes_;
    std::string bytes;
    bytes.reserve(size);
    if (withMark) bytes += kByteOrderMark;
    forEachLine(*this, [&](const Line& line) {
        bytes += textOf(line);
        bytes += endBytes(line.end);
    });
    if (encoding_ == Encoding::kUtf16Le) {
        return std::string(kUtf16ByteOrderMark) + text::toUtf16Le(bytes);
    }
    return bytes;
}

void IniDocument::appendSection(std::string_view section, std::string_view key,
                                std::string_view value) {
    // The last line of the file, wherever it is, needs its line break now.
    for (std::size_t i = sections_.size(); i-- > 0;) {
        Section& last = sections_[i];
        Line* line = !last.body.empty() ? &last.body.back() : i > 0 ? &last.header : nullptr;
        if (!line) continue;
        if (line->end == LineEnd::kNone) line->end = newLineEnd_;
        break;
    }
    std::string header = "[";
    header += text::trimBlanks(section);
    header += ']';
    std::string line(text::trimBlanks(key));
    line += '=';
    line += value;
    Section added;
    added.header = addText(header, newLineEnd_);
    added.body.push_back(addText(line, newLineEnd_));
    added.indexedLines = 1;
    added.keyLinesEnd = 1;
    added.keys.add(foldedHash(text::trimBlanks(key)), 0, [](std::uint32_t) { return false; });
    sections_.push_back(std::move(added));
    sectionIndex_.emplace(foldedName(section), sections_.size() - 1);
}

std::string_view IniDocument::endBytes(LineEnd end) {
    switch (end) {
        case LineEnd::kLf:
            return "\n";
        case LineEnd::kCrLf:
            return "\r\n";
        case LineEnd::kCr:
            return "\r";
        case LineEnd::kNone:
            break;
    }
    return {};
}

bool IniDocument::isStorableSection(std::string_view section) {
    const std::string_view name = text::trimBlanks(section);
    return !name.empty() && !holdsLineBreakOrNul(name) && name.find(']') == std::string_view::npos;
}

bool IniDocument::isStorable(std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string_view name = text::trimBlanks(key);
    return isStorableSection(section) && !name.empty() && !holdsLineBreakOrNul(name) &&
           name.find('=') == std::string_view::npos && name.front() != ';' && name.front() != '[' &&
           !holdsLineBreakOrNul(value);
}

}  // namespace tovrin::ini
