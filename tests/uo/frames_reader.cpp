/*
 * Reads animation frames for tests straight from the bytes of a client's files. MUL frames come in
 * one step: ReadMulFrames finds a record, cuts its block out and hands each frame to ReadSprite.
 * UOP frames take two: FindAnimEntry hashes the entry's name, finds its row and unpacks its data,
 * which the caller passes to DecodeAnimEntry to be walked row by row and drawn through the same
 * ReadSprite. Failures return nothing and a text in error; pass error in empty, since an entry
 * that is in no file leaves it untouched.
 */
#include "frames_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "client_writer.h"
#include "transform_writer.h"

namespace wendrak::uo::testing {
namespace {

constexpr uint32_t kRunsEnd = 0x7FFF7FFF;
constexpr size_t kPalette = 512;
constexpr size_t kRow = 16;
constexpr size_t kUopRow = 34;
constexpr uint32_t kUopFiles = 4;

// Little-endian fields, each read only where the bytes are there.
struct Cursor {
    const unsigned char* p;
    size_t size;

    // Subtracts instead of adding, so a huge offset or length from a file cannot wrap round to a
    // small sum. The readers below check nothing themselves: a call to Has must cover their bytes
    // first.
    bool Has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint64_t Le(size_t at, size_t n) const {
        uint64_t v = 0;
        // Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
        for (size_t i = n; i-- > 0;) v = v << 8 | p[at + i];
        return v;
    }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(Le(at, 2)); }
    int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Le(at, 4)); }
    uint64_t U64(size_t at) const { return Le(at, 8); }
};

std::array<uint8_t, 4> Drawn(uint16_t colour) {
    // Rounds down: 16 gives 4080 / 31 = 131, and 31 gives 255. Bit 15 of the colour is ignored.
    auto eight = [](uint32_t five) { return static_cast<uint8_t>(five * 255 / 31); };
    return {eight(colour >> 10 & 31), eight(colour >> 5 & 31), eight(colour & 31), 255};
}

// A frame's header and runs at `at`, in the palette at `palette`: colour 0
// drawn as opaque black, or with zeroClear not at all.
bool ReadSprite(const Cursor& c, size_t at, size_t palette, bool zeroClear, ReadFrame& f,
                std::string& error) {
    if (!c.Has(at, 8)) {
        error = "a frame's header lies past the data's end";
        return false;
    }
    f.centerX = c.I16(at);
    f.centerY = c.I16(at + 2);
    const int16_t w = c.I16(at + 4), h = c.I16(at + 6);
    // A frame without area is a good one: it comes back 0 x 0 with its centre kept, and no runs or
    // end mark are looked for.
    if (w <= 0 || h <= 0) {
        f.width = f.height = 0;
        return true;
    }
    f.width = static_cast<uint32_t>(w);
    f.height = static_cast<uint32_t>(h);
    f.rgba.assign(size_t{f.width} * f.height * 4, 0);
    const int64_t pixels = int64_t{w} * h;
    for (at += 8;; at += 4) {
        if (!c.Has(at, 4)) {
            error = "a frame's runs have no end mark";
            return false;
        }
        const uint32_t header = c.U32(at);
        if (header == kRunsEnd) return true;
        // Ten-bit two's complement: with bit 9 set the upper bits are filled in, so 0x3FF is -1
        // and 0x200 is -512.
        auto signed10 = [](uint32_t v) { return static_cast<int32_t>(v & 0x200 ? v | 0xFFFFFC00u : v); };
        const int32_t x = signed10(header >> 22 & 0x3FF) + f.centerX;
        // Rows count from the centre plus the height: with h 20 and centerY 3, the top row is
        // stored as -23.
        const int32_t y = signed10(header >> 12 & 0x3FF) + f.centerY + h;
        const uint32_t run = header & 0xFFF;
        const int64_t first = int64_t{y} * w + x;
        // Held to the whole frame, not to the row, so a run may go on into the next row: 10 wide,
        // 4 pixels from x 8, y 0 fill places 8 to 11.
        if (first < 0 || first + run > pixels || !c.Has(at + 4, run)) {
            error = "a run at " + std::to_string(x) + ", " + std::to_string(y) + " of " +
                    std::to_string(run) + " pixels leaves the frame or the data";
            return false;
        }
        for (uint32_t k = 0; k < run; ++k) {
            // The caller has made sure of all 512 palette bytes, so any pixel byte finds its
            // colour.
            const uint16_t colour = c.U16(palette + size_t{c.p[at + 4 + k]} * 2);
            if (zeroClear && colour == 0) continue;
            const std::array<uint8_t, 4> rgba = Drawn(colour);
            std::copy(rgba.begin(), rgba.end(), f.rgba.begin() + (first + k) * 4);
        }
        at += run;
    }
}

// Where a body's records start in anim.idx, by the groups of its number.
uint64_t FirstRecord(uint32_t body) {
    // Five directions an action: 22 * 5 = 110, 13 * 5 = 65, 35 * 5 = 175. Each group starts where
    // the one before ends: 200 * 110 = 22000, and 200 * 65 more is 35000.
    if (body < 200) return uint64_t{body} * 110;
    if (body < 400) return 22000 + uint64_t{body - 200} * 65;
    return 35000 + uint64_t{body - 400} * 175;
}

