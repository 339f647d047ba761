/*
 * Unpacks a gump entry in up to three steps: check the lengths, inflate the zlib stream, undo the
 * transform. Unpack picks the steps by compression; UndoInPlace does the last one, reading its
 * input through MoveToFront and laying out the segments by TransformSegmentOrder. A GumpUnpacker
 * reuses its zlib stream and buffers from call to call, so two calls must not run on one object at
 * the same time.
 */
#include "gump_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "uo/base/byte_source.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kCountsSize = 256 * 4;
constexpr size_t kDiscardSize = 16384;

std::string TooLong(const char* what, uint64_t length) {
    return std::string("its ") + what + " of " + Grouped(length) + " bytes is more than the " +
           Grouped(kMaxGumpDataLength) + " a gump may have";
}

std::string Damaged(const std::string& what) {
    return "its transformed data is damaged: " + what;
}

// The move-to-front layer, undone in place and only as far as it is read:
// byte i is decoded once every byte before it is.
class MoveToFront {
public:
    // The list starts as the identity, so the first index read is its own value.
    explicit MoveToFront(unsigned char* bytes) : m_bytes(bytes) {
        for (int i = 0; i < 256; ++i) m_list[i] = static_cast<unsigned char>(i);
    }
    // The byte at offset `at`, decoded; the caller keeps it inside the bytes.
    unsigned char At(size_t at) {
        // m_done is the border: bytes below it are decoded, those from it on are still indices. An
        // offset below it is returned at once, so segments can be read in any order without
        // decoding a byte twice.
        for (; m_done <= at; ++m_done) {
            const unsigned char index = m_bytes[m_done];
            // Image data repeats itself: half the indices are 0, which moves
            // nothing, and most others are 1, a swap.
            if (index == 0) {
                // The byte holds the index 0, not the value, so it must be written even though the
                // list stays as it is.
                m_bytes[m_done] = m_list[0];
                continue;
            }
            // Saved before the shift overwrites its place. From the list 0, 1, 2, 3 an index of 2
            // gives 2 and leaves 2, 0, 1, 3; another 2 then gives 1.
            const unsigned char value = m_list[index];
            if (index == 1) {
                m_list[1] = m_list[0];
            } else {
                std::memmove(m_list + 1, m_list, index);
            }
            m_list[0] = value;
            m_bytes[m_done] = value;
        }
        return m_bytes[at];
    }
    // Only the bytes up to and including `through` may be read from the result; later ones may
    // still be indices.
    const unsigned char* Decoded(size_t through) {
        At(through);
        return m_bytes;
    }

private:
    unsigned char* m_bytes;
    size_t m_done = 0;
    unsigned char m_list[256];
};

