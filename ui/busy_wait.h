#pragma once

#include <functional>
#include <string>

namespace tovrin::ui {

// Runs `work` on a thread of its own and returns once it has returned. Meanwhile a small
// modal window says `text`: the program's windows go on drawing themselves, but take no
// input, so nothing is started twice and no window closes under the caller's feet.
// `work` must not touch any window.
void runWhileBusy(const std::string& text, const std::function<void()>& work);

}  // namespace tovrin::ui
