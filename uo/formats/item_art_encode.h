// A picture turned into an item's art as art.mul and artLegacyMUL.uop store
// it (item_art.h): each row's opaque pixels as runs, with the gaps between
// them skipped by the runs' x offsets, colours picked as gump_encode.h picks
// them. Black is 0x8000, as for a gump: the open client draws a stored 0 as
// transparent, so an opaque pixel is never stored as 0.
//
//   StoredArt art;
//   if (std::string fault = EncodeItemArt(image, flag, art); !fault.empty()) ... "robe.png: " + fault
//   std::vector<unsigned char> record = ItemArtData(art);  // what the files hold
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uo/formats/gump_index.h"
#include "uo/pictures/image_in.h"

namespace wendrak::uo {

// The open client stops drawing at a run that reaches kArtRunReach, so no
// row of new art is as wide; and the height is a 16-bit number.
inline constexpr uint32_t kMaxArtWidth = 2047, kMaxArtHeight = 0x7FFF;

// The image's art with the flag given; empty when it was made, else why not
// ("its ..."), and then `out` is empty. The fewest runs: one for each span of
// opaque pixels.
std::string EncodeItemArt(const RgbaImage& image, uint32_t flag, StoredArt& out);

// What the files hold before the art's rows: its flag, then its width and
// height as 16 bits.
std::string ItemArtHeader(const StoredArt& art);
// The art as the files hold it: that header, then its rows.
std::vector<unsigned char> ItemArtData(const StoredArt& art);

}  // namespace wendrak::uo
