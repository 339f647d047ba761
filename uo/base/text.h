// Numbers and names as the library writes them in its problems and notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wendrak::uo {

// Room that a number's text needs at most.
inline constexpr size_t kMaxNumberText = 20;

// Writes value to out in decimal; returns the length.
size_t WriteDec(char* out, uint64_t value);
void AppendDec(std::string& out, uint64_t value);

// 50618 -> "0xC5BA", as messages write IDs.
std::string Hex(uint64_t value);

// 786420 -> "786,420".
std::string Grouped(uint64_t value);

// Numbers in rising order as runs: {0, 2, 3, 4, 7} -> "0, 2 to 4, 7".
std::string RunsText(std::span<const uint32_t> numbers);

// Text from a client file (an item's name), which is Windows-1252, as UTF-8
// that every output format and every terminal can take: control bytes and
// the bytes that Windows-1252 leaves undefined as \xNN.
std::string TextFromFile(std::string_view bytes);
// The other way: UTF-8 text as Windows-1252 bytes; nothing when a character
// has no byte there, or is a control character.
std::optional<std::string> TextForFile(std::string_view utf8);

}  // namespace wendrak::uo