// t: the 4-byte length, then the move-to-front coded counts and segments;
// decoded in place.
std::string UndoInPlace(unsigned char* t, size_t size, size_t want, std::vector<unsigned char>& out) {
    if (size < 4) return Damaged(Grouped(size) + " bytes is too short for the 4-byte length at its start");
    const uint64_t length = LoadU32(t) ^ kTransformLengthKey;
    if (length > kMaxGumpDataLength) {
        return Damaged("it gives a length of " + Grouped(length) + " bytes, more than the " +
                       Grouped(kMaxGumpDataLength) + " a gump may have");
    }
    if (size - 4 < kCountsSize) {
        return Damaged(Grouped(size) + " bytes is too short for the length and the 1,024 bytes of counts");
    }
    // Offsets in r count from after the length, so the counts are bytes 0 to 1,023 and the
    // segments start at 1,024.
    MoveToFront r(t + 4);
    const unsigned char* counts = r.Decoded(kCountsSize - 1);
    uint32_t count[256];
    uint64_t total = 0;
    // Summed in 64 bits, where 256 counts of 32 bits cannot wrap round to a false match.
    for (int v = 0; v < 256; ++v) total += count[v] = LoadU32(counts + 4 * v);
    if (total != length) {
        return Damaged("the counts add up to " + Grouped(total) + ", not " + Grouped(length));
    }
    // The subtraction cannot go below zero after the check for the counts. As the counts add up to
    // length, this one test covers all the segments together.
    if (size - 4 - kCountsSize < length) {
        return Damaged(Grouped(size) + " bytes is too short for the length, the counts and the " +
                       Grouped(length) + " bytes of segments they call for");
    }

    unsigned char order[256];
    const int k = TransformSegmentOrder(count, order);
    // Set only for the k values that occur. The others stay uninitialised and are not read,
    // because the queue holds values from order alone. With counts A 3 and B 1, A's segment starts
    // at 1,024 and B's at 1,027.
    size_t next[256];  // where each byte's segment is read next
    size_t at = kCountsSize;
    for (int i = 0; i < k; ++i) {
        next[order[i]] = at;
        at += count[order[i]];
    }

    // The queue starts with the bytes in the order they first appear.
    unsigned char queue[256];
    bool taken[256] = {};
    // The first byte of each segment is its value's place in the queue. Reading the last segment's
    // first byte decodes everything before it, whatever `want` is.
    for (int i = 0; i < k; ++i) {
        const unsigned char v = order[i];
        const unsigned char place = r.At(next[v]++);
        if (place >= k) {
            return Damaged("byte " + Hex(v) + " has the first place " + std::to_string(place) +
                           ", outside the queue of " + std::to_string(k));
        }
        // k values with distinct places below k fill the queue without a gap, so queue[0] to
        // queue[k - 1] are all set.
        if (taken[place]) {
            return Damaged("bytes " + Hex(queue[place]) + " and " + Hex(v) + " have the same first place " +
                           std::to_string(place));
        }
        taken[place] = true;
        queue[place] = v;
    }

    const size_t n = static_cast<size_t>(std::min<uint64_t>(want, length));
    out.resize(n);
    uint32_t left[256];
    std::memcpy(left, count, sizeof left);
    size_t queued = static_cast<size_t>(k);
    // The front of the queue is the next byte out, and a step from its segment says where it goes
    // back in. With counts A 3, B 1, first places A 0, B 1 and steps 0, 1 for A, the output is A A
    // B A.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char v = queue[0];
        out[i] = v;
        if (i + 1 == n) break;  // its step would place it for a byte not asked for
        // A value used up leaves the queue and reads no step. Its segment thus gives one first
        // place and count - 1 steps, never running into the next segment. The queue cannot empty
        // early, since the counts add up to length and n is no larger.
        if (--left[v] == 0) {
            std::memmove(queue, queue + 1, --queued);
            continue;
        }
        const unsigned char step = r.At(next[v]++);
        if (step >= queued) {
            return Damaged("the step for the byte at offset " + Grouped(i) + " goes to place " +
                           std::to_string(step) + ", past the end of the queue of " + std::to_string(queued));
        }
        // Moves the next `step` values forward and puts v behind them: A, B, C with a step of 1
        // becomes B, A, C, and a step of 0 leaves v in front.
        std::memmove(queue, queue + 1, step);
        queue[step] = v;
    }
    return {};
}

}  // namespace

// Sorted as one number each: the count's complement above the value.
int TransformSegmentOrder(const uint32_t (&count)[256], unsigned char (&order)[256]) {
    // The complement makes an ascending sort put large counts first: a count of 3 becomes
    // 0xFFFFFFFC, ahead of 0xFFFFFFFE for 1. The value in the low 8 bits settles ties and is
    // masked out again afterwards.
    uint64_t keys[256];
    int k = 0;
    for (int v = 0; v < 256; ++v) {
        if (count[v] > 0) keys[k++] = uint64_t{UINT32_MAX - count[v]} << 8 | static_cast<uint64_t>(v);
    }
    std::sort(keys, keys + k);
    for (int i = 0; i < k; ++i) order[i] = static_cast<unsigned char>(keys[i] & 0xFF);
    return k;
}

std::string CheckEntryLengths(uint16_t compression, uint64_t compressedLength, uint64_t decompressedLength) {
    if (compression == 0) return {};
    if (compression != 1 && compression != 3) {
        return "its data uses the unknown compression " + std::to_string(compression);
    }
    if (compressedLength > kMaxGumpDataLength) return TooLong("compressed length", compressedLength);
    if (decompressedLength > kMaxGumpDataLength) return TooLong("decompressed length", decompressedLength);
    return {};
}

GumpUnpacker::GumpUnpacker() = default;

GumpUnpacker::~GumpUnpacker() {
    // Null when nothing was inflated or the setup failed; inflateEnd is only for a stream that was
    // set up.
    if (m_stream == nullptr) return;
    inflateEnd(m_stream);
    delete m_stream;
}