uint32_t RotateLeft(uint32_t v, int k) {
    // k must be 1 to 31; at 0 the right shift would be by 32, which is undefined.
    return v << k | v >> (32 - k);
}

}  // namespace

uint64_t EntryNameHash(std::string_view name) {
    const auto* k = reinterpret_cast<const unsigned char*>(name.data());
    size_t length = name.size();
    uint32_t a, b, c;
    a = b = c = 0xDEADBEEF + static_cast<uint32_t>(length);
    // Sees k and length as they are at the call, so offsets count from what is left of the name.
    // Bytes past its end count as zero.
    auto word = [&](size_t at, size_t n) {
        uint32_t v = 0;
        for (size_t i = 0; i < n && at + i < length; ++i) v |= uint32_t{k[at + i]} << (8 * i);
        return v;
    };
    // The last 1 to 12 bytes are kept for the closing mix: a 40-byte name takes three rounds and
    // leaves 4. Only an empty name has nothing left, and it skips that mix.
    while (length > 12) {
        a += word(0, 4);
        b += word(4, 4);
        c += word(8, 4);
        a -= c, a ^= RotateLeft(c, 4), c += b;
        b -= a, b ^= RotateLeft(a, 6), a += c;
        c -= b, c ^= RotateLeft(b, 8), b += a;
        a -= c, a ^= RotateLeft(c, 16), c += b;
        b -= a, b ^= RotateLeft(a, 19), a += c;
        c -= b, c ^= RotateLeft(b, 4), b += a;
        k += 12;
        length -= 12;
    }
    if (length == 0) return uint64_t{b} << 32 | c;
    a += word(0, 4);
    if (length > 4) b += word(4, 4);
    if (length > 8) c += word(8, 4);
    c ^= b, c -= RotateLeft(b, 14);
    a ^= c, a -= RotateLeft(c, 11);
    b ^= a, b -= RotateLeft(a, 25);
    c ^= b, c -= RotateLeft(b, 16);
    a ^= c, a -= RotateLeft(c, 4);
    b ^= a, b -= RotateLeft(a, 14);
    c ^= b, c -= RotateLeft(b, 24);
    return uint64_t{b} << 32 | c;
}

std::optional<ReadDirections> ReadMulFrames(const std::filesystem::path& client, uint32_t body,
                                            uint32_t action, std::string& error) {
    const std::string index = ReadFile(client / "anim.idx"), mul = ReadFile(client / "anim.mul");
    const Cursor idx{reinterpret_cast<const unsigned char*>(index.data()), index.size()};
    const Cursor m{reinterpret_cast<const unsigned char*>(mul.data()), mul.size()};
    ReadDirections directions;
    for (uint32_t d = 0; d < 5; ++d) {
        const uint64_t record = FirstRecord(body) + uint64_t{action} * 5 + d;
        // An index that ends before the record is no error: the direction stays without frames.
        if (!idx.Has(record * 12, 12)) continue;
        const uint32_t offset = idx.U32(record * 12), length = idx.U32(record * 12 + 4);
        if (offset == 0xFFFFFFFF || length == 0 || length == 0xFFFFFFFF) continue;
        const std::string where = "direction " + std::to_string(d) + ": ";
        if (!m.Has(offset, length) || length < kPalette + 4) {
            error = where + "its block lies past anim.mul's end or is too short";
            return std::nullopt;
        }
        // Frames are held to this block, so an offset reaching into a neighbouring block is
        // refused.
        const Cursor block{m.p + offset, length};
        const uint32_t count = block.U32(kPalette);
        if (!block.Has(kPalette + 4, size_t{count} * 4)) {
            error = where + "its block has no room for its " + std::to_string(count) + " offsets";
            return std::nullopt;
        }
        for (uint32_t i = 0; i < count; ++i) {
            ReadFrame f;
            // Offsets count from the frame count at byte 512: a lone frame right behind its offset
            // has 8 and lies at 520.
            if (!ReadSprite(block, kPalette + block.U32(kPalette + 4 + i * 4), 0, false, f, error)) {
                error = where + "frame " + std::to_string(i) + ": " + error;
                return std::nullopt;
            }
            directions[d].push_back(std::move(f));
        }
    }
    return directions;
}

