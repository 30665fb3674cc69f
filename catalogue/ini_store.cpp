#include "catalogue/ini_store.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <utility>

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"

namespace tovrin::ini {
namespace {

// A file changed in place within the same clock tick as our read keeps its
// size and times. Until the clock has moved on past its modification time, a
// parsed file is therefore checked again. Kernels stamp files with a clock
// that advances in ticks of at most 10 ms; file systems that keep whole
// seconds (FAT, some network shares) show it by a zero fraction.
constexpr std::int64_t kFineTickNs = 20'000'000;
constexpr std::int64_t kCoarseTickNs = 2'100'000'000;

// The program uses one catalogue; this only bounds what a long session that
// touched many files keeps around.
constexpr std::size_t kMaxCachedFiles = 8;

}  // namespace

IniStore& IniStore::instance() {
    static IniStore store;
    return store;
}

IniStore::Entry& IniStore::entryForRead(const std::string& file) {
    const auto known = entries_.find(file);
    const bool checked = snapshotDepth_ > 0 && known != entries_.end() && known->second.loaded &&
                         known->second.checkedInSnapshot == snapshot_;
    Entry& entry = checked ? known->second : current(file);
    if (snapshotDepth_ > 0) entry.checkedInSnapshot = snapshot_;
    return entry;
}

std::string IniStore::read(std::string_view section, std::string_view key, const std::string& file,
                           const std::string& defaultValue) {
    const std::lock_guard guard(mutex_);
    std::optional<std::string> found = entryForRead(file).document.value(section, key);
    return found ? std::move(*found) : defaultValue;
}

void IniStore::readEach(std::string_view section, int count,
                        const std::function<std::string(int)>& keyOf, const std::string& file,
                        const std::string& defaultValue,
                        const std::function<void(std::string)>& take) {
    // Small enough that the values waiting cost little memory, large enough that the
    // lock and the file's check are paid rarely.
    constexpr int kSlice = 256;
    std::vector<std::string> slice;
    slice.reserve(kSlice);
    for (int first = 1; first <= count; first += kSlice) {
        const int last = std::min(count, first + kSlice - 1);
        {
            const std::lock_guard guard(mutex_);
            entryForRead(file).document.values(
                section, first, last, keyOf, [&](std::optional<std::string> value) {
                    slice.push_back(value ? std::move(*value) : defaultValue);
                });
        }
        for (std::string& value : slice) take(std::move(value));
        slice.clear();
    }
}

bool IniStore::write(std::string_view section, std::string_view key, std::string_view value,
                     const std::string& file) {
    if (!IniDocument::isStorable(section, key, value)) return false;
    return change(file, {false, std::string(section), std::string(key), std::string(value)});
}

bool IniStore::removeSection(std::string_view section, const std::string& file) {
    if (!IniDocument::isStorableSection(section)) return false;
    return change(file, {true, std::string(section), {}, {}});
}

void IniStore::beginSnapshot() {
    const std::lock_guard guard(mutex_);
    if (snapshotDepth_++ == 0) ++snapshot_;
}

void IniStore::endSnapshot() {
    const std::lock_guard guard(mutex_);
    if (snapshotDepth_ > 0) --snapshotDepth_;
}

void IniStore::beginBurst() {
    const std::lock_guard guard(mutex_);
    ++burstDepth_;
    std::map<std::string, std::size_t> marks;
    for (const auto& [file, entry] : entries_)
        if (!entry.pending.empty()) marks.emplace(file, entry.pending.size());
    burstMarks_.push_back(std::move(marks));
}

bool IniStore::endBurst() {
    const std::lock_guard guard(mutex_);
    if (burstDepth_ == 0) return true;
    burstMarks_.pop_back();
    if (--burstDepth_ > 0) return true;
    bool allStored = true;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.pending.empty()) {
            ++it;
            continue;
        }
        if (store(it->first, nullptr)) {
            ++it;
        } else {
            allStored = false;
            // What is in memory was never stored; the next read goes back to the disk.
            it = entries_.erase(it);
        }
    }
    return allStored;
}

void IniStore::discardBurst() {
    const std::lock_guard guard(mutex_);
    if (burstDepth_ == 0) return;
    --burstDepth_;
    const std::map<std::string, std::size_t> marks = std::move(burstMarks_.back());
    burstMarks_.pop_back();
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        const auto mark = marks.find(it->first);
        const std::size_t kept = mark == marks.end() ? 0 : mark->second;
        if (entry.pending.size() <= kept) {
            ++it;
            continue;
        }
        entry.pending.resize(kept);
        if (entry.pending.empty()) {
            // Nothing of ours is left to apply: the next read takes the file from the disk.
            it = entries_.erase(it);
            continue;
        }
        // An enclosing burst's writes stay, over the file as it is now.
        reload(entry, it->first);
        ++it;
    }
}

