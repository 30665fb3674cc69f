/*
 * Blocks the calling thread for the given milliseconds; zero or negative returns at once.
 */
#include "platform/processes/sleeper.h"

#include <chrono>
#include <thread>

namespace tovrin::platform {

void RealSleeper::Sleep(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace tovrin::platform
