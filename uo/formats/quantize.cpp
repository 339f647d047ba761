#include "quantize.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "uo/base/text.h"
#include "uo/formats/gump_art.h"
#include "uo/formats/gump_encode.h"

namespace wendrak::uo {
namespace {

constexpr uint32_t kAllColours = 32768;
// The passes that move each palette colour to the mean of the colours
// nearest it; they stop early once none moves.
constexpr int kRefinePasses = 4;
constexpr uint16_t kNearestBlack = 0x0001;

// A 5-bit channel of a 5-5-5 colour: 0 red, 1 green, 2 blue.
uint32_t Channel(uint32_t colour, int channel) {
    return colour >> (10 - 5 * channel) & 31;
}

// One colour of the pixels and how many have it.
struct Counted {
    uint16_t colour;
    uint32_t count;
};

// What a set of counted colours adds up to: enough for its mean and its
// squared error, channel by channel. The sums are integers; the errors are
// doubles worked out from them by the same few operations each time, so
// the same colours always give the same cuts.
struct Sums {
    uint64_t n = 0;
    std::array<uint64_t, 3> sum{}, squares{};

    void Add(const Counted& c) {
        n += c.count;
        for (int ch = 0; ch < 3; ++ch) {
            const uint64_t v = Channel(c.colour, ch);
            sum[ch] += v * c.count;
            squares[ch] += v * v * c.count;
        }
    }
    Sums Less(const Sums& some) const {
        Sums s;
        s.n = n - some.n;
        for (int ch = 0; ch < 3; ++ch) {
            s.sum[ch] = sum[ch] - some.sum[ch];
            s.squares[ch] = squares[ch] - some.squares[ch];
        }
        return s;
    }
    double ChannelError(int ch) const {
        if (n == 0) return 0;
        const double s = static_cast<double>(sum[ch]);
        return static_cast<double>(squares[ch]) - s * s / static_cast<double>(n);
    }
    double Error() const { return ChannelError(0) + ChannelError(1) + ChannelError(2); }
    // The mean, each channel rounded to the nearest 5-bit value.
    uint16_t Mean(PaletteZero zero) const {
        uint32_t colour = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const uint64_t v = n ? (2 * sum[ch] + n) / (2 * n) : 0;
            colour |= static_cast<uint32_t>(std::min<uint64_t>(v, 31)) << (10 - 5 * ch);
        }
        if (colour == 0 && zero == PaletteZero::Transparent) colour = kNearestBlack;
        return static_cast<uint16_t>(colour);
    }
};

// A box of the median cut: colours [begin, end) of the list.
struct Box {
    size_t begin, end;
    Sums sums;
};

Sums SumsOf(const std::vector<Counted>& colours, size_t begin, size_t end) {
    Sums s;
    for (size_t i = begin; i < end; ++i) s.Add(colours[i]);
    return s;
}

// Cuts a box across its channel of most error, where the two halves' error
// together is least; the colours are ordered by that channel and then by
// colour, so the order is the same whatever it was before. False when the
// box holds one colour.
bool Cut(std::vector<Counted>& colours, const Box& box, Box& low, Box& high) {
    if (box.end - box.begin < 2) return false;
    int channel = 0;
    for (int ch = 1; ch < 3; ++ch) {
        if (box.sums.ChannelError(ch) > box.sums.ChannelError(channel)) channel = ch;
    }
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [channel](const Counted& a, const Counted& b) {
        const uint32_t va = Channel(a.colour, channel), vb = Channel(b.colour, channel);
        return va != vb ? va < vb : a.colour < b.colour;
    });
    Sums below;
    size_t at = 0;
    double least = 0;
    for (size_t i = box.begin + 1; i < box.end; ++i) {
        below.Add(colours[i - 1]);
        if (Channel(colours[i - 1].colour, channel) == Channel(colours[i].colour, channel)) continue;
        const double error = below.Error() + box.sums.Less(below).Error();
        if (at == 0 || error < least) {
            at = i;
            least = error;
        }
    }
    // The widest channel has two values at least, so there is a place.
    if (at == 0) return false;
    low = {box.begin, at, SumsOf(colours, box.begin, at)};
    high = {at, box.end, box.sums.Less(low.sums)};
    return true;
}

// A palette's colours channel by channel, to find the nearest of them.
class Channels {
public:
    explicit Channels(const std::vector<uint16_t>& palette) {
        for (uint16_t c : palette) {
            for (int ch = 0; ch < 3; ++ch) m_values[ch].push_back(static_cast<int16_t>(Channel(c, ch)));
        }
        m_distances.resize(palette.size());
    }
    // The colour nearest `colour` in 5-5-5 space; of equals, the first. The
    // distances are worked out for all the colours and then the least
    // found, loops the compiler makes vector operations of.
    uint32_t Nearest(uint32_t colour) {
        const auto r = static_cast<int16_t>(Channel(colour, 0)), g = static_cast<int16_t>(Channel(colour, 1)),
                   b = static_cast<int16_t>(Channel(colour, 2));
        const size_t n = m_values[0].size();
        const int16_t *red = m_values[0].data(), *green = m_values[1].data(), *blue = m_values[2].data();
        int16_t* d = m_distances.data();
        // At most 3 x 31 x 31: 16 bits hold it, and twice as many go at once.
        for (size_t i = 0; i < n; ++i) {
            const int dr = red[i] - r, dg = green[i] - g, db = blue[i] - b;
            d[i] = static_cast<int16_t>(dr * dr + dg * dg + db * db);
        }
        int16_t least = INT16_MAX;
        for (size_t i = 0; i < n; ++i) least = std::min(least, d[i]);
        for (size_t i = 0; i < n; ++i) {
            if (d[i] == least) return static_cast<uint32_t>(i);
        }
        return 0;
    }

private:
    std::array<std::vector<int16_t>, 3> m_values;
    std::vector<int16_t> m_distances;
};

