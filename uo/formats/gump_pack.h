// A gump's data packed as an entry of gumpartLegacyMUL.uop stores it, in
// each compression that uo/formats/gump_data.h unpacks:
//
//   PackedEntry packed;
//   std::string fault = PackGumpEntry(3, UopGumpData(art), packed);
//   if (!fault.empty()) ... "gump 0xC5BA: " + fault
//   ... the entry's row: compression 3, packed.stored.size() as the
//       compressed length, packed.decompressedLength, Adler32Of(...) ...
//
// The messages start with "its ..." and name the gump's data; the caller
// adds the file and the gump. A refused entry leaves `out` empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "uo/formats/gump_index.h"

namespace wendrak::uo {

// An entry's data as a UOP file keeps it: the width and height (4 bytes
// each), then the art's row table and rows.
std::vector<unsigned char> UopGumpData(const StoredArt& art);

struct PackedEntry {
    std::vector<unsigned char> stored;  // the bytes the entry's data holds
    uint32_t decompressedLength = 0;    // what its row gives
};

// `final` (UopGumpData's bytes) as compression 0 stores it (as it is; the
// decompressed length is its own), 1 (one zlib stream of it) or 3 (its
// transform, then one zlib stream of that; the decompressed length is the
// transform's). Empty on success; data too short or too long for an entry
// the reader takes, or another compression, is refused.
std::string PackGumpEntry(uint16_t compression, std::span<const unsigned char> final, PackedEntry& out);

// The transform of compression 3: the length XORed with kTransformLengthKey,
// then the counts and the segments, move-to-front coded, then one byte that
// no decoder decodes. The decoders of the open clients read the byte after
// each one before they see the end, so they decode all but the last byte;
// without it they would miss the last segment's last byte. `final` holds at
// most kMaxGumpDataLength bytes.
std::vector<unsigned char> TransformForEntry(std::span<const unsigned char> final);

// zlib's Adler-32 of the bytes: the data hash of an entry's row.
uint32_t Adler32Of(std::span<const unsigned char> bytes);

}  // namespace wendrak::uo
