// A clock that only goes forward, for how long a run has taken.
// clock_posix.cpp reads std::chrono::steady_clock; clock_win32.cpp the
// tick count, since MinGW's steady_clock is winpthread's clock_gettime,
// which wendrak-cli.exe does without.
#pragma once

#include <cstdint>

namespace wendrak::uo {

// Milliseconds from a fixed moment.
uint64_t SteadyMilliseconds();

}  // namespace wendrak::uo
