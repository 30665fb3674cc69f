#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ini_document.h"
#include "catalogue/ini_file.h"

namespace tovrin::ini {

// Keeps each INI file it has seen parsed in memory and re-uses that while the
// file's identity stays the same, so a read costs one stat() and a lookup.
// Writes go to the disk at once, or at the end of the outermost burst.
class IniStore {
public:
    static IniStore& instance();

    std::string read(std::string_view section, std::string_view key, const std::string& file,
                     const std::string& defaultValue);
    // read() of the keys keyOf(1) to keyOf(count) of one section, each value to `take`
    // in turn. The values are handed over a slice at a time, outside the store's lock.
    void readEach(std::string_view section, int count, const std::function<std::string(int)>& keyOf,
                  const std::string& file, const std::string& defaultValue,
                  const std::function<void(std::string)>& take);
    bool write(std::string_view section, std::string_view key, std::string_view value,
               const std::string& file);
    bool removeSection(std::string_view section, const std::string& file);

    // Within a snapshot a file is checked on the disk at its first read only.
    void beginSnapshot();
    void endSnapshot();

    void beginBurst();
    // Stores every file the bursts changed once the outermost burst ends.
    bool endBurst();
    // Ends the innermost burst and forgets its writes: the files, and what reads see,
    // are as they were before it began.
    void discardBurst();

private:
    struct Operation {
        bool removesSection = false;
        std::string section;
        std::string key;
        std::string value;
    };
    struct Entry {
        bool loaded = false;
        bool readable = true;
        FileIdentity identity;
        std::int64_t loadedAtNs = 0;
        IniDocument document;
        // Writes of the current burst not yet on disk, kept so they can be
        // applied again over whatever another program stored meanwhile.
        std::vector<Operation> pending;
        bool differsFromDisk = false;
        // The snapshot in which the file was last checked on the disk.
        std::uint64_t checkedInSnapshot = 0;
    };

    bool change(const std::string& file, Operation operation);
    Entry& current(const std::string& file);
    // The file's entry for a read: checked on the disk unless a snapshot already did.
    Entry& entryForRead(const std::string& file);
    void reload(Entry& entry, const std::string& file);
    bool mayBeStale(const Entry& entry) const;
    bool store(const std::string& file, const Operation* operation);
    void forgetIdleEntries(const std::string& keep);
    static bool holds(const IniDocument& document, const Operation& operation);
    static bool apply(IniDocument& document, const Operation& operation);

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    int burstDepth_ = 0;
    // For each open burst, how many writes each file had pending when it began.
    std::vector<std::map<std::string, std::size_t>> burstMarks_;
    int snapshotDepth_ = 0;
    std::uint64_t snapshot_ = 0;
};

}  // namespace tovrin::ini
