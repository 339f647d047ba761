// The palette of a MUL block of 1,000 colours (5 frames of 80 x 100, the
// tests' ColourfulFrames: the colours spread over the whole 5-5-5 cube)
// made by the library's quantizer, beside a floor written here: a plain
// median cut (the box of widest channel cut at its median pixel, each box's
// mean its colour, each colour its box's), with the same colour rule and
// table of counts and no refinement. Each is run in turns, `rounds` times;
// prints "OURS_US FLOOR_US OURS_ERROR FLOOR_ERROR", the medians of the
// rounds and the mean error of each, over the drawn pixels' channels in
// 8-bit units.
//
//   wendrak_quantize_bench [ROUNDS]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/uo/anim_writer.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/gump_encode.h"
#include "uo/formats/quantize.h"

namespace {

using namespace wendrak::uo;
using Clock = std::chrono::steady_clock;

long Median(std::vector<long> us) {
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

uint32_t Channel(uint32_t colour, int channel) {
    return colour >> (10 - 5 * channel) & 31;
}

struct Counted {
    uint16_t colour;
    uint32_t count;
};

// A plain median cut of the images' colours: the palette and each drawn
// pixel's index (kNotDrawn where none), and the mean error.
double FloorQuantize(const std::vector<std::span<const uint8_t>>& images, std::vector<uint16_t>& palette,
                     std::vector<std::vector<int16_t>>& indexes) {
    // The colour rule and the drawn channels as tables, as fast as they go.
    std::array<uint8_t, 256> five;
    for (uint32_t v = 0; v < 256; ++v) five[v] = static_cast<uint8_t>(GumpColourOf(v, 0, 0, 255) >> 10 & 31);
    std::array<int, 32> eight;
    for (uint32_t v = 0; v < 32; ++v) eight[v] = Channel8(v);
    auto colourOf = [&](const uint8_t* p) {
        return uint32_t{five[p[0]]} << 10 | uint32_t{five[p[1]]} << 5 | five[p[2]];
    };
    std::vector<uint32_t> counts(32768, 0);
    for (std::span<const uint8_t> image : images) {
        for (size_t at = 0; at < image.size(); at += 4) {
            if (image[at + 3] >= 128) ++counts[colourOf(image.data() + at)];
        }
    }
    std::vector<Counted> colours;
    for (uint32_t c = 0; c < 32768; ++c) {
        if (counts[c]) colours.push_back({static_cast<uint16_t>(c), counts[c]});
    }
    struct Box {
        size_t begin, end;
    };
    auto range = [&](const Box& b, int ch) {
        uint32_t low = 31, high = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            low = std::min(low, Channel(colours[i].colour, ch));
            high = std::max(high, Channel(colours[i].colour, ch));
        }
        return high - low;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < kPaletteColours) {
        size_t widest = boxes.size();
        int channel = 0;
        uint32_t most = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t r = range(boxes[b], ch);
                if (r > most) {
                    most = r;
                    widest = b;
                    channel = ch;
                }
            }
        }
        if (widest == boxes.size()) break;
        const Box box = boxes[widest];
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [channel](const Counted& a, const Counted& b) {
                      return Channel(a.colour, channel) < Channel(b.colour, channel);
                  });
        uint64_t total = 0, below = 0;
        for (size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
        size_t at = box.begin + 1;
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            below += colours[i].count;
            at = i + 1;
            if (2 * below >= total) break;
        }
        boxes[widest] = {box.begin, at};
        boxes.push_back({at, box.end});
    }
    std::vector<uint8_t> index(32768, 0);
    palette.clear();
    for (const Box& b : boxes) {
        std::array<uint64_t, 3> sum{};
        uint64_t n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            n += colours[i].count;
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += uint64_t{Channel(colours[i].colour, ch)} * colours[i].count;
            index[colours[i].colour] = static_cast<uint8_t>(palette.size());
        }
        uint32_t mean = 0;
        for (int ch = 0; ch < 3; ++ch)
            mean |= static_cast<uint32_t>((2 * sum[ch] + n) / (2 * n)) << (10 - 5 * ch);
        palette.push_back(static_cast<uint16_t>(mean));
    }
    uint64_t error = 0, drawn = 0;
    indexes.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        indexes[i].assign(images[i].size() / 4, kNotDrawn);
        for (size_t at = 0; at < images[i].size(); at += 4) {
            const uint8_t* p = images[i].data() + at;
            if (p[3] < 128) continue;
            const uint8_t n = index[colourOf(p)];
            indexes[i][at / 4] = n;
            for (int ch = 0; ch < 3; ++ch)
                error += static_cast<uint64_t>(std::abs(eight[Channel(palette[n], ch)] - p[ch]));
            ++drawn;
        }
    }
    return drawn ? static_cast<double>(error) / (3.0 * static_cast<double>(drawn)) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    const std::vector<RgbaFrame> frames = testing::ColourfulFrames(5, 80, 100, 1000);
    std::vector<std::span<const uint8_t>> images;
    for (const RgbaFrame& f : frames) images.emplace_back(f.rgba);
    const auto us = [](Clock::time_point from) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count());
    };
    std::vector<long> ours, floor;
    Quantized q;
    std::vector<uint16_t> palette;
    std::vector<std::vector<int16_t>> indexes;
    double floorError = 0;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        if (!Quantize(images, PaletteZero::OpaqueBlack, q).empty()) {
            std::fprintf(stderr, "quantize_bench: the quantizer refused the frames\n");
            return 1;
        }
        ours.push_back(us(start));
        start = Clock::now();
        floorError = FloorQuantize(images, palette, indexes);
        floor.push_back(us(start));
    }
    if (q.distinctColours != 1000 || q.palette.size() > kPaletteColours || palette.size() > kPaletteColours) {
        std::fprintf(stderr, "quantize_bench: %u colours, palettes of %zu and %zu\n", q.distinctColours,
                     q.palette.size(), palette.size());
        return 1;
    }
    std::printf("%ld %ld %.2f %.2f\n", Median(ours), Median(floor), q.meanError, floorError);
    return 0;
}
