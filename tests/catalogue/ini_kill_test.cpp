// A program can die at any moment: killed by the user, by the system, by a
// power cut. Whenever it dies, the catalogue must be the one before or the one
// after its last burst, whole, and what it was writing must not pile up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "tests/support/catalogue_generations.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

using testing::generationIn;
using testing::Generations;
using testing::writeGeneration;

constexpr int kKills = 1000;
constexpr int kInsideAStoreEvery = 4;

int temporariesIn(const std::string& folder) {
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().filename().string().starts_with(".Tovrin.ini.tmp-")) ++count;
    }
    return count;
}

// Whether the writer's own temporary file is there: made at the start of its
// store, renamed over the catalogue at its end.
bool temporaryOf(const std::string& folder, pid_t writer) {
    const std::string prefix = ".Tovrin.ini.tmp-" + std::to_string(writer) + "-";
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

// Stops the writer while its temporary file exists, so that it dies in the
// middle of a store. False if it never got there.
bool stopInsideAStore(const std::string& folder, pid_t writer) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (!temporaryOf(folder, writer)) {
            std::this_thread::yield();
            continue;
        }
        int status = 0;
        if (::kill(writer, SIGSTOP) != 0 || ::waitpid(writer, &status, WUNTRACED) != writer ||
            !WIFSTOPPED(status)) {
            return false;
        }
        if (temporaryOf(folder, writer)) return true;
        // Renamed meanwhile: it goes on to its next store.
        if (::kill(writer, SIGCONT) != 0) return false;
    }
    return false;
}

// Writes bursts for ever, from the generation the file holds on.
[[noreturn]] void writeUntilKilled(const std::string& file) {
    for (int generation = generationIn(file) + 1;; ++generation) writeGeneration(file, generation);
}

TEST(IniKill, CatalogueIsAlwaysTheOldOrTheNewOneWhole) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file,
                       "[config]\r\nconfig=1\r\n[exe] \r\nexe=/opt/epsxe/epsxe\r\n"
                       "; mes jeux\r\n[isos]\r\ndir=/media/isos\r\n[config_jeux]\r\n"
                       "pluginjeux1=gpuPeopsSoft.dll\r\n");
    // Twice: the first burst moves the games' sections to the end, where they stay.
    ASSERT_TRUE(writeGeneration(file, 0));
    ASSERT_TRUE(writeGeneration(file, 0));
    Generations generations;
    generations.setFirst(testing::readFile(file));

    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int last = 0;
    int killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeUntilKilled(file);
        // Most kills come at any moment; some are sure to land inside a store.
        const bool insideAStore = kill % kInsideAStoreEvery == 0;
        bool caught = true;
        if (insideAStore) {
            caught = stopInsideAStore(folder.path(), child);
        } else {
            ::usleep(static_cast<useconds_t>(delayUs(random)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(caught) << "kill " << kill << ": the writer never made its temporary file";

        const int generation = generationIn(file);
        ASSERT_GE(generation, last) << "kill " << kill;
        // Not ASSERT_EQ: a mismatch would print two whole catalogues.
        ASSERT_TRUE(testing::readFile(file) == generations.bytesOf(generation))
            << "kill " << kill << ", generation " << generation;
        last = generation;
        // The one a writer was making when it died, at most: the next writer
        // removes it before it makes its own.
        const int temporaries = temporariesIn(folder.path());
        ASSERT_LE(temporaries, 1) << "kill " << kill;
        if (insideAStore) {
            ASSERT_EQ(temporaries, 1) << "kill " << kill;
        }
        killedMidWrite += temporaries;
    }
    RecordProperty("bursts_stored", last);
    RecordProperty("kills_during_a_write", killedMidWrite);
    EXPECT_GE(killedMidWrite, kKills / kInsideAStoreEvery);

    // A writer that runs to its end leaves nothing behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writeGeneration(file, last + 1) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::readFile(file), generations.bytesOf(last + 1));
    EXPECT_EQ(temporariesIn(folder.path()), 0);
}

}  // namespace
}  // namespace tovrin