// Inflates all of stored, which must come to length bytes: the first keep
// of them to `to`, the rest only counted. One byte of room past length
// shows a stream that goes on.
std::string GumpUnpacker::Inflate(std::span<const unsigned char> stored, uint64_t length, unsigned char* to,
                                  size_t keep) {
    if (m_stream == nullptr) {
        m_stream = new z_stream{};
        if (inflateInit(m_stream) != Z_OK) {
            // Back to null, so the next call tries the setup again and the destructor does not end
            // a stream that never began.
            delete m_stream;
            m_stream = nullptr;
            return "its data cannot be inflated: not enough memory";
        }
        m_discard.resize(kDiscardSize);
    } else if (inflateReset(m_stream) != Z_OK) {
        return "its data cannot be inflated";
    }
    z_stream& z = *m_stream;
    // The cast is for zlib's pointer type; inflate only reads its input.
    z.next_in = const_cast<Bytef*>(stored.data());
    z.avail_in = static_cast<uInt>(stored.size());
    uint64_t produced = 0;
    for (;;) {
        // First fills `to`, then the discard buffer, which is overwritten on each turn. For a
        // length of 100 and a keep of 8, the first call has room for 8 bytes and the next for 93,
        // one past the end.
        if (produced < keep) {
            z.next_out = to + produced;
            z.avail_out = static_cast<uInt>(keep - produced);
        } else {
            z.next_out = m_discard.data();
            z.avail_out = static_cast<uInt>(std::min<uint64_t>(kDiscardSize, length + 1 - produced));
        }
        const uInt room = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        // Also keeps length + 1 - produced at 1 or more on the next turn, so inflate always gets
        // some room.
        if (produced > length) {
            return "its data inflates to more than the " + Grouped(length) + " bytes its entry gives";
        }
        if (status == Z_STREAM_END) break;
        // As there is always room for output, no progress means that the input has run out.
        if (status == Z_BUF_ERROR) return "its zlib stream ends early";
        if (status == Z_MEM_ERROR) return "its data cannot be inflated: not enough memory";
        if (status != Z_OK) return "its zlib stream is damaged";
    }
    if (produced < length) {
        return "its data inflates to " + Grouped(produced) + " bytes, not the " + Grouped(length) +
               " its entry gives";
    }
    // Compressed bytes left over after the end of the stream are refused as well.
    if (z.avail_in > 0) {
        return "its zlib stream ends " + Grouped(z.avail_in) + " bytes before its compressed data does";
    }
    return {};
}

std::string GumpUnpacker::Unpack(uint16_t compression, std::span<const unsigned char> stored,
                                 uint64_t decompressedLength, size_t want, std::vector<unsigned char>& out) {
    out.clear();
    std::string fault = CheckEntryLengths(compression, stored.size(), decompressedLength);
    if (!fault.empty()) return fault;
    if (compression == 0) {
        out.assign(stored.begin(), stored.begin() + static_cast<ptrdiff_t>(std::min(want, stored.size())));
        return {};
    }
    const auto length = static_cast<size_t>(decompressedLength);
    if (compression == 1) {
        // Inflate still runs through the whole stream; only the output beyond keep is thrown away.
        const size_t keep = std::min(want, length);
        out.resize(keep);
        fault = Inflate(stored, length, out.data(), keep);
        // Bytes may have been written before the fault showed, so they are dropped.
        if (!fault.empty()) out.clear();
        return fault;
    }
    // Kept whole, unlike above, because the transform is undone in this buffer. Here length counts
    // the transform's length field and counts too; the gump's own length comes from inside the
    // data.
    m_inflated.resize(length);
    fault = Inflate(stored, length, m_inflated.data(), length);
    if (!fault.empty()) return fault;
    fault = UndoInPlace(m_inflated.data(), length, want, out);
    if (!fault.empty()) out.clear();
    return fault;
}

std::string GumpUnpacker::UndoTransform(std::span<const unsigned char> t, size_t want,
                                        std::vector<unsigned char>& out) {
    out.clear();
    // Copied, because the transform is undone in place and t is read-only.
    m_inflated.assign(t.begin(), t.end());
    const std::string fault = UndoInPlace(m_inflated.data(), m_inflated.size(), want, out);
    if (!fault.empty()) out.clear();
    return fault;
}

std::string UnpackEntry(uint16_t compression, std::span<const unsigned char> stored,
                        uint64_t decompressedLength, size_t want, std::vector<unsigned char>& out) {
    GumpUnpacker unpacker;
    return unpacker.Unpack(compression, stored, decompressedLength, want, out);
}

std::string UndoTransform(std::span<const unsigned char> t, size_t want, std::vector<unsigned char>& out) {
    GumpUnpacker unpacker;
    return unpacker.UndoTransform(t, want, out);
}

}  // namespace wendrak::uo
