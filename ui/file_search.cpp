#include "ui/file_search.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/files/folder_walk.h"

namespace tovrin::ui {

// What the walking thread and the interface thread share.
struct ThreadedFileSearch::Shared {
    std::mutex mutex;
    std::deque<std::pair<std::string, std::string>> matches;
    bool walkEnded = false;
    platform::WalkResult result = platform::WalkResult::Completed;
    // A delivery task is waiting on the interface thread, or running there.
    bool deliveryPosted = false;
    std::atomic<bool> stop{false};
    // Only touched on the interface thread; cleared when the search goes away.
    ThreadedFileSearch* owner = nullptr;
    bool delivering = false;
    std::thread worker;
};

namespace {
// Long enough to hand over many matches at once, short enough that the window repaints
// and "Continuer" answers at once.
constexpr auto kSlice = std::chrono::milliseconds(15);
}  // namespace

ThreadedFileSearch::ThreadedFileSearch(UiPoster post)
    : post_(std::move(post)), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

ThreadedFileSearch::~ThreadedFileSearch() {
    shared_->owner = nullptr;
    shared_->stop = true;
    if (shared_->worker.joinable()) shared_->worker.join();
}

bool ThreadedFileSearch::Searching() const {
    return started_ && !finished_;
}

void ThreadedFileSearch::StartSearch() {
    if (started_) return;
    started_ = true;
    const std::shared_ptr<Shared> shared = shared_;
    const std::weak_ptr<Shared> weak = shared_;
    const UiPoster post = post_;
    auto schedule = [weak, post](Shared& s) {
        // Called with the mutex held.
        if (s.deliveryPosted) return;
        s.deliveryPosted = true;
        postDelivery(post, weak);
    };
    shared_->worker =
        std::thread([shared, schedule, folder = SearchFolder, patterns = platform::splitPatterns(Parametre)] {
            const platform::WalkResult result = platform::walkMatches(
                folder, patterns,
                [&](const std::string& found, const std::string& name) {
                    const std::lock_guard lock(shared->mutex);
                    shared->matches.emplace_back(found, name);
                    schedule(*shared);
                    return !shared->stop.load(std::memory_order_relaxed);
                },
                &shared->stop);
            const std::lock_guard lock(shared->mutex);
            shared->walkEnded = true;
            shared->result = result;
            schedule(*shared);
        });
}

void ThreadedFileSearch::postDelivery(const UiPoster& post, std::weak_ptr<Shared> shared) {
    post([weak = std::move(shared)] {
        if (auto live = weak.lock(); live && live->owner) live->owner->deliver();
    });
}

void ThreadedFileSearch::waitForTheWalk() {
    if (shared_->worker.joinable()) shared_->worker.join();
}

void ThreadedFileSearch::StopSearch() {
    shared_->stop = true;
    finished_ = true;
    const std::lock_guard lock(shared_->mutex);
    shared_->matches.clear();
}

void ThreadedFileSearch::deliver() {
    const std::shared_ptr<Shared> shared = shared_;
    // Only one delivery task is ever waiting, but a handler that runs a nested event loop
    // (a message box) must never see the next event before it returns, whatever else
    // posts a delivery meanwhile.
    if (shared->delivering) return;
    shared->delivering = true;
    const auto deadline = std::chrono::steady_clock::now() + kSlice;
    while (true) {
        if (shared->owner != this || finished_) break;
        std::pair<std::string, std::string> match;
        bool ended = false;
        {
            const std::lock_guard lock(shared->mutex);
            if (shared->matches.empty()) {
                if (!shared->walkEnded) {
                    shared->deliveryPosted = false;
                    break;
                }
                ended = true;
            } else {
                match = std::move(shared->matches.front());
                shared->matches.pop_front();
            }
        }
        if (ended) {
            finished_ = true;
            if (shared->worker.joinable()) shared->worker.join();
            const std::int32_t status =
                shared->result == platform::WalkResult::FolderMissing ? kFolderMissing : kCompleted;
            shared->delivering = false;
            if (SearchDone) SearchDone(status);
            return;
        }
        foundFolder_ = std::move(match.first);
        foundName_ = std::move(match.second);
        ++count_;
        if (FileFound) FileFound(count_);
        if (shared->owner != this) return;  // the handler closed the form
        if (std::chrono::steady_clock::now() >= deadline) {
            // Let the window repaint and the user act before the next slice.
            postDelivery(post_, shared);
            break;
        }
    }
    shared->delivering = false;
}

}  // namespace tovrin::ui
