/*
 * Counts whole milliseconds since steady_clock's epoch; the cast drops the fraction, so 1.9 ms
 * gives 1.
 */
#include <chrono>

#include "uo/system/clock.h"

namespace wendrak::uo {

uint64_t SteadyMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace wendrak::uo
