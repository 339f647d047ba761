// Frames written as anim.mul's blocks and AnimationFrameN.uop's entries hold
// them (anim_frame.h states the formats), so that DecodeMulBlock and
// DecodeUopAction, and the client, read back what was given.
//
// Each frame's runs lie within one row: a run never carries on past a row's
// end, since some readers pad the rows and would draw such a run elsewhere.
// A run is at most 4095 pixels, a longer stretch of drawn pixels cut into
// several (in a frame whose runs' places fit, no row has so long a stretch;
// the cut keeps the length's 12 bits whole all the same). A run's place
// from the centre's foot (x - centre x, y - centre y - height) must fit the
// 10 signed bits its header has for it (-512 to 511): a frame with a drawn
// pixel that starts a run further out is refused, as is one past the sizes
// the decoders draw. A frame with a width or height of
// 0 has nothing to draw, and is written as 0 x 0: its header and the runs'
// end mark.
//
//   EncodedFrames block;
//   if (std::string fault = EncodeMulBlock(frames, block); !fault.empty()) ... "robe, walk, north: " + fault
//   note: block.distinctColours colours, mean error block.meanError
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "uo/formats/anim_frame.h"
#include "uo/formats/quantize.h"

namespace wendrak::uo {

// A frame as RGBA, 4 bytes a pixel, row after row; a pixel with alpha under
// 128 is not drawn. The centre is as the files have it (anim_frame.h).
struct RgbaFrame {
    int32_t centerX = 0, centerY = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A decoded frame as RGBA, drawn as the client draws it (no hue, not
// mirrored), for frames read from one form to be written in another.
RgbaFrame RgbaOf(const AnimFrame& frame);

// A frame as indexes into its block's palette, row after row; kNotDrawn
// where nothing is drawn.
struct IndexedFrame {
    int32_t centerX = 0, centerY = 0;
    uint32_t width = 0, height = 0;
    std::vector<int16_t> indexes;
};

using RgbaDirections = std::array<std::vector<RgbaFrame>, kAnimDirections>;

// The bytes written, and what the quantizer says of their colours: for a
// caller's note.
struct EncodedFrames {
    std::vector<unsigned char> bytes;
    // The most distinct colours of any palette: the block's, or of a UOP
    // entry the most of any frame's.
    uint32_t distinctColours = 0;
    // Over every drawn pixel of the frames (Quantized::meanError).
    double meanError = 0;
    // Whether every palette holds all its frames' colours, so that reading
    // the frames back gives every pixel again.
    bool exact = true;
};

// Each returns empty when written, else why not ("its frame 3: ..."), and
// then nothing is written.

// A MUL block of frames in the palette's indexes. The palette has at most
// 256 colours, 0-5-5-5 as they draw: colour 0 draws opaque black. Those it
// does not have are written as 0.
std::string EncodeMulBlock(std::span<const uint16_t> palette, std::span<const IndexedFrame> frames,
                           std::vector<unsigned char>& out);

// A MUL block of RGBA frames, quantized together to the block's palette.
std::string EncodeMulBlock(std::span<const RgbaFrame> frames, EncodedFrames& out);

// The unpacked data of a UOP entry of body's `action`: its five directions,
// each frame quantized to a palette of its own. framesPerDirection is the
// client's count, as DecodeUopAction takes it: 0 where the client takes the
// entry's count over five, and then every direction must have the same
// frames (PadDirections makes them so); else kEquipmentFramesPerDirection
// for an EQUIPMENT body, and a direction may have fewer, those after them
// read as 0 x 0. Frame f of direction d is numbered d * count + f + 1.
std::string EncodeUopAction(uint32_t body, uint32_t action, const RgbaDirections& directions,
                            uint32_t framesPerDirection, EncodedFrames& out);

// Pads each direction with 0 x 0 frames (the centre 0, 0) to the frames of
// the one with most, which DecodeUopAction reads back as frames with
// nothing to draw.
void PadDirections(RgbaDirections& directions);

}  // namespace wendrak::uo
