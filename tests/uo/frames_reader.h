// Reads a client's frames back as the open client finds and draws them,
// written from the files' layout apart from the library's readers and its
// UOP table code, so that what the program writes is checked by a reader
// of its own:
//
//   anim.mul: the body's record in anim.idx (22 actions a body under 200,
//   13 under 400, 35 from 400 on; 12 bytes: offset, length, extra), its
//   block a palette of 256 colours, a frame count, offsets from the count,
//   and the frames.
//
//   AnimationFrame1.uop ... AnimationFrame4.uop: the entry named
//   "build/animationlegacyframe/%06u/%02u.bin", found by its name's hash in
//   each file's table blocks in turn, the first file that has it taken; its
//   data unpacked by its compression (0 as it is, 1 zlib, 3 zlib and then
//   the transform undone); the frame count read at byte 32, the table's
//   offset at 36, and the 16-byte rows walked direction by direction as the
//   client walks them, each row's frame its palette then the frame.
//
// A frame's runs are laid from their first pixel on in the frame's rows.
// Colours are drawn 5-bit to 8-bit as x * 255 / 31; a MUL palette's colour
// 0 is opaque black, a UOP one's not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendrak::uo::testing {

struct ReadFrame {
    int32_t centerX = 0, centerY = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, row after row; empty for 0 x 0
};
using ReadDirections = std::array<std::vector<ReadFrame>, 5>;

// The UOP name hash of a file's entry (lookup3's hashlittle2 with both seeds 0,
// the high half its b, the low its c, as the Mythic package's tools take it).
uint64_t EntryNameHash(std::string_view name);

// A body's action in anim.mul, each direction's frames (none where its
// record is empty); none, with why in error, for a block that does not
// read.
std::optional<ReadDirections> ReadMulFrames(const std::filesystem::path& client, uint32_t body,
                                            uint32_t action, std::string& error);

// An entry of an AnimationFrame file as the first file that has it holds
// it: its row's fields and its data unpacked.
struct FoundEntry {
    std::string file;  // "AnimationFrame1.uop"
    uint16_t compression = 0;
    uint32_t dataHash = 0;
    uint32_t decompressedLength = 0;
    std::vector<unsigned char> stored;  // the bytes the row points at
    std::vector<unsigned char> data;    // unpacked
};
// None where no file has the entry, or (with why in error) where it does
// not unpack.
std::optional<FoundEntry> FindAnimEntry(const std::filesystem::path& client, uint32_t body, uint32_t action,
                                        std::string& error);

// An entry's unpacked data as the client walks it: framesPerDirection 0 for
// the count at byte 32 over five (rounded), else the client's count (10 for
// an EQUIPMENT body). Each direction has the count's frames, those the
// table leaves out 0 x 0; a row of another action leaves that direction and
// the rest without frames.
std::optional<ReadDirections> DecodeAnimEntry(const std::vector<unsigned char>& data, uint32_t action,
                                              uint32_t framesPerDirection, std::string& error);

}  // namespace wendrak::uo::testing
