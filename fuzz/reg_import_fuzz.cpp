// The registry store's import of any file a profile could hold: all or
// nothing. A file that does not parse leaves the store as it was; one that
// parses leaves every hive it names exactly as the operations make it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_tree.h"
#include "platform/registry/registry_store.h"
#include "reg_fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using namespace tovrin::platform;
using namespace tovrin::fuzz;

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// On a memory file system when there is one: the store syncs every write.
const fs::path& scratch() {
    static const fs::path folder = [] {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovrin-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] { fs::remove_all(scratch()); });
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    regtext::ParseError error;
    const auto operations = regtext::parse(regtext::decode(bytes), &error);
    static const RegKey userHive = baseUserHive();
    static const std::string userBefore = textOfHive(userHive, kUser);

    // The store is put back only after an import changed it: a fresh folder
    // for each input would cost more than the import itself.
    static const fs::path root = scratch() / "registry";
    static HiveSet lastWritten{{kUser, userHive}};
    if (!lastWritten.empty()) {
        fs::create_directories(root);
        for (const auto& [name, hive] : lastWritten) fs::remove(root / (name + ".reg"));
        writeBytes(root / (std::string(kUser) + ".reg"), userBefore);
        lastWritten.clear();
    }
    writeBytes(scratch() / "in.reg", bytes);
    RegistryStore store(root);
    std::string message;
    const bool imported = store.importFile(scratch() / "in.reg", &message);
    FUZZ_CHECK(imported == operations.has_value());
    if (!imported) {
        // All or nothing: the hive as it was, and no other one.
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(readBytes(root / (std::string(kUser) + ".reg")) == userBefore);
        FUZZ_CHECK(std::distance(fs::directory_iterator(root), fs::directory_iterator()) == 1);
        return 0;
    }
    HiveSet expected = applied(userHive, *operations);
    for (const auto& [name, hive] : expected) {
        FUZZ_CHECK(readBytes(root / (name + ".reg")) == textOfHive(hive, name));
    }
    lastWritten = std::move(expected);
    return 0;
}
