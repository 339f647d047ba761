// Numbers in the readers' messages.
#pragma once

#include <cstdint>
#include <string>

namespace wendrak::cli {

// 786420 -> "786,420".
std::string Grouped(uint64_t value);

// 50618 -> "0xC5BA".
std::string Hex(uint64_t value);

}  // namespace wendrak::cli