bool IniStore::change(const std::string& file, Operation operation) {
    const std::lock_guard guard(mutex_);
    if (burstDepth_ > 0) {
        // No stat() per write: reads still look at the disk, and the store at
        // the end applies these writes again over whatever is there by then.
        const auto known = entries_.find(file);
        Entry& entry =
            known != entries_.end() && known->second.loaded ? known->second : current(file);
        if (!holds(entry.document, operation)) return false;
        entry.differsFromDisk |= apply(entry.document, operation);
        entry.pending.push_back(std::move(operation));
        return true;
    }
    if (store(file, &operation)) return true;
    entries_.erase(file);
    return false;
}

// Under the folder lock: brings the file's entry up to what is on disk now
// (applying the burst's writes again if another program changed the file), adds
// the operation, and replaces the file if anything differs.
bool IniStore::store(const std::string& file, const Operation* operation) {
    const auto target = platform::fileio::resolveForWriting(platform::pathFromUtf8(file));
    std::optional<platform::fileio::FolderLock> lock;
    if (target) lock.emplace(platform::fileio::folderOf(*target));
    Entry& entry = current(file);
    // Writing over a file we could not read would lose everything in it.
    if (!entry.readable) return false;
    if (operation) {
        if (!holds(entry.document, *operation)) return false;
        entry.differsFromDisk |= apply(entry.document, *operation);
    }
    // The file may have become UTF-16 under the burst's writes since they were
    // accepted: a value that is no text could not be written into it.
    if (!std::ranges::all_of(entry.pending, [&entry](const Operation& pending) {
            return holds(entry.document, pending);
        })) {
        return false;
    }
    if (!entry.differsFromDisk) {
        entry.pending.clear();
        return true;
    }
    // Nor over one we could only partly decode.
    if (!entry.document.rewritable()) return false;
    if (!lock || !lock->ok()) return false;
    const std::int64_t startNs = clockNs();
    const platform::fileio::WriteResult written =
        platform::fileio::replaceFile(*target, entry.document.serialize());
    if (!written.ok()) return false;
    entry.identity = identityOf(platform::pathFromUtf8(file));
    entry.loadedAtNs = startNs;
    // Someone who ignores the lock may have replaced the file in between.
    entry.loaded = entry.identity.exists && entry.identity.inode == written.inode;
    entry.pending.clear();
    entry.differsFromDisk = false;
    return true;
}

IniStore::Entry& IniStore::current(const std::string& file) {
    auto [it, inserted] = entries_.try_emplace(file);
    if (inserted) forgetIdleEntries(file);
    Entry& entry = it->second;
    if (!entry.loaded || identityOf(platform::pathFromUtf8(file)) != entry.identity ||
        mayBeStale(entry)) {
        reload(entry, file);
    }
    return entry;
}

bool IniStore::mayBeStale(const Entry& entry) const {
    // Inside a burst the file is only compared at its identity: a reload
    // applies every write of the burst again, so doing it at each read of a
    // burst begun just after a store would cost quadratic time. The store at
    // the end checks the file fully.
    if (!entry.identity.exists || (burstDepth_ > 0 && !entry.pending.empty())) return false;
    const std::int64_t tick =
        entry.identity.modifiedNs % 1'000'000'000 == 0 ? kCoarseTickNs : kFineTickNs;
    return entry.identity.modifiedNs > entry.loadedAtNs - tick;
}

void IniStore::reload(Entry& entry, const std::string& file) {
    const std::int64_t startNs = clockNs();
    FileContents contents = readWholeFile(platform::pathFromUtf8(file));
    entry.loaded = true;
    entry.readable = contents.status != ReadStatus::kUnreadable;
    entry.identity = contents.identity;
    entry.loadedAtNs = startNs;
    entry.document = IniDocument::parse(std::move(contents.bytes));
    entry.differsFromDisk = false;
    for (const Operation& operation : entry.pending) {
        entry.differsFromDisk |= apply(entry.document, operation);
    }
}

void IniStore::forgetIdleEntries(const std::string& keep) {
    if (entries_.size() <= kMaxCachedFiles) return;
    std::erase_if(entries_, [&keep](const auto& item) {
        return item.first != keep && item.second.pending.empty();
    });
}

bool IniStore::holds(const IniDocument& document, const Operation& operation) {
    return document.canHold({operation.section, operation.key, operation.value});
}

bool IniStore::apply(IniDocument& document, const Operation& operation) {
    return operation.removesSection
               ? document.removeSection(operation.section)
               : document.setValue(operation.section, operation.key, operation.value);
}

}  // namespace tovrin::ini