std::optional<FoundEntry> FindAnimEntry(const std::filesystem::path& client, uint32_t body, uint32_t action,
                                        std::string& error) {
    char name[64];
    std::snprintf(name, sizeof name, "build/animationlegacyframe/%06u/%02u.bin", body, action);
    const uint64_t hash = EntryNameHash(name);
    for (uint32_t n = 1; n <= kUopFiles; ++n) {
        const std::string file = "AnimationFrame" + std::to_string(n) + ".uop";
        const std::string bytes = ReadFile(client / file);
        const Cursor u{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
        if (!u.Has(0, 28) || u.U32(0) != 0x50594D) continue;
        // A chain that leads back to a block already read ends there instead of going round for
        // ever.
        std::set<uint64_t> seen;
        for (uint64_t block = u.U64(12); block != 0 && u.Has(block, 12) && seen.insert(block).second;
             block = u.U64(block + 4)) {
            const uint32_t rows = u.U32(block);
            // A block is a 4-byte row count, the next block's 8-byte offset, then its rows from
            // byte 12.
            for (uint32_t r = 0; r < rows && u.Has(block + 12 + r * kUopRow, kUopRow); ++r) {
                const size_t at = block + 12 + r * kUopRow;
                if (u.U64(at) == 0 || u.U64(at + 20) != hash) continue;
                FoundEntry e{file, u.U16(at + 32), u.U32(at + 28), u.U32(at + 16), {}, {}};
                // The row's offset points at a header in front of the data, so that header's
                // length is added.
                const uint64_t from = u.U64(at) + u.U32(at + 8);
                const uint32_t stored = u.U32(at + 12);
                if (!u.Has(from, stored)) {
                    error = file + ": " + name + ": its data lies past the file's end";
                    return std::nullopt;
                }
                e.stored.assign(u.p + from, u.p + from + stored);
                const Bytes& packed = e.stored;
                if (e.compression == 0) {
                    e.data = packed;
                    return e;
                }
                Bytes inflated(e.decompressedLength);
                // Goes in as the room there is and comes out as the bytes written, so a stream
                // shorter than its row gives is refused too.
                uLongf size = inflated.size();
                if (e.compression > 3 || e.compression == 2 ||
                    uncompress(inflated.data(), &size, packed.data(), packed.size()) != Z_OK ||
                    size != inflated.size()) {
                    error = file + ": " + name + ": its data does not unpack (compression " +
                            std::to_string(e.compression) + ")";
                    return std::nullopt;
                }
                // decompressedLength counts the bytes before this step, so data can end up with
                // another length.
                if (e.compression == 3) {
                    std::optional<Bytes> undone = DecodeAsTheClientsDo(inflated);
                    if (!undone) {
                        error = file + ": " + name + ": its transform does not undo";
                        return std::nullopt;
                    }
                    inflated = std::move(*undone);
                }
                e.data = std::move(inflated);
                return e;
            }
        }
    }
    return std::nullopt;
}

std::optional<ReadDirections> DecodeAnimEntry(const std::vector<unsigned char>& data, uint32_t action,
                                              uint32_t framesPerDirection, std::string& error) {
    const Cursor c{data.data(), data.size()};
    if (!c.Has(0, 40)) {
        error = "the entry is too short for its header";
        return std::nullopt;
    }
    const uint32_t rows = c.U32(32), table = c.U32(36);
    // 48, 50 and 52 rows give 10, and 47 gives 9. Two rows or fewer give 0, which leaves all
    // directions empty.
    const uint32_t count = framesPerDirection != 0 ? framesPerDirection : (rows + 2) / 5;
    if (!c.Has(table, size_t{rows} * kRow)) {
        error = "the entry's table of " + std::to_string(rows) + " rows lies past its end";
        return std::nullopt;
    }
    ReadDirections directions;
    // The next row not yet used, carried across directions; it moves on only once a row's frame is
    // read into its slot.
    uint32_t r = 0;
    for (uint32_t d = 0; d < 5; ++d) {
        std::vector<ReadFrame>& frames = directions[d];
        for (uint32_t n = 0; n < count; ++n) {
            ReadFrame& f = frames.emplace_back();
            if (r >= rows) continue;
            const size_t at = table + size_t{r} * kRow;
            if (c.U16(at) != action) {
                frames.clear();
                return directions;
            }
            // The numbers run from 1 across the directions; the client takes
            // them less one modulo the count, as a 16-bit value.
            const uint32_t number =
                static_cast<uint16_t>((int32_t{c.U16(at + 2)} - 1) % static_cast<int32_t>(count));
            // The row waits for a later slot: with a count of 3 and rows 1, 3, 4, slot 1 stays 0 x
            // 0 and row 3 goes to slot 2. A row numbered 0 becomes 65535, so with a count of 10 it
            // blocks all slots after it.
            if (n < number) continue;
            // The row is for the next direction: with a count of 3 and rows 1, 4, row 4 gives 0 at
            // slot 1, so direction 0 is filled up to three frames and row 4 is met again at
            // direction 1's slot 0.
            if (n > number) {
                frames.resize(count);
                break;
            }
            // The palette's offset counts from the row's own start, not from the table's.
            const size_t palette = at + c.U32(at + 12);
            if (!c.Has(palette, kPalette) || !ReadSprite(c, palette + kPalette, palette, true, f, error)) {
                error = "direction " + std::to_string(d) + ", frame " + std::to_string(n) + ": " +
                        (error.empty() ? "its palette lies past the entry's end" : error);
                return std::nullopt;
            }
            ++r;
        }
    }
    return directions;
}

}  // namespace wendrak::uo::testing