std::vector<uint16_t> MedianCut(std::vector<Counted> colours, PaletteZero zero) {
    std::vector<Box> boxes{{0, colours.size(), SumsOf(colours, 0, colours.size())}};
    while (boxes.size() < kPaletteColours) {
        size_t worst = boxes.size();
        double most = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const double error = boxes[i].end - boxes[i].begin > 1 ? boxes[i].sums.Error() : 0;
            if (error > most) {
                most = error;
                worst = i;
            }
        }
        Box low{}, high{};
        if (worst == boxes.size() || !Cut(colours, boxes[worst], low, high)) break;
        boxes[worst] = low;
        boxes.push_back(high);
    }
    std::vector<uint16_t> palette;
    for (const Box& b : boxes) palette.push_back(b.sums.Mean(zero));
    return palette;
}

// Moves each palette colour to the mean of the colours nearest it, a few
// times; a colour nearest to none stays.
void Refine(const std::vector<Counted>& colours, PaletteZero zero, std::vector<uint16_t>& palette) {
    std::vector<Sums> sums(palette.size());
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        std::fill(sums.begin(), sums.end(), Sums{});
        Channels channels(palette);
        for (const Counted& c : colours) sums[channels.Nearest(c.colour)].Add(c);
        bool moved = false;
        for (size_t i = 0; i < palette.size(); ++i) {
            if (sums[i].n == 0) continue;
            const uint16_t mean = sums[i].Mean(zero);
            moved |= mean != palette[i];
            palette[i] = mean;
        }
        if (!moved) break;
    }
}

}  // namespace

std::string Quantize(std::span<const std::span<const uint8_t>> images, PaletteZero zero, Quantized& out) {
    out = {};
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].size() % 4 != 0) {
            return "its image " + Grouped(i) + " has " + Grouped(images[i].size()) +
                   " bytes, not 4 for each pixel";
        }
    }
    // The colour rule channel by channel, and each colour's count.
    std::array<uint8_t, 256> five;
    for (uint32_t v = 0; v < 256; ++v) five[v] = static_cast<uint8_t>(GumpColourOf(v, 0, 0, 255) >> 10 & 31);
    auto colourOf = [&](const uint8_t* p) {
        const uint32_t c = uint32_t{five[p[0]]} << 10 | uint32_t{five[p[1]]} << 5 | five[p[2]];
        return c == 0 && zero == PaletteZero::Transparent ? uint32_t{kNearestBlack} : c;
    };
    // The colours met are listed as they are first met and then put in the
    // table's order, so that a frame of few colours costs no walk of the
    // whole table.
    std::vector<uint32_t> counts(kAllColours, 0);
    std::vector<uint16_t> met;
    uint64_t drawn = 0;
    for (std::span<const uint8_t> image : images) {
        for (size_t at = 0; at < image.size(); at += 4) {
            const uint8_t* p = image.data() + at;
            if (p[3] < 128) continue;
            const uint32_t c = colourOf(p);
            if (counts[c]++ == 0) met.push_back(static_cast<uint16_t>(c));
            ++drawn;
        }
    }
    std::sort(met.begin(), met.end());
    std::vector<Counted> colours;
    colours.reserve(met.size());
    for (uint16_t c : met) colours.push_back({c, counts[c]});

    std::vector<uint16_t> palette;
    if (colours.size() <= kPaletteColours) {
        for (const Counted& c : colours) palette.push_back(c.colour);
    } else {
        palette = MedianCut(colours, zero);
        Refine(colours, zero, palette);
        std::sort(palette.begin(), palette.end());
        palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    }
    // Each colour's index, in the table the counts were in.
    std::vector<uint8_t> index(kAllColours, 0);
    Channels channels(palette);
    for (const Counted& c : colours) index[c.colour] = static_cast<uint8_t>(channels.Nearest(c.colour));

    std::array<uint8_t, 32> eight;
    for (uint32_t v = 0; v < 32; ++v) eight[v] = Channel8(v);
    uint64_t error = 0;
    out.indexes.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const std::span<const uint8_t> image = images[i];
        std::vector<int16_t>& indexes = out.indexes[i];
        indexes.assign(image.size() / 4, kNotDrawn);
        for (size_t at = 0; at < image.size(); at += 4) {
            const uint8_t* p = image.data() + at;
            if (p[3] < 128) continue;
            const uint8_t n = index[colourOf(p)];
            indexes[at / 4] = n;
            for (int ch = 0; ch < 3; ++ch) {
                error += static_cast<uint64_t>(std::abs(int{eight[Channel(palette[n], ch)]} - int{p[ch]}));
            }
        }
    }
    out.palette = std::move(palette);
    out.distinctColours = static_cast<uint32_t>(colours.size());
    out.drawnPixels = drawn;
    out.meanError = drawn ? static_cast<double>(error) / (3.0 * static_cast<double>(drawn)) : 0;
    return {};
}

}  // namespace wendrak::uo
