/*
 * Forwards the free ReadIni, WriteIni and RemoveIniSection functions and the two scope classes to
 * the process-wide IniStore. IniWriteBurst pairs the beginBurst of its constructor with exactly
 * one endBurst or discardBurst; committed_ makes a later commit, discard or destructor call do
 * nothing more. IniReadSnapshot pairs beginSnapshot and endSnapshot by scope.
 */
#include "catalogue/module1.h"

#include "catalogue/ini_store.h"

namespace tovrin {

std::string ReadIni(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& defaultValue) {
    return ini::IniStore::instance().read(section, key, file, defaultValue);
}

bool WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file) {
    return ini::IniStore::instance().write(section, key, value, file);
}

bool RemoveIniSection(const std::string& section, const std::string& file) {
    return ini::IniStore::instance().removeSection(section, file);
}

IniWriteBurst::IniWriteBurst() {
    ini::IniStore::instance().beginBurst();
}

IniWriteBurst::~IniWriteBurst() {
    // Once commit() or discard() has run, the burst is already closed in the store and must not be
    // ended twice.
    if (committed_) return;
    try {
        commit();
    } catch (...) {
        // A destructor must not throw; the writes were never reported as stored.
    }
}

bool IniWriteBurst::commit() {
    if (!committed_) {
        // committed_ is set before endBurst, so a throw from endBurst still counts as the burst
        // ended, and the destructor does not end it again.
        committed_ = true;
        stored_ = ini::IniStore::instance().endBurst();
    }
    return stored_;
}

void IniWriteBurst::discard() {
    // After a commit the writes are stored and the burst is closed, so there is nothing left to
    // forget.
    if (committed_) return;
    committed_ = true;
    stored_ = false;
    ini::IniStore::instance().discardBurst();
}

IniReadSnapshot::IniReadSnapshot() {
    ini::IniStore::instance().beginSnapshot();
}

IniReadSnapshot::~IniReadSnapshot() {
    ini::IniStore::instance().endSnapshot();
}

}  // namespace tovrin
