// A picture turned into a gump's art as gumpart.mul and the UOP file store
// it (gump_art.h): each row as runs of one colour, transparent pixels runs
// of colour 0. The colours are picked so that the gump, drawn as `png` draws
// it, gives back the picture's colours where they are gump colours already.
//
//   StoredArt art;
//   if (std::string fault = EncodeGumpArt(image, art); !fault.empty()) ... "robe.png: " + fault
#pragma once

#include <cstdint>
#include <string>

#include "uo/pictures/image_in.h"
#include "uo/formats/gump_data.h"
#include "uo/formats/gump_index.h"

namespace wendrak::uo {

// The most art a gump may hold: it must fit a UOP entry with its 8-byte
// size header, and the readers take no entry past kMaxGumpDataLength.
inline constexpr uint64_t kMaxGumpArtLength = kMaxGumpDataLength - 8;

// A pixel as a gump colour: 0 (transparent) for alpha under 128, else the
// 1-5-5-5 colour whose channels, drawn (Channel8), are nearest the pixel's.
// Black is 0x8000, which draws black: an opaque pixel never becomes
// transparent.
uint16_t GumpColourOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The image's art: a row table of int32 offsets in 4-byte units from the
// data's start, then each row as (uint16 colour, uint16 run) pairs, each run
// as long as its colour lasts, every row covering its width. Empty when it
// was made, else why not ("its ..."), and then `out` is empty.
std::string EncodeGumpArt(const RgbaImage& image, StoredArt& out);

}  // namespace wendrak::uo
