/*
 * Keeps registry keys in memory as a tree of RegKey nodes and applies parsed .reg operations to
 * it. Every lookup goes through findByName, which compares case-folded names, so "Software" and
 * "SOFTWARE" reach the same node while the stored spelling stays as first created. The path
 * helpers walk the parts one subkey at a time from a hive root. applyOperations finds each
 * operation's hive by full name in a HiveSet, then creates, removes or edits keys and values in
 * the order given.
 */
#include "platform/registry/reg_tree.h"

#include <algorithm>

#include "platform/text/text_encoding.h"

namespace tovrin::platform {

namespace {

// A linear search that returns the first item whose folded name equals the folded target; the
// target is folded once, and each candidate on every comparison.
template <typename Range, typename NameOf>
auto findByName(Range& range, std::string_view name, NameOf nameOf) {
    const std::string folded = text::foldCase(name);
    return std::find_if(range.begin(), range.end(),
                        [&](const auto& item) { return text::foldCase(nameOf(item)) == folded; });
}

const std::string& keyName(const RegKey& key) {
    return key.name;
}
const std::string& valueName(const std::pair<std::string, RegValue>& value) {
    return value.first;
}

}  // namespace

const RegKey* RegKey::findSubkey(std::string_view subkeyName) const {
    const auto it = findByName(subkeys, subkeyName, keyName);
    return it == subkeys.end() ? nullptr : &*it;
}

RegKey* RegKey::findSubkey(std::string_view subkeyName) {
    const auto it = findByName(subkeys, subkeyName, keyName);
    return it == subkeys.end() ? nullptr : &*it;
}

RegKey& RegKey::ensureSubkey(const std::string& subkeyName) {
    const auto it = findByName(subkeys, subkeyName, keyName);
    if (it != subkeys.end()) {
        return *it;
    }
    // A new subkey goes before the first one whose folded name sorts higher, so a sorted list
    // stays sorted: adding "beta" to {"Alpha","Gamma"} gives {"Alpha","beta","Gamma"}.
    const std::string folded = text::foldCase(subkeyName);
    const auto place = std::find_if(subkeys.begin(), subkeys.end(), [&](const RegKey& key) {
        return text::foldCase(key.name) > folded;
    });
    // Inserting into the vector may move every sibling, so pointers and references to subkeys
    // taken earlier may no longer be valid.
    return *subkeys.insert(place, RegKey{subkeyName, {}, {}});
}

void RegKey::removeSubkey(std::string_view subkeyName) {
    const auto it = findByName(subkeys, subkeyName, keyName);
    if (it != subkeys.end()) {
        subkeys.erase(it);
    }
}

const RegValue* RegKey::findValue(std::string_view name) const {
    const auto it = findByName(values, name, valueName);
    return it == values.end() ? nullptr : &it->second;
}

void RegKey::setValue(const std::string& name, RegValue value) {
    const auto it = findByName(values, name, valueName);
    if (it != values.end()) {
        it->second = std::move(value);
    } else {
        // New names are appended, so values keep the order they were first set in; replacing a
        // value keeps its place and its first spelling.
        values.emplace_back(name, std::move(value));
    }
}

void RegKey::removeValue(std::string_view name) {
    const auto it = findByName(values, name, valueName);
    if (it != values.end()) {
        values.erase(it);
    }
}

// Empty parts return the hive itself, and the first missing part ends the walk with nullptr.
const RegKey* findKey(const RegKey& hive, const std::vector<std::string>& parts) {
    const RegKey* key = &hive;
    for (const auto& part : parts) {
        key = key->findSubkey(part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

RegKey* findKey(RegKey& hive, const std::vector<std::string>& parts) {
    RegKey* key = &hive;
    for (const auto& part : parts) {
        key = key->findSubkey(part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

RegKey& ensureKey(RegKey& hive, const std::vector<std::string>& parts) {
    RegKey* key = &hive;
    for (const auto& part : parts) {
        key = &key->ensureSubkey(part);
    }
    return *key;
}

// Empty parts leave the hive in place, and a missing parent makes this do nothing.
void removeKey(RegKey& hive, const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return;
    }
    const std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
    if (RegKey* parent = findKey(hive, parentParts)) {
        parent->removeSubkey(parts.back());
    }
}

void applyOperations(HiveSet& hives, const std::vector<RegOperation>& operations) {
    for (const auto& op : operations) {
        // at throws std::out_of_range if the operation names a hive absent from the set, so every
        // hive the operations name must be loaded first.
        RegKey& hive = hives.at(op.key.hive);
        switch (op.kind) {
            case RegOperation::Kind::CreateKey:
                ensureKey(hive, op.key.parts);
                break;
            case RegOperation::Kind::DeleteKey:
                removeKey(hive, op.key.parts);
                break;
            case RegOperation::Kind::SetValue:
                // SetValue creates any missing key along its path, while DeleteValue on a missing
                // key does nothing.
                ensureKey(hive, op.key.parts).setValue(op.valueName, op.value);
                break;
            case RegOperation::Kind::DeleteValue:
                if (RegKey* key = findKey(hive, op.key.parts)) {
                    key->removeValue(op.valueName);
                }
                break;
        }
    }
}

}  // namespace tovrin::platform
