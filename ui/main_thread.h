#pragma once

#include <functional>

namespace tovrin::ui {

// Runs a task on the user-interface thread once the events already waiting there are
// handled. Safe to call from any thread.
void postToUiThread(std::function<void()> task);

}  // namespace tovrin::ui
