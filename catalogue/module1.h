#pragma once

#include <string>

namespace tovrin {

// The catalogue file's values, one at a time, with the semantics of Windows'
// profile-string functions in the points the program relies on. Values are read
// whole and as UTF-8 (bytes that are not UTF-8 are read as Windows-1252). A
// catalogue saved as UTF-16 with its byte-order mark (Notepad's "Unicode") is
// read, and written back, as UTF-16. Lines end at CR LF, LF or a lone CR.

// The value, or defaultValue when the file, the section or the key is missing.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& defaultValue);

// False when nothing was stored (missing folder, unreadable file, full disk, a
// line break in the value...); the file then stays as it was.
bool WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file);

// Removes the first section of that name: its header and every line up to the
// next header but its ';' comment lines, which Windows keeps too (a player's
// notes survive a new detection). True when the section is gone from the file.
bool RemoveIniSection(const std::string& section, const std::string& file);

// Gathers the writes one user action makes in a burst (detection writes 3 keys
// per image found) and stores each changed file once; every ReadIni meanwhile
// already sees them. commit() stores now and says whether it worked; the
// destructor commits if commit() was not called. Bursts may nest: only the end
// of the outermost one stores. A burst covers every file. discard() instead
// forgets every write made since this burst began, so that an action refused
// part-way leaves the files exactly as they were.
class IniWriteBurst {
public:
    IniWriteBurst();
    ~IniWriteBurst();
    bool commit();
    void discard();

    IniWriteBurst(const IniWriteBurst&) = delete;
    IniWriteBurst& operator=(const IniWriteBurst&) = delete;
    IniWriteBurst(IniWriteBurst&&) = delete;
    IniWriteBurst& operator=(IniWriteBurst&&) = delete;

private:
    bool committed_ = false;
    bool stored_ = true;
};

// Many reads in a row, none of them waiting on the user: within its scope each
// file is looked at on the disk once, at its first read, and later reads take
// the file as it was then. The game list reads one name per game, and checking
// the file at each would be most of the cost of a large catalogue.
class IniReadSnapshot {
public:
    IniReadSnapshot();
    ~IniReadSnapshot();

    IniReadSnapshot(const IniReadSnapshot&) = delete;
    IniReadSnapshot& operator=(const IniReadSnapshot&) = delete;
    IniReadSnapshot(IniReadSnapshot&&) = delete;
    IniReadSnapshot& operator=(IniReadSnapshot&&) = delete;
};

}  // namespace tovrin
