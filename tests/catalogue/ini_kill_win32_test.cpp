// A program can die at any moment on Windows too: ended from the task manager, by the
// system, by a power cut. Whenever it dies, the catalogue must be the one before or the
// one after its last burst, whole, and what it was writing must not pile up. Here each
// writer is ended by TerminateProcess while it is inside a store, as it says itself in
// memory shared with the test.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "platform/files/utf8_path.h"
#include "platform/processes/process_starter.h"
#include "tests/support/catalogue_generations.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

using testing::generationIn;
using testing::Generations;
using testing::writeGeneration;
using testing::WriterBoard;

constexpr int kKillsInsideAWrite = 250;
// A writer that is ended a little too late has stored its burst; it still shows the
// catalogue whole, but does not count. Past this many kills in all, the aim is wrong.
constexpr int kMostKills = 1000;
constexpr int kAimAtTheFileEvery = 4;
// A few stores long.
constexpr int kLongestDelayUs = 20'000;

std::wstring wide(const std::string& utf8) {
    return platform::pathFromUtf8(utf8).wstring();
}

// The writers' half-made files in the folder; those of one writer only when given its id.
int temporariesIn(const std::filesystem::path& folder, DWORD writer = 0) {
    std::wstring pattern = L".Tovrin.ini.tmp-";
    if (writer != 0) pattern += std::to_wstring(writer) + L"-";
    WIN32_FIND_DATAW entry{};
    const HANDLE listing = FindFirstFileExW((folder / (pattern + L"*")).c_str(), FindExInfoBasic,
                                            &entry, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        ++count;
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return count;
}

// A writer process, started before its turn so that its start costs no waiting: it
// writes only once its event says go.
class Writer {
public:
    Writer(const std::string& file, int number) {
        const std::wstring tag =
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(number);
        goName_ = L"tovrin-kill-go-" + tag;
        boardName_ = L"tovrin-kill-board-" + tag;
        go_ = CreateEventW(nullptr, TRUE, FALSE, goName_.c_str());
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(WriterBoard), boardName_.c_str());
        if (!go_ || !mapping_) return;
        board_ = static_cast<WriterBoard*>(
            MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(WriterBoard)));
        std::wstring command = L"\"" + wide(testing::childProgram()) + L"\" write-until-killed \"" +
                               wide(file) + L"\" " + goName_ + L" " + boardName_;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // No console: under Wine each console child gets a console host of its own, and
        // one whose child is ended while it starts can be left behind holding this
        // program's output open, so that whoever reads it waits for ever.
        if (board_ && CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                                     DETACHED_PROCESS, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        }
    }
    ~Writer() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, 60'000);
            CloseHandle(process_.hProcess);
        }
        if (board_) UnmapViewOfFile(board_);
        if (mapping_) CloseHandle(mapping_);
        if (go_) CloseHandle(go_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    DWORD id() const { return process_.dwProcessId; }
    const WriterBoard& board() const { return *board_; }
    void go() { SetEvent(go_); }
    bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    // Ends it at once, as the task manager does, and waits until it is gone.
    bool kill() {
        return TerminateProcess(process_.hProcess, 9) &&
               WaitForSingleObject(process_.hProcess, 60'000) == WAIT_OBJECT_0;
    }

private:
    std::wstring goName_, boardName_;
    HANDLE go_ = nullptr;
    HANDLE mapping_ = nullptr;
    WriterBoard* board_ = nullptr;
    PROCESS_INFORMATION process_{};
};

// Busy for about `us` microseconds: Sleep counts in whole scheduler ticks.
void spinFor(int us) {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG until = now.QuadPart + frequency.QuadPart * us / 1'000'000;
    while (QueryPerformanceCounter(&now) && now.QuadPart < until) SwitchToThread();
}

// Picks the moment to end the writer, once it has begun storing; false when it never
// began. Most kills come at any moment of its stores, so that they fall all along a
// store: the lock, the read, the new file written, the rename. Every fourth waits for
// the half-made file, so that many kills are sure to leave one.
bool aimAtAStore(const Writer& writer, const std::filesystem::path& folder, int kill,
                 std::mt19937& random) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writer.board().stores == 0) {
        if (std::chrono::steady_clock::now() > giveUp || !writer.running()) return false;
        SwitchToThread();
    }
    if (kill % kAimAtTheFileEvery != 0) {
        spinFor(std::uniform_int_distribution<int>(0, kLongestDelayUs)(random));
        return true;
    }
    while (std::chrono::steady_clock::now() < giveUp && writer.running()) {
        if (writer.board().inside && temporariesIn(folder, writer.id()) > 0) return true;
        SwitchToThread();
    }
    return false;
}

