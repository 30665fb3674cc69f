#include "catalogue/ini_document.h"

#include <cstring>

#include "catalogue/text_encoding.h"

namespace tovrin::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument document;
    if (bytes.starts_with(kByteOrderMark)) {
        document.byteOrderMark_ = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    bool lineEndSeen = false;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view text = bytes.substr(0, newline);
        LineEnd end = LineEnd::kNone;
        if (newline != std::string_view::npos) {
            end = LineEnd::kLf;
            if (text.ends_with('\r')) {
                end = LineEnd::kCrLf;
                text.remove_suffix(1);
            }
            if (!lineEndSeen) document.newLineEnd_ = end;
            lineEndSeen = true;
            bytes.remove_prefix(newline + 1);
        } else {
            if (text.ends_with('\r')) {
                end = LineEnd::kCr;
                text.remove_suffix(1);
            }
            bytes = {};
        }
        document.lines_.push_back({std::string(text), end});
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
    auto it = found->second.header;
    do {
        it = lines_.erase(it);
    } while (it != lines_.end() && classify(it->text).kind != LineKind::kHeader);
    // A later section of the same name, if any, now becomes the one that counts.
    rebuildIndex();
    return true;
}

std::string IniDocument::serialize() const {
    std::size_t size = byteOrderMark_ ? kByteOrderMark.size() : 0;
    for (const Line& line : lines_) size += line.text.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    if (byteOrderMark_) bytes += kByteOrderMark;
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += endBytes(line.end);
    }
    return bytes;
}

IniDocument::LineIt IniDocument::insertAfter(LineIt position, std::string text) {
    // The last line of a file may lack its line break; it needs one now that
    // another line follows it.
    if (position->end == LineEnd::kNone) position->end = newLineEnd_;
    return lines_.insert(std::next(position), Line{std::move(text), newLineEnd_});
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
