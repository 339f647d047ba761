// What the end-to-end tests read back of a run: its pictures, the files of
// a folder it wrote, and the lines of its messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli_program.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/png_reader.h"

namespace wendrak::cli::testing {

inline uo::testing::Rgba Picture(std::string_view png) {
    std::string error;
    const std::optional<uo::testing::Rgba> image = uo::testing::ReadPng(png, error);
    EXPECT_TRUE(image) << error;
    return image.value_or(uo::testing::Rgba{});
}

// Natively, ImageMagick must read the file to the same pixels.
inline uo::testing::Rgba PictureFile(const std::filesystem::path& p) {
    const uo::testing::Rgba image = Picture(uo::testing::ReadFile(p));
#ifndef _WIN32
    const std::optional<uo::testing::Rgba> magick = uo::testing::ReadWithImageMagick(p);
    EXPECT_TRUE(magick) << Utf8(p);
    if (magick) {
        EXPECT_EQ(*magick, image) << Utf8(p);
    }
#endif
    return image;
}

inline std::set<std::string> Names(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(Utf8(entry.path().filename()));
    return names;
}

// The lines of a run's messages.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace wendrak::cli::testing
