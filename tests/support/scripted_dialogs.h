#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/standard_dialogs.h"

namespace tovrin::testing {

// Stands in for the real dialogs in tests: records every message and answers the next
// file or folder dialog from a queue (an empty queue answers as a cancel).
class ScriptedDialogs final : public ui::StandardDialogs {
public:
    struct Message {
        std::string text;
        ui::MsgIcon icon;
        std::string title;
        bool operator==(const Message&) const = default;
    };
    struct FileRequest {
        std::string filter;
        std::string current;
    };

    void MsgBox(const std::string& text, ui::MsgIcon icon, const std::string& title) override {
        messages.push_back({text, icon, title});
    }
    std::optional<std::string> ShowOpen(const std::string& filter,
                                        const std::string& current) override {
        fileRequests.push_back({filter, current});
        return next(fileAnswers);
    }
    std::optional<std::string> BrowseForFolder(const std::string& title) override {
        folderTitles.push_back(title);
        return next(folderAnswers);
    }

    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<std::string> folderTitles;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;

private:
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto answer = q.front();
        q.pop_front();
        return answer;
    }
};

}  // namespace tovrin::testing
