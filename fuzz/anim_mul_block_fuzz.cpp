// anim.mul blocks: any bytes decode or are refused, the same whether the
// pixels are kept or only checked; blocks the tests' writer made, in the
// forms real files have, read back pixel for pixel.
//
// The first byte picks the mode: even reads the rest as a block, odd builds
// one with the writer from the rest.
#include "anim_block_checks.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Bytes;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

void Raw(Input& in) {
    const std::string_view block = in.Rest();
    std::vector<AnimFrame> kept, checked;
    const std::string fault = DecodeMulBlock(Bytes(block), kept);
    Require(DecodeMulBlock(Bytes(block), checked, FramePixels::CheckOnly) == fault,
            "checking finds what decoding finds");
    if (!fault.empty()) return;
    Require(kept.size() == checked.size(), "as many frames either way");
    for (size_t i = 0; i < kept.size(); ++i) {
        fuzz::CheckFrame(kept[i], true);
        fuzz::CheckFrame(checked[i], false);
        Require(kept[i].width == checked[i].width && kept[i].centerX == checked[i].centerX,
                "the same frames either way");
    }
}

// The forms, the frames' count, then each frame's fields.
void Written(Input& in) {
    const uint32_t forms = in.U8() & (testing::kRunsAcrossRows | testing::kNoEndMark);
    const testing::TestBlock block = fuzz::MadeBlock(in, in.U8() % 6);
    std::vector<AnimFrame> frames;
    Require(DecodeMulBlock(Bytes(testing::MulBlockBytes(block, forms)), frames).empty(),
            "a made block decodes");
    Require(frames.size() == block.frames.size(), "every frame reads back");
    for (size_t i = 0; i < frames.size(); ++i) {
        fuzz::CheckFrame(frames[i], true);
        fuzz::CheckMade(frames[i], block.frames[i], block, false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
