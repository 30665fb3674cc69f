#include "catalogue/ini_document.h"

#include <cstring>

#include "catalogue/text_encoding.h"

namespace tovrin::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Notepad's "Unicode": UTF-16, little-endian, with its mark.
constexpr std::string_view kUtf16ByteOrderMark = "\xFF\xFE";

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

std::string foldedName(std::string_view name) {
    std::string folded = text::toUtf8(text::trimBlanks(name));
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

bool isComment(std::string_view text) {
    return text::trimBlanks(text).starts_with(';');
}

bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument document;
    std::string decoded;
    if (bytes.starts_with(kUtf16ByteOrderMark)) {
        document.encoding_ = Encoding::kUtf16Le;
        bool wellFormed = false;
        decoded = text::fromUtf16Le(bytes.substr(kUtf16ByteOrderMark.size()), wellFormed);
        // Storing such a file again would not give back the bytes we could not decode.
        document.rewritable_ = wellFormed;
        bytes = decoded;
    } else if (bytes.starts_with(kByteOrderMark)) {
        document.encoding_ = Encoding::kUtf8WithMark;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    bool lineEndSeen = false;
    while (!bytes.empty()) {
        // CR LF, LF and a lone CR all end a line, as Windows' own readers take them.
        const std::size_t breakAt = bytes.find_first_of("\r\n");
        const std::string_view text = bytes.substr(0, breakAt);
        LineEnd end = LineEnd::kNone;
        std::size_t consumed = bytes.size();
        if (breakAt != std::string_view::npos) {
            const bool crlf = bytes[breakAt] == '\r' && bytes.substr(breakAt + 1).starts_with('\n');
            end = crlf ? LineEnd::kCrLf : bytes[breakAt] == '\r' ? LineEnd::kCr : LineEnd::kLf;
            consumed = breakAt + (crlf ? 2 : 1);
            if (!lineEndSeen) document.newLineEnd_ = end;
            lineEndSeen = true;
        }
        document.lines_.push_back({std::string(text), end});
        bytes.remove_prefix(consumed);
    }
    document.rebuildIndex();
    return document;
}

void IniDocument::rebuildIndex() {
    sections_.clear();
    Section* current = nullptr;
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        const Classified line = classify(it->text);
        if (line.kind == LineKind::kHeader) {
            // A later section of the same name is never the one read or written.
            auto [entry, inserted] = sections_.try_emplace(foldedName(line.name));
            current = inserted ? &entry->second : nullptr;
            if (current) current->header = current->lastKeyLine = it;
        } else if (line.kind == LineKind::kKey && current) {
            current->lastKeyLine = it;
            if (!line.name.empty()) current->keys.try_emplace(foldedName(line.name), it);
        }
    }
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto found = sections_.find(foldedName(section));
    if (found == sections_.end()) return std::nullopt;
    const auto line = found->second.keys.find(foldedName(key));
    if (line == found->second.keys.end()) return std::nullopt;
    return text::toUtf8(unquoted(classify(line->second->text).value));
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const auto found = sections_.find(foldedName(section));
    if (found == sections_.end()) {
        appendSection(section, key, value);
        return true;
    }
    Section& target = found->second;
    std::string foldedKey = foldedName(key);
    const auto existing = target.keys.find(foldedKey);
    if (existing != target.keys.end()) {
        std::string& text = existing->second->text;
        // The key keeps the spelling the file gave it.
        std::string replaced = text.substr(0, classify(text).equalsAt + 1);
        replaced += value;
        if (replaced == text) return false;
        text = std::move(replaced);
        return true;
    }
    std::string line(text::trimBlanks(key));
    line += '=';
    line += value;
    target.lastKeyLine = insertAfter(target.lastKeyLine, std::move(line));
    target.keys.emplace(std::move(foldedKey), target.lastKeyLine);
    return true;
}

bool IniDocument::removeSection(std::string_view section) {
    const auto found = sections_.find(foldedName(section));
    if (found == sections_.end()) return false;
    auto it = lines_.erase(found->second.header);
    // The user's notes stay, as Windows keeps them: only the comment lines of
    // the section survive it.
    while (it != lines_.end() && classify(it->text).kind != LineKind::kHeader) {
        it = isComment(it->text) ? std::next(it) : lines_.erase(it);
    }
    // A later section of the same name, if any, now becomes the one that counts.
    rebuildIndex();
    return true;
}

bool IniDocument::canHold(std::string_view text) const {
    return encoding_ != Encoding::kUtf16Le || text::isValidUtf8(text);
}

std::string IniDocument::serialize() const {
    const bool withMark = encoding_ == Encoding::kUtf8WithMark;
    std::size_t size = withMark ? kByteOrderMark.size() : 0;
    for (const Line& line : lines_) size += line.text.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    if (withMark) bytes += kByteOrderMark;
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += endBytes(line.end);
    }
    if (encoding_ == Encoding::kUtf16Le) {
        return std::string(kUtf16ByteOrderMark) + text::toUtf16Le(bytes);
    }
    return bytes;
}

IniDocument::LineIt IniDocument::insertAfter(LineIt position, std::string text) {
    // The last line of a file may lack its line break; it needs one now that
    // another line follows it.
    if (position->end == LineEnd::kNone) position->end = newLineEnd_;
    const LineIt next = std::next(position);
    LineEnd end = newLineEnd_;
    // A lone CR just before an empty LF line would read back as one CR LF,
    // and the empty line would be gone.
    if (end == LineEnd::kCr && next != lines_.end() && next->text.empty() &&
        next->end == LineEnd::kLf) {
        end = LineEnd::kCrLf;
    }
    return lines_.insert(next, Line{std::move(text), end});
}

void IniDocument::appendSection(std::string_view section, std::string_view key,
                                std::string_view value) {
    if (!lines_.empty() && lines_.back().end == LineEnd::kNone) lines_.back().end = newLineEnd_;
    std::string header = "[";
    header += text::trimBlanks(section);
    header += ']';
    const LineIt headerLine = lines_.insert(lines_.end(), Line{std::move(header), newLineEnd_});
    std::string line(text::trimBlanks(key));
    line += '=';
    line += value;
    const LineIt keyLine = lines_.insert(lines_.end(), Line{std::move(line), newLineEnd_});
    Section& added = sections_[foldedName(section)];
    added.header = headerLine;
    added.lastKeyLine = keyLine;
    added.keys.emplace(foldedName(key), keyLine);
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
