// The data of an entry of gumpartLegacyMUL.uop, unpacked: current clients
// store a gump as it is (compression 0), as one zlib stream (1), or as a
// zlib stream whose bytes are then undone by a transform (3). The gump's
// width and height are the first 8 bytes of what comes out.
//
//   GumpUnpacker unpacker;  // one for many entries: it keeps its buffers
//   std::vector<unsigned char> data;
//   std::string fault = CheckEntryLengths(e.compression, e.compressedLength, e.decompressedLength);
//   ... read the stored bytes ...
//   if (fault.empty()) fault = unpacker.Unpack(e.compression, stored, e.decompressedLength, 8, data);
//   if (!fault.empty()) ... "gumpartLegacyMUL.uop: gump 0xC5BA: " + fault
//
// The messages start with "its ..." and name the entry's data; the caller
// adds the file and the gump. A refused entry leaves `out` empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct z_stream_s;

namespace wendrak::uo {

// No gump comes near this many bytes, compressed or not; an entry that
// declares more is refused before anything is allocated for it.
inline constexpr uint64_t kMaxGumpDataLength = uint64_t{16} << 20;

// Compression 3 keeps its final length in its first 4 bytes, XORed with this.
inline constexpr uint32_t kTransformLengthKey = 0x8E2C9A3D;

// The order of compression 3's segments, one for each value that occurs:
// the most frequent first, a tie the smaller value first. Returns how many
// values occur.
int TransformSegmentOrder(const uint32_t (&count)[256], unsigned char (&order)[256]);

// Whether an entry of this compression and these lengths can be unpacked at
// all; empty when it can. Unpack checks the same, so a caller need only call
// this to refuse before it reads the stored bytes.
std::string CheckEntryLengths(uint16_t compression, uint64_t compressedLength, uint64_t decompressedLength);

class GumpUnpacker {
public:
    GumpUnpacker();
    ~GumpUnpacker();
    GumpUnpacker(const GumpUnpacker&) = delete;
    GumpUnpacker& operator=(const GumpUnpacker&) = delete;

    // Unpacks an entry's stored bytes; empty on success, and then `out` holds
    // the first min(want, final length) bytes of the gump's data. The zlib
    // stream is inflated whole, so that its length and checksum are checked
    // whatever `want` is; the transform is undone only as far as `want`.
    // Stored data (compression 0) has no decompressed length to check.
    std::string Unpack(uint16_t compression, std::span<const unsigned char> stored,
                       uint64_t decompressedLength, size_t want, std::vector<unsigned char>& out);

    // Undoes the transform of compression 3 alone, on inflated bytes.
    std::string UndoTransform(std::span<const unsigned char> t, size_t want, std::vector<unsigned char>& out);

private:
    std::string Inflate(std::span<const unsigned char> stored, uint64_t length, unsigned char* to,
                        size_t keep);

    z_stream_s* m_stream = nullptr;  // made on the first inflate, then reset for each entry
    std::vector<unsigned char> m_inflated;
    std::vector<unsigned char> m_discard;  // where inflated bytes not kept go
};

// One entry, or one transform, with buffers of its own.
std::string UnpackEntry(uint16_t compression, std::span<const unsigned char> stored,
                        uint64_t decompressedLength, size_t want, std::vector<unsigned char>& out);
std::string UndoTransform(std::span<const unsigned char> t, size_t want, std::vector<unsigned char>& out);

}  // namespace wendrak::uo
