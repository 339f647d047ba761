#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "uo/base/byte_source.h"
#include "uo/formats/gump_data.h"
#include "uo/formats/gump_index.h"
#include "uo/formats/gump_pack.h"
#include "client_writer.h"
#include "transform_writer.h"

namespace wendrak::uo {
namespace {

using testing::Bytes;

constexpr size_t kAll = std::numeric_limits<size_t>::max();
constexpr uint16_t kCompressions[] = {0, 1, 3};

Bytes Random(size_t n, uint32_t seed) {
    Bytes out(n);
    uint32_t x = seed;
    for (unsigned char& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x >> 24);
    }
    return out;
}

StoredArt ArtOf(const testing::TestGump& g) {
    return {static_cast<uint32_t>(g.width), static_cast<uint32_t>(g.height),
            Bytes(g.art.begin(), g.art.end())};
}

Bytes SizeThen(uint32_t width, uint32_t height, const Bytes& body) {
    return UopGumpData({width, height, body});
}

struct Case {
    const char* what;
    Bytes final;
};

// Final data of every shape the transform meets: one value, every value,
// values in the order that most moves the list, and noise, whose places
// and steps are spread over all 256 and renumber the encoder's times often.
std::vector<Case> Cases() {
    Bytes every, everyDown;
    for (int round = 0; round < 3; ++round) {
        for (int v = 0; v < 256; ++v) every.push_back(static_cast<unsigned char>(v * 7 + round));
        for (int v = 255; v >= 0; --v) everyDown.push_back(static_cast<unsigned char>(v));
    }
    Bytes runsThenNoise = SizeThen(9, 9, Bytes(3000, 0x11));
    const Bytes noise = Random(5000, 9);
    runsThenNoise.insert(runsThenNoise.end(), noise.begin(), noise.end());
    return {
        {"a placeholder of 0 x 0", UopGumpData({})},
        {"1 x 1", UopGumpData(ArtOf({1, 1, 1, testing::GumpArtBytes({{0x7FFF}})}))},
        {"a gump", UopGumpData(ArtOf(testing::PatternGump(2, 200, 150, 4)))},
        {"random bytes", SizeThen(100, 100, Random(20000, 1))},
        {"one value repeated", Bytes(5000, 0xAB)},
        {"every value, three times", every},
        {"every value from the top, three times", everyDown},
        {"a run, then noise", runsThenNoise},
    };
}

TEST(GumpPack, EachCompressionUnpacksToTheSameData) {
    GumpUnpacker unpacker;
    for (const Case& c : Cases()) {
        for (uint16_t compression : kCompressions) {
            PackedEntry packed;
            ASSERT_EQ(PackGumpEntry(compression, c.final, packed), "") << c.what << ", " << compression;
            Bytes out;
            EXPECT_EQ(unpacker.Unpack(compression, packed.stored, packed.decompressedLength, kAll, out), "")
                << c.what << ", " << compression;
            EXPECT_EQ(out, c.final) << c.what << ", " << compression;
            if (compression == 0) {
                // Stored data has its own length as its decompressed one, as
                // shipped files give it; the unpacker does not look at it.
                EXPECT_EQ(packed.decompressedLength, c.final.size()) << c.what;
            }
        }
    }
}

// The transform decodes as the clients decode it, and is the one the
// tests' own encoder makes with the same one byte of padding.
TEST(GumpPack, TheTransformReadsAsTheClientsReadIt) {
    for (const Case& c : Cases()) {
        const Bytes t = TransformForEntry(c.final);
        ASSERT_GE(t.size(), 4u);
        EXPECT_EQ(LoadU32(t.data()) ^ kTransformLengthKey, c.final.size()) << c.what;
        EXPECT_EQ(testing::DecodeAsTheClientsDo(t), c.final) << c.what;
        EXPECT_EQ(t, testing::Transform(c.final, Bytes{0})) << c.what;

        // Unpadded, the last segment's last byte is never decoded: what the
        // padding is for.
        EXPECT_EQ(testing::DecodeAsTheClientsDo(testing::Transform(c.final)), std::nullopt) << c.what;

        Bytes out;
        EXPECT_EQ(UndoTransform(t, kAll, out), "") << c.what;
        EXPECT_EQ(out, c.final) << c.what;

        // What compression 3 stores is one zlib stream of it.
        PackedEntry packed;
        ASSERT_EQ(PackGumpEntry(3, c.final, packed), "") << c.what;
        EXPECT_EQ(packed.decompressedLength, t.size()) << c.what;
        EXPECT_EQ(UnpackEntry(1, packed.stored, t.size(), kAll, out), "") << c.what;
        EXPECT_EQ(out, t) << c.what;
    }
    // An empty transform is the length and 1,024 bytes of zero counts.
    EXPECT_EQ(testing::DecodeAsTheClientsDo(TransformForEntry({})), Bytes{});
}

// Packed entries in a UOP file: the reader takes each one's size and art
// as they were.
TEST(GumpPack, PackedEntriesReadBackFromAUopFile) {
    const std::vector<StoredArt> arts = {
        ArtOf(testing::PatternGump(0, 44, 71, 1)),
        ArtOf(testing::PatternGump(0, 300, 20, 2)),
        ArtOf({0, 1, 1, testing::GumpArtBytes({{0x0421}})}),
    };
    struct Written {
        uint32_t id;
        uint16_t compression;
        const StoredArt* art;
    };
    std::vector<Written> written;
    for (uint16_t compression : kCompressions) {
        for (const StoredArt& art : arts)
            written.push_back({static_cast<uint32_t>(written.size()) + 50000, compression, &art});
    }
    written.push_back({70000, 3, &arts[0]});  // past a MUL index's slots
    std::string uop;
    testing::PutUopHeader(uop, 28, static_cast<uint32_t>(written.size()),
                          static_cast<uint32_t>(written.size()));
    uop.resize(28 + 12 + written.size() * 34, '\0');
    testing::PutU32(uop, 28, static_cast<uint32_t>(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        PackedEntry packed;
        ASSERT_EQ(PackGumpEntry(written[i].compression, UopGumpData(*written[i].art), packed), "");
        testing::PutUopEntry(
            uop, 28 + 12 + i * 34,
            {uop.size(), 0, static_cast<uint32_t>(packed.stored.size()), UopGumpNameHash(written[i].id),
             Adler32Of(packed.stored), written[i].compression, packed.decompressedLength});
        uop.append(packed.stored.begin(), packed.stored.end());
    }
    MemorySource source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "gumpartLegacyMUL.uop");
    ASSERT_TRUE(index.Usable());
    EXPECT_TRUE(index.Problems().empty());
    for (const Written& w : written) {
        const GumpInfo info = index.Info(w.id);
        EXPECT_EQ(info.state, GumpState::Present) << w.id;
        EXPECT_EQ(info.width, w.art->width) << w.id;
        EXPECT_EQ(info.height, w.art->height) << w.id;
        StoredArt read;
        EXPECT_EQ(index.ReadArt(w.id, {}, read), "") << w.id;
        EXPECT_EQ(read.data, w.art->data) << w.id;
    }
}

TEST(GumpPack, RefusesWhatNoEntryCanHold) {
    const Bytes gump = UopGumpData(ArtOf(testing::PatternGump(1, 20, 20)));
    const Bytes tooLong(kMaxGumpDataLength + 1, 0);
    const Bytes atTheBound(kMaxGumpDataLength, 0);
    const Bytes seven(7, 1), none;
    const std::string unknown =
        " is unknown: a gump is stored as it is (0), as a zlib stream (1) or transformed and then as a zlib "
        "stream (3)";
    const std::string past = " bytes is more than the 16,777,216 a gump may have";
    struct Refusal {
        const char* what;
        uint16_t compression;
        const Bytes* final;
        std::string problem;
    } cases[] = {
        {"compression 2", 2, &gump, "its compression 2" + unknown},
        {"compression 4", 4, &gump, "its compression 4" + unknown},
        {"compression 65535", 65535, &gump, "its compression 65535" + unknown},
        {"no size", 0, &seven, "its data of 7 bytes is shorter than the 8-byte size header"},
        {"nothing", 3, &none, "its data of 0 bytes is shorter than the 8-byte size header"},
        {"too long, stored", 0, &tooLong, "its data of 16,777,217" + past},
        {"too long, zlib", 1, &tooLong, "its data of 16,777,217" + past},
        {"too long, transformed", 3, &tooLong, "its data of 16,777,217" + past},
        // The transform adds its length, counts and padding: more than an
        // entry's decompressed length may be.
        {"transformed past the bound", 3, &atTheBound, "its decompressed length of 16,778,245" + past},
    };
    for (const Refusal& c : cases) {
        PackedEntry packed{Bytes(3, 0xEE), 99};
        EXPECT_EQ(PackGumpEntry(c.compression, *c.final, packed), c.problem) << c.what;
        EXPECT_TRUE(packed.stored.empty()) << c.what;
        EXPECT_EQ(packed.decompressedLength, 0u) << c.what;
    }
    // Up to the bound, compression 0 and 1 take it.
    for (uint16_t compression : {0, 1}) {
        PackedEntry packed;
        EXPECT_EQ(PackGumpEntry(compression, atTheBound, packed), "") << compression;
        EXPECT_EQ(packed.decompressedLength, kMaxGumpDataLength) << compression;
    }
}

TEST(GumpPack, Adler32IsZlibs) {
    const std::string_view text =
        "Wikipedia";  // its Adler-32 is the worked example of the checksum's article
    EXPECT_EQ(Adler32Of({reinterpret_cast<const unsigned char*>(text.data()), text.size()}), 0x11E60398u);
    EXPECT_EQ(Adler32Of({}), 1u);
    // A zlib stream ends with the Adler-32 of what it holds, high byte first.
    for (const Case& c : Cases()) {
        PackedEntry packed;
        ASSERT_EQ(PackGumpEntry(1, c.final, packed), "") << c.what;
        const unsigned char* end = packed.stored.data() + packed.stored.size();
        const uint32_t trailer =
            uint32_t{end[-4]} << 24 | uint32_t{end[-3]} << 16 | uint32_t{end[-2]} << 8 | end[-1];
        EXPECT_EQ(Adler32Of(c.final), trailer) << c.what;
    }
}

}  // namespace
}  // namespace wendrak::uo
