/*
 * Reads a file of hues into one flat array of 16-bit colours, 32 to a hue, from which a hue is
 * later copied out by its number, counted from 1.
 */
#include "hues.h"

#include <algorithm>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

// Clients have some 3,000 hues; a file past 65,536 of them is read that far.
constexpr uint32_t kMaxHues = 65536;

}  // namespace

std::optional<Hue> Hues::Of(uint32_t h) const {
    // 0 names no hue, and refusing it here also keeps h - 1 below from wrapping round.
    if (h == 0 || h > Count()) return std::nullopt;
    Hue hue;
    // Hue 3, for example, is the 32 colours from index 64.
    std::copy_n(m_colours.begin() + size_t{h - 1} * 32, 32, hue.colours.begin());
    return hue;
}

Hues ReadHues(ByteSource& source, const std::string& fileName) {
    Hues hues;
    const uint64_t size = source.Size();
    const uint64_t blocks = std::min<uint64_t>(size / kHueBlockSize, kMaxHues / 8);
    uint64_t count = blocks * 8;
    // A cut-off last block still gives its whole records. The test for 4 bytes, the block's
    // header, keeps the unsigned subtraction from wrapping.
    if (blocks < kMaxHues / 8 && size % kHueBlockSize >= 4) {
        count += (size % kHueBlockSize - 4) / kHueRecordSize;
    }
    if (size / kHueBlockSize > kMaxHues / 8) {
        hues.m_problems.push_back({fileName,
                                   "holds more than " + Grouped(kMaxHues) + " hues: those past are not read",
                                   Level::Note});
    } else if (size % kHueBlockSize != 0) {
        hues.m_problems.push_back({fileName,
                                   Grouped(size) + " bytes is not a whole number of " +
                                       std::to_string(kHueBlockSize) + "-byte blocks: " + Grouped(count) +
                                       " whole hues are read",
                                   Level::Note});
    }
    hues.m_colours.resize(count * 32);
    std::vector<unsigned char> block(kHueBlockSize);
    for (uint64_t b = 0; b * 8 < count; ++b) {
        const size_t inBlock = static_cast<size_t>(std::min<uint64_t>(8, count - b * 8));
        // Only the whole records counted are asked for, so a short last block is not read past the
        // file's end.
        if (!source.ReadAt(b * kHueBlockSize, block.data(), 4 + inBlock * kHueRecordSize)) {
            hues.m_problems.push_back(
                {fileName, "cannot read the hues from byte " + Grouped(b * kHueBlockSize)});
            // The hues of earlier blocks are kept: a failure at b = 2 leaves 16 hues, 512 colours.
            hues.m_colours.resize(b * 8 * 32);
            break;
        }
        for (size_t e = 0; e < inBlock; ++e) {
            const unsigned char* colours = block.data() + 4 + e * kHueRecordSize;
            for (size_t i = 0; i < 32; ++i) {
                hues.m_colours[(b * 8 + e) * 32 + i] = LoadU16(colours + 2 * i);
            }
        }
    }
    return hues;
}

}  // namespace wendrak::uo
