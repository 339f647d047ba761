// Reads back the PNG files the tests write, two ways: with zlib alone (its
// chunks and CRCs checked, then inflated), which runs on both builds, and
// with ImageMagick, a reader of its own, where the tests run natively.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client_writer.h"

namespace wendrak::uo::testing {

struct Rgba {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel, row after row
    bool operator==(const Rgba&) const = default;
};

// An 8-bit RGBA PNG whose rows all use filter 0; none, with why in error,
// for anything else or a damaged file.
std::optional<Rgba> ReadPng(std::string_view bytes, std::string& error);

// What both readers share. Each chunk of a PNG file, its length and CRC
// checked, to chunk(type, data) until IEND or until it returns false; false,
// with why in error, where the file is damaged or a chunk was refused.
using PngChunk = bool (*)(void* context, std::string_view type, std::string_view data, std::string& error);
bool WalkPngChunks(std::string_view bytes, PngChunk chunk, void* context, std::string& error);
template <typename Each>
bool WalkPngChunks(std::string_view bytes, Each each, std::string& error) {
    return WalkPngChunks(
        bytes,
        [](void* context, std::string_view type, std::string_view data, std::string& e) {
            return (*static_cast<Each*>(context))(type, data, e);
        },
        &each, error);
}
// Image data that inflates to rows of 8-bit RGBA pixels of filter 0, the
// pixels alone row after row into `pixels`.
bool InflateRows(std::string_view data, uint32_t width, uint32_t height, std::vector<uint8_t>& pixels,
                 std::string& error);

// The picture as ImageMagick reads it (convert FILE -depth 8 rgba:-); none
// when it cannot, or where ImageMagick cannot be run (the Windows build).
std::optional<Rgba> ReadWithImageMagick(const std::filesystem::path& png);

// What a gump of these pixels draws: colour 0 transparent, every other
// channel x * 255 / 31, through the hue when there is one (its colour at
// the pixel's red 5 bits; a partial one for grey pixels only).
Rgba Expected(const Pixels& rows, const std::array<uint16_t, 32>* hue = nullptr, bool partial = false);

// `top` drawn over `under` at (x, 0), on a picture of their joint size.
Rgba Over(const Rgba& under, const Rgba& top, uint32_t x = 0);

}  // namespace wendrak::uo::testing
