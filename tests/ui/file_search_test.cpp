/*
 * Tests ThreadedFileSearch, which walks a folder on another thread and hands each match and the
 * final status to a poster. Here the poster is a TaskQueue that the test drains itself, so the
 * handlers run on the test's own thread, and only inside runUntil or runWaiting. Recorder turns
 * FileFound and SearchDone into strings, reading FoundFolder and FoundName when each task runs.
 * The tests check the order and count of matches, the status for a missing folder, that nothing
 * follows StopSearch, and that tasks still queued when the search is destroyed raise no event.
 */
#include "ui/file_search.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace tovrin::ui {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using testing::touch;

// The interface thread of these tests: tasks run when the test says so.
class TaskQueue {
public:
    // The poster captures this, so the queue must outlive every search that holds it. Tasks arrive
    // from the walking thread, which is why the push is locked; the notify wakes a runUntil that
    // is waiting for work.
    UiPoster poster() {
        return [this](std::function<void()> task) {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ready_.notify_all();
        };
    }
    // Runs tasks until `done` holds; false if none came for a long while.
    bool runUntil(const std::function<bool()>& done) {
        // done is checked before each wait, so a condition that already holds returns at once
        // without running a task. For example, with a condition of size() >= 3, the loop stops
        // right after the third FileFound task and leaves later tasks queued.
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                // The 20-second limit applies to each task, not to the whole run. Returning false
                // lets ASSERT_TRUE fail the test instead of hanging it.
                if (!ready_.wait_for(lock, std::chrono::seconds(20),
                                     [&] { return !tasks_.empty(); }))
                    return false;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // The task runs outside the lock. The walking thread can then keep posting, and a task
            // that posts again does not block on the non-recursive mutex.
            task();
        }
        return true;
    }
    // Drains what is queued without ever waiting. A task posted by a running task is picked up in
    // the same call, because the loop checks again.
    void runWaiting() {
        while (true) {
            std::function<void()> task;
            {
                const std::lock_guard lock(mutex_);
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

struct Recorder {
    explicit Recorder(FileSearch& search) {
        // FoundFolder and FoundName are read when the task runs on the queue's thread, so each
        // string shows the search's match at that moment.
        search.FileFound = [this, &search](std::int32_t n) {
            events.push_back("found " + std::to_string(n) + " " + search.FoundFolder() + "|" +
                             search.FoundName());
        };
        search.SearchDone = [this](std::int32_t s) {
            events.push_back("done " + std::to_string(s));
            done = true;
        };
    }
    std::vector<std::string> events;
    bool done = false;
};

// The files come in name order: a.iso, then b.bin, then sub/c.img. Each FileFound carries the
// running count 1, 2, 3, and FoundFolder ends with a slash. Status 0 follows the last match.
TEST(ThreadedFileSearch, CountsEachMatchThenEndsOnce) {
    TempFolder dir;
    touch(dir / "b.bin");
    touch(dir / "a.iso");
    touch(dir / "sub/c.img");
    TaskQueue ui;
    ThreadedFileSearch search(ui.poster());
    Recorder rec(search);
    search.SearchFolder = dir.path().string();
    search.StartSearch();
    ASSERT_TRUE(ui.runUntil([&] { return rec.done; }));
    // Runs anything posted after SearchDone, so a late or repeated event would show up in the
    // comparison.
    ui.runWaiting();
    const std::string root = dir.path().string() + "/";
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"found 1 " + root + "|a.iso", "found 2 " + root + "|b.bin",
                                        "found 3 " + root + "sub/|c.img", "done 0"}));
    EXPECT_FALSE(search.Searching());
}

// The folder name matches no existing folder. The search then raises no FileFound and ends with
// status 2.
TEST(ThreadedFileSearch, MissingFolderEndsWithStatusTwo) {
    TaskQueue ui;
    ThreadedFileSearch search(ui.poster());
    Recorder rec(search);
    search.SearchFolder = "---";
    search.StartSearch();
    ASSERT_TRUE(ui.runUntil([&] { return rec.done; }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"done 2"}));
}

TEST(ThreadedFileSearch, NothingFollowsAStop) {
    TempFolder dir;
    for (int i = 0; i < 300; ++i) touch(dir / ("f" + std::to_string(i) + ".bin"));
    TaskQueue ui;
    ThreadedFileSearch search(ui.poster());
    Recorder rec(search);
    // Replaces the Recorder's FileFound, so events holds bare counts while SearchDone still sets
    // rec.done. Stopping inside the third callback checks that none of the other 297 files gets
    // reported.
    search.FileFound = [&](std::int32_t n) {
        rec.events.push_back(std::to_string(n));
        if (n == 3) search.StopSearch();
    };
    search.SearchFolder = dir.path().string();
    search.StartSearch();
    ASSERT_TRUE(ui.runUntil([&] { return rec.events.size() >= 3; }));
    // Whatever the walking thread still hands over is dropped.
    search.waitForTheWalk();
    ui.runWaiting();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"1", "2", "3"}));
    // A stopped search also raises no SearchDone.
    EXPECT_FALSE(rec.done);
}

TEST(ThreadedFileSearch, GoesAwayMidSearchWithoutAnEvent) {
    TempFolder dir;
    for (int i = 0; i < 200; ++i) touch(dir / ("d" + std::to_string(i)) / "x.bin");
    TaskQueue ui;
    std::vector<std::string> events;
    {
        // The search is destroyed at the end of this block while the walk over 200 folders may
        // still be running. The handlers capture events by reference, and events outlives the
        // block.
        ThreadedFileSearch search(ui.poster());
        search.FileFound = [&](std::int32_t n) { events.push_back(std::to_string(n)); };
        search.SearchDone = [&](std::int32_t) { events.push_back("done"); };
        search.SearchFolder = dir.path().string();
        search.StartSearch();
    }
    // Runs tasks posted before the destruction; none of them may reach the handlers.
    ui.runWaiting();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tovrin::ui
