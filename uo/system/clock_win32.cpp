/*
 * Counts milliseconds since Windows started, in 64 bits, so no wrap after 49.7 days.
 */
#include <windows.h>

#include "uo/system/clock.h"

namespace wendrak::uo {

uint64_t SteadyMilliseconds() {
    return GetTickCount64();
}

}  // namespace wendrak::uo
