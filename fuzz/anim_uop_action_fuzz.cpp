// AnimationFrame UOP entries: any bytes, for any action and count a
// direction, decode or are refused, the same whether the pixels are kept or
// only checked, each direction with the count's frames; entries the tests'
// writer made, with frames left out of the table, read back pixel for
// pixel with the gaps in their places.
//
// The first byte picks the mode: even reads the rest as an entry's data,
// odd builds one with the writer from the rest.
#include <algorithm>

#include "anim_block_checks.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Bytes;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

// The action, the count a direction (0: over five), then the data.
void Raw(Input& in) {
    const uint32_t action = in.U8() % 4;
    const uint32_t perDirection = in.U8() % 3 == 0 ? kEquipmentFramesPerDirection : 0;
    const std::string_view data = in.Rest();
    DirectionFrames kept, checked;
    const std::string fault = DecodeUopAction(Bytes(data), action, perDirection, kept);
    Require(DecodeUopAction(Bytes(data), action, perDirection, checked, FramePixels::CheckOnly) == fault,
            "checking finds what decoding finds");
    if (!fault.empty()) return;
    const size_t count = kept[0].size();
    Require(count <= kMaxFramesPerDirection, "no more frames a direction than the client counts");
    if (perDirection) Require(count == perDirection, "the count given is each direction's");
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        Require(kept[d].size() == count && checked[d].size() == count,
                "each direction has the count's frames");
        for (size_t n = 0; n < count; ++n) {
            fuzz::CheckFrame(kept[d][n], true);
            fuzz::CheckFrame(checked[d][n], false);
        }
    }
}

// The action, frames a direction, the gaps' count and places, then each
// direction's palette seed and frames.
void Written(Input& in) {
    testing::TestUopAction a;
    a.action = in.U8() % 35;
    // A gap shows only where the frame before the next row keeps the walk
    // in step: the numbers go modulo the count, so with a direction's last
    // frame and the next one's first both left out the next runs on into
    // this one, as the client reads it. Last frames stay.
    const uint32_t frames = in.U8() % 4 + 2;
    for (uint32_t gaps = in.U8() % 4; gaps > 0; --gaps) {
        const std::array<uint32_t, 2> gap{in.U8() % 5u, in.U8() % (frames - 1)};
        if (std::find(a.leftOut.begin(), a.leftOut.end(), gap) == a.leftOut.end()) a.leftOut.push_back(gap);
    }
    for (auto& d : a.directions) d = fuzz::MadeBlock(in, frames);
    // The count given, as the numbers have it: with frames left out, the
    // table's count over five can fall short of it.
    DirectionFrames got;
    Require(DecodeUopAction(Bytes(testing::UopActionBytes(a)), a.action, frames, got).empty(),
            "a made entry decodes");
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        Require(got[d].size() == frames, "each direction has its frames");
        for (uint32_t n = 0; n < frames; ++n) {
            fuzz::CheckFrame(got[d][n], true);
            const bool gap = std::find(a.leftOut.begin(), a.leftOut.end(), std::array<uint32_t, 2>{d, n}) !=
                             a.leftOut.end();
            if (gap) {
                Require(got[d][n].width == 0, "a frame left out is empty in its place");
            } else {
                fuzz::CheckMade(got[d][n], a.directions[d].frames[n], a.directions[d], true);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
