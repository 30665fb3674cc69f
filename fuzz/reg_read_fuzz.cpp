// The .reg reader on any file a profile could hold. Properties: no crash; a
// file that does not parse says on which line; every hive it changes, written
// out as the store writes it, reads back as the same hive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_tree.h"
#include "reg_fuzz_support.h"

namespace {

using namespace tovrin::platform;
using namespace tovrin::fuzz;

void checkRoundTrip(const RegKey& hive, const std::string& name) {
    const std::string text = textOfHive(hive, name);
    regtext::ParseError error;
    const auto operations = regtext::parse(regtext::decode(text), &error);
    FUZZ_CHECK(operations.has_value());
    HiveSet again{{name, RegKey{name, {}, {}}}};
    applyOperations(again, *operations);
    FUZZ_CHECK(textOfHive(again.at(name), name) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    regtext::ParseError error;
    const auto operations = regtext::parse(regtext::decode(bytes), &error);
    if (!operations) {
        FUZZ_CHECK(error.line >= 1 && !error.reason.empty());
        return 0;
    }
    static const RegKey userHive = baseUserHive();
    for (const auto& [name, hive] : applied(userHive, *operations)) checkRoundTrip(hive, name);
    return 0;
}
