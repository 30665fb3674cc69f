#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tovrin::ui {

// The file-search control that the setup wizard's detection drives: set SearchFolder, call
// StartSearch, and the matches arrive one FileFound at a time (FoundFolder and FoundName
// describe the current one), then one SearchDone. Both events come on the user-interface
// thread, each handler running to its end before the next event is raised.
class FileSearch {
public:
    // SearchDone's status when SearchFolder does not exist (or is no folder).
    static constexpr std::int32_t kFolderMissing = 2;
    static constexpr std::int32_t kCompleted = 0;
    static constexpr const char* kImagePatterns = "*.bin;*.iso;*.img";

    virtual ~FileSearch() = default;

    std::string SearchFolder;
    std::string Parametre = kImagePatterns;

    virtual void StartSearch() = 0;
    // No event at all follows, not even SearchDone.
    virtual void StopSearch() = 0;
    virtual bool Searching() const = 0;

    const std::string& FoundFolder() const { return foundFolder_; }
    const std::string& FoundName() const { return foundName_; }

    std::function<void(std::int32_t count)> FileFound;
    std::function<void(std::int32_t status)> SearchDone;

protected:
    std::string foundFolder_;
    std::string foundName_;
};

// Runs a task on the user-interface thread, after the events already waiting there.
using UiPoster = std::function<void(std::function<void()>)>;

// Walks on a thread of its own, so the window keeps repainting and can be moved during a
// long search; the matches are handed to the interface thread in short slices.
class ThreadedFileSearch final : public FileSearch {
public:
    explicit ThreadedFileSearch(UiPoster post);
    ~ThreadedFileSearch() override;

    void StartSearch() override;
    void StopSearch() override;
    bool Searching() const override;

    // Waits for the walking thread to end; after a stop it ends at its next file or
    // folder. What it handed over is then all waiting on the interface thread.
    void waitForTheWalk();

private:
    struct Shared;
    static void postDelivery(const UiPoster& post, std::weak_ptr<Shared> shared);
    void deliver();

    UiPoster post_;
    std::shared_ptr<Shared> shared_;
    std::int32_t count_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace tovrin::ui
