// IDs as the command line reads and writes them, and the notes on them that
// the arithmetic alone does not show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendrak::cli {

enum class Notation { Hex, Dec };

// A single ID is a range of one.
struct IdRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

struct IdToken {
    bool ok = false;
    IdRange range;
    std::string error;  // when not ok: what is wrong, naming the token
};

// "26A", "0x26A", "0C350", "190-1A0", or decimal with Notation::Dec, where a
// "0x" prefix still means hexadecimal. IDs run from 0 to 0xFFFFFFFF; both
// ends of a range are in the same notation, and the first is not above the
// last.
IdToken ReadIdToken(std::string_view token, Notation notation);

// The token as it may be quoted in a message: at most 40 characters, and
// anything that is not printable ASCII as \xNN.
std::string Quoted(std::string_view token);

}  // namespace wendrak::cli