TEST(CatalogueKill, CatalogueIsAlwaysTheOldOrTheNewOneWhole) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(folder / "Tovrin.ini",
                       "[config]\r\nconfig=1\r\n[exe] \r\nexe=C:\\ePSXe\\ePSXe.exe\r\n"
                       "; mes jeux\r\n[isos]\r\ndir=C:\\Jeux PS1\r\n[config_jeux]\r\n"
                       "pluginjeux1=gpuPeopsSoft.dll\r\n");
    // Twice: the first burst moves the games' sections to the end, where they stay.
    ASSERT_TRUE(writeGeneration(file, 0));
    ASSERT_TRUE(writeGeneration(file, 0));
    Generations generations;
    generations.setFirst(testing::readFile(folder / "Tovrin.ini"));

    std::mt19937 random(20261213);
    int last = 0;
    int kills = 0;
    int insideAWrite = 0;
    int halfWrittenLeft = 0;
    auto next = std::make_unique<Writer>(file, 0);
    while (insideAWrite < kKillsInsideAWrite && kills < kMostKills) {
        const std::unique_ptr<Writer> writer = std::move(next);
        ASSERT_TRUE(writer->started()) << "kill " << kills;
        writer->go();
        next = std::make_unique<Writer>(file, kills + 1);
        ASSERT_TRUE(aimAtAStore(*writer, folder.path(), kills, random))
            << "kill " << kills << ": the writer never got inside a store";
        ASSERT_TRUE(writer->kill()) << "kill " << kills;
        ++kills;
        // Its last word: inside a store when it died.
        const bool diedInside = writer->board().inside != 0;
        const int itsTemporaries = temporariesIn(folder.path(), writer->id());

        const int generation = generationIn(file);
        ASSERT_GE(generation, last) << "kill " << kills;
        // Not ASSERT_EQ: a mismatch would print two whole catalogues.
        ASSERT_TRUE(testing::readFile(folder / "Tovrin.ini") == generations.bytesOf(generation))
            << "kill " << kills << ", generation " << generation;
        last = generation;
        // The one a writer was making when it died, at most: the next writer removes it
        // before it makes its own.
        ASSERT_LE(temporariesIn(folder.path()), 1) << "kill " << kills;
        ASSERT_TRUE(diedInside || itsTemporaries == 0) << "kill " << kills;
        insideAWrite += diedInside;
        halfWrittenLeft += itsTemporaries;
    }
    next.reset();
    RecordProperty("kills", kills);
    RecordProperty("kills_during_a_write", insideAWrite);
    RecordProperty("half_written_files_left", halfWrittenLeft);
    RecordProperty("bursts_stored", last);
    EXPECT_GE(insideAWrite, kKillsInsideAWrite);
    // Enough of them left a half-made file for the next writer to clear (about half of
    // them do; fewer where the disk takes a file at once).
    EXPECT_GE(halfWrittenLeft, kKillsInsideAWrite / 10);

    // A writer that runs to its end leaves nothing behind.
    const testing::StartSignal go(L"tovrin-kill-last-");
    ASSERT_TRUE(go.made());
    go.set();
    const platform::StartResult started =
        testing::startKeyWriter(file, 1, 1, "C:\\Jeux PS1\\Dernier.bin", go);
    ASSERT_TRUE(started.started) << started.error;
    EXPECT_EQ(testing::exitCodeOf(started.pid), 0);
    EXPECT_EQ(ReadIni(layout::kSectionJeux, layout::jeuxKey(1), file, ""),
              "C:\\Jeux PS1\\Dernier.bin");
    EXPECT_EQ(ReadIni("generation", "n", file, ""), std::to_string(last));
    EXPECT_EQ(temporariesIn(folder.path()), 0);
}

}  // namespace
}  // namespace tovrin
