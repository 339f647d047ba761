// Numbers as the companion writes them, in its output and in its messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wendrak::cli {

enum class HexStyle { Prefixed, Plain, Sphere };  // 0xC5BA, C5BA, 0C5BA

// Room that WriteHex and WriteDec need at most.
inline constexpr size_t kMaxNumberText = 20;

// Writes value to out in hexadecimal in the style, or in decimal; returns
// the length.
size_t WriteHex(char* out, uint64_t value, HexStyle style);
size_t WriteDec(char* out, uint64_t value);
void AppendHex(std::string& out, uint64_t value, HexStyle style);
void AppendDec(std::string& out, uint64_t value);

// 50618 -> "0xC5BA", as messages write IDs.
std::string Hex(uint64_t value);

// 786420 -> "786,420".
std::string Grouped(uint64_t value);

// Text from a client file (an item's name), which is Windows-1252, as UTF-8
// that every output format and every terminal can take: control bytes and
// the bytes that Windows-1252 leaves undefined as \xNN.
std::string TextFromFile(std::string_view bytes);

}  // namespace wendrak::cli
