#pragma once

#include <string>

#include "ui/file_search.h"

namespace tovrin::testing {

// A search control the test drives by hand: each find() raises one FileFound, finish()
// the SearchDone; after StopSearch nothing is raised, as with the real one.
class ScriptedFileSearch final : public ui::FileSearch {
public:
    void StartSearch() override {
        ++starts;
        searching = true;
    }
    void StopSearch() override {
        stopped = true;
        searching = false;
    }
    bool Searching() const override { return searching; }

    bool find(const std::string& folder, const std::string& name) {
        if (stopped) return false;
        foundFolder_ = folder;
        foundName_ = name;
        if (FileFound) FileFound(++count);
        return true;
    }
    bool finish(std::int32_t status = kCompleted) {
        if (stopped) return false;
        searching = false;
        stopped = true;
        if (SearchDone) SearchDone(status);
        return true;
    }

    int starts = 0;
    int count = 0;
    bool searching = false;
    bool stopped = false;
};

}  // namespace tovrin::testing
