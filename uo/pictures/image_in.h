// A modder's picture read into RGBA, to become a gump: PNG (every colour
// type and bit depth, interlaced or not), BMP and TGA, as painting programs
// write them. Its size is checked against what a gump may have before a
// pixel is decoded.
//
//   RgbaImage image;
//   if (std::string fault = DecodeImage(bytes, image); !fault.empty()) ... "robe.png: " + fault
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wendrak::uo {

// gumpidx.mul keeps a gump's width and height in 16 bits each; the readers
// draw at most kMaxGumpPixels (gump_art.h) besides.
inline constexpr uint32_t kMaxGumpSide = UINT16_MAX;

struct RgbaImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, row after row from the top
};

// Empty when a gump may be that size, else why not ("its size ...").
std::string GumpSizeFault(uint64_t width, uint64_t height);

// The image in the bytes as 8-bit RGBA; empty when it was read, else why
// not, starting "its ..." or "it ..." (the caller adds the file's name),
// and then `out` is empty.
std::string DecodeImage(std::span<const unsigned char> bytes, RgbaImage& out);

}  // namespace wendrak::uo
