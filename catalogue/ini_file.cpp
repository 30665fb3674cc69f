/*
 * Supplies the store's nanosecond clock: the wall clock, unless setClock installed another
 * function, kept atomic so reads and swaps need no lock.
 */
#include "catalogue/ini_file.h"

#include <atomic>
#include <ctime>

namespace tovrin::ini {

std::int64_t realTimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Seconds scaled to nanoseconds plus the fraction: 3 s and 250 ns give 3,000,000,250.
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

namespace {
std::atomic<Clock> chosenClock{nullptr};
}  // namespace

void setClock(Clock clock) {
    chosenClock = clock;
}

std::int64_t clockNs() {
    const Clock clock = chosenClock;
    return clock ? clock() : realTimeNs();
}

}  // namespace tovrin::ini
