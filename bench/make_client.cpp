// Writes a full-size synthetic client for the benchmark: 65,535 gump slots
// as MUL in DIR/mul, as UOP in DIR/uop and as UOP whose every entry is
// zlib and the transform (compression 3) in DIR/uop3, each folder with a
// full tiledata, a gump.def, the five anim indexes beside sparse .mul files,
// a mobtypes.txt and three AnimationFrame UOP files whose entries hold
// frames that decode; in the folders that audit is timed on, the blocks of
// the animations their wearables name hold such frames too (WriteWornFrames;
// DIR/NAME.frame-bytes says how many bytes of frames audit reads in
// DIR/NAME). The gump art is a
// 600 MiB sparse file whose real entries are spread over its whole length,
// so reads land across it. DIR/many is DIR/mul with 20,000 wearables in its
// tiledata, DIR/real a client shaped like a real 7.0.102 one (see
// WriteRealClient), DIR/full a MUL client whose every slot but a few holds
// a gump drawn in full (see WriteFullClient), for export, with the items'
// art in artidx.mul and art.mul (see WriteFullArt), for png --art and
// export --art, and
// DIR/import-small, DIR/import-large and DIR/import-images two current
// clients' gump files and the images to import into them (see
// WriteImportClient), and DIR/import-huge 24 images of the largest size a
// gump's picture may have, for import's peak memory; DIR/import-art-small,
// DIR/import-art-large and DIR/import-art-images the same for items' art
// in artLegacyMUL.uop (see ArtImportRows), DIR/anim-import-small,
// DIR/anim-import-large and DIR/anim-import.vd two clients' anim files and
// a people body's frames to import into them (see WriteAnimImportClients),
// DIR/frames a people-type
// body's frames in anim.mul and AnimationFrame1.uop (see WriteFramesClient),
// and DIR/preview a people body and five wearables with frames the size of
// real ones, for preview (see WritePreviewClient).
//
//   wendrak_make_client [--only mul|uop|uop3|many|real|full|import|anim-import|frames|preview] DIR
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "uo/chain.h"
#include "uo/client.h"
#include "uo/pictures/paperdoll.h"
#include "uo/formats/mob_types.h"
#include "uo/formats/anim_index.h"
#include "uo/formats/anim_vd.h"
#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "uo/formats/tiledata.h"
#include "tests/uo/anim_writer.h"
#include "tests/uo/client_writer.h"
#include "tests/uo/image_writer.h"
#include "tests/uo/transform_writer.h"

namespace fs = std::filesystem;
using namespace wendrak;
using namespace wendrak::uo;
using namespace wendrak::uo::testing;

namespace {

constexpr uint64_t kArtSize = uint64_t{600} << 20;
// One large gump of many colours for the png benchmark, its MUL art at the
// end of gumpart.mul.
constexpr uint32_t kPictureGump = 11999;
constexpr uint64_t kPictureRoom = uint64_t{1} << 20;
constexpr uint32_t kEntriesPerBlock = 1000;
constexpr uint32_t kStaticGroups = 2048;  // 0x10000 items

// A fixed-seed generator: the same client on every run and machine.
class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15) : m_state(seed) {}
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 32);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint64_t m_state;
};

// Low gumps (interface art) mostly there, nearly every male paperdoll gump,
// and about 40 % of the female ones, as in the clients modders work on.
std::vector<TestGump> ChooseGumps(Random& random) {
    std::vector<TestGump> gumps;
    auto add = [&](uint32_t id) {
        gumps.push_back(
            {id, static_cast<int32_t>(20 + random.Below(280)), static_cast<int32_t>(20 + random.Below(280))});
    };
    for (uint32_t id = 0; id < kPictureGump; ++id) {
        if (random.Below(10) < 9) add(id);
    }
    gumps.push_back({kPictureGump, 400, 600});
    // Every 500 male gumps a short run is missing, so that free finds some.
    uint32_t gapEnd = 0;
    for (uint32_t id = kMaleGumpOffset; id < kFemaleGumpOffset; ++id) {
        if ((id - kMaleGumpOffset) % 500 == 250) gapEnd = id + 1 + random.Below(16);
        if (id >= gapEnd) add(id);
    }
    for (uint32_t id = kFemaleGumpOffset; id <= kLastGumpSlot; ++id) {
        if (random.Below(10) < 4) add(id);
    }
    return gumps;
}

// A gump's image as gumpart.mul stores it: a table of row offsets (in
// 4-byte units from the table's start), then one run (colour, length) per row.
std::string GumpImage(const TestGump& g) {
    const auto rows = static_cast<size_t>(g.height);
    std::string image;
    for (size_t row = 0; row < rows; ++row) PutU32(image, row * 4, static_cast<uint32_t>(rows + row));
    for (size_t row = 0; row < rows; ++row) {
        PutU16(image, (rows + row) * 4, static_cast<uint16_t>(0x8000 | row));
        PutU16(image, (rows + row) * 4 + 2, static_cast<uint16_t>(g.width));
    }
    return image;
}

class SparseFile {
public:
    // With keep, the file as it is, to write over.
    explicit SparseFile(const fs::path& path, bool keep = false) : m_path(path) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (keep ? 0 : O_TRUNC) | O_CLOEXEC, 0644);
        if (m_fd < 0) Fail("cannot create");
    }
    ~SparseFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;

    void WriteAt(uint64_t offset, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail("cannot write");
            bytes.remove_prefix(static_cast<size_t>(n));
            offset += static_cast<uint64_t>(n);
        }
    }
    // The rest up to size stays a hole: no disk space, reads give zeros.
    void Finish(uint64_t size) {
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || ::close(m_fd) != 0) Fail("cannot finish");
        m_fd = -1;
    }

private:
    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string(what) + " " + m_path.string() + ": " + std::strerror(errno));
    }
    fs::path m_path;
    int m_fd = -1;
};

// Each gump gets an equal share of the art file; its image starts there.
void WriteMulClient(const fs::path& dir, const std::vector<TestGump>& gumps) {
    std::string index(size_t{kGumpSlotCount} * 12, '\xFF');
    SparseFile art(dir / "gumpart.mul");
    const uint64_t share = (kArtSize - kPictureRoom) / gumps.size() & ~uint64_t{15};
    for (size_t i = 0; i < gumps.size(); ++i) {
        const TestGump& g = gumps[i];
        const bool picture = g.id == kPictureGump;
        const std::string image = picture ? GumpArtBytes(ArtPattern(400, 600, 7)) : GumpImage(g);
        if (image.size() > kPictureRoom) throw std::runtime_error("the large gump is larger than its room");
        const uint64_t at = picture ? kArtSize - kPictureRoom : i * share;
        art.WriteAt(at, image);
        PutMulRecord(index, g, static_cast<uint32_t>(at), static_cast<uint32_t>(image.size()));
    }
    art.Finish(kArtSize);
    WriteFile(dir / "gumpidx.mul", index);
}

// Real clients put each table block in front of the data of its entries,
// so the blocks too are spread over the file. Compression 0 stores each
// gump as it is; 3 as its data transformed, then in zlib.
void WriteUopClient(const fs::path& dir, const std::vector<TestGump>& gumps, uint16_t compression) {
    constexpr size_t kHeader = 28, kBlockHeader = 12, kEntry = 34;
    SparseFile uop(dir / "gumpartLegacyMUL.uop");
    const size_t blocks = (gumps.size() + kEntriesPerBlock - 1) / kEntriesPerBlock;
    const uint64_t blockShare = (kArtSize - kHeader) / blocks & ~uint64_t{15};

    std::string header;
    PutUopHeader(header, kHeader, kEntriesPerBlock, static_cast<uint32_t>(gumps.size()));
    uop.WriteAt(0, header);

    for (size_t b = 0; b < blocks; ++b) {
        const uint64_t blockAt = kHeader + b * blockShare;
        const size_t first = b * kEntriesPerBlock;
        const size_t count = std::min<size_t>(kEntriesPerBlock, gumps.size() - first);
        const uint64_t dataStart = blockAt + kBlockHeader + count * kEntry;
        const uint64_t share = (blockShare - (dataStart - blockAt)) / count & ~uint64_t{15};

        std::string block;
        PutU32(block, 0, static_cast<uint32_t>(count));
        PutU64(block, 4, b + 1 < blocks ? blockAt + blockShare : 0);
        for (size_t i = 0; i < count; ++i) {
            const TestGump& g = gumps[first + i];
            std::string data;
            PutU32(data, 0, static_cast<uint32_t>(g.width));
            PutU32(data, 4, static_cast<uint32_t>(g.height));
            data += g.art.empty() ? GumpImage(g) : g.art;
            std::optional<uint32_t> inflated;
            if (compression == 3) {
                const Bytes t = Transform(Bytes(data.begin(), data.end()));
                const Bytes z = Deflate(t);
                inflated = static_cast<uint32_t>(t.size());
                data.assign(z.begin(), z.end());
            }
            if (data.size() > share) throw std::runtime_error("a gump's data is larger than its share");
            const uint64_t dataAt = dataStart + i * share;
            uop.WriteAt(dataAt, data);

            uint32_t c = 0, bHash = 0;
            HashLittle2(data, c, bHash);
            // No header before the data.
            PutUopEntry(block, kBlockHeader + i * kEntry,
                        {dataAt, 0, static_cast<uint32_t>(data.size()), UopNameHash(UopGumpName(g.id)), c,
                         compression, inflated});
        }
        uop.WriteAt(blockAt, block);
    }
    uop.Finish(kArtSize);
}

// The animations wearables name start here (MakeTileData, WriteRealClient).
constexpr uint32_t kFirstWornBody = 0x190;
// The most frames a direction has in an anim file's block, and those of an
// AnimationFrame entry.
constexpr uint32_t kMulWornFrames = 10, kUopWornFrames = 2;

// Wearables (5,000 unless told), each at an item of its own, naming
// animations, some of them more than once, with their layers and names;
// named[anim] is set for each.
std::string MakeTileData(Random& random, std::vector<bool>& named, size_t wearables = 5000) {
    named.assign(0x10000, false);
    std::vector<TestItem> items;
    std::vector<bool> taken(0x10000);
    while (items.size() < wearables) {
        const uint32_t index = 0x1500 + random.Below(0x10000 - 0x1500);
        if (taken[index]) continue;
        taken[index] = true;
        const auto anim = static_cast<uint16_t>(kFirstWornBody + random.Below(0x1600 - kFirstWornBody));
        named[anim] = true;
        items.push_back({index, kWearableFlag | 0x1, anim, static_cast<uint8_t>(1 + random.Below(24)),
                         "item " + std::to_string(items.size())});
    }
    return WriteTileData(true, kStaticGroups, items);
}

// Female gumps shown as the male art, as modders fill the gap.
std::string MakeGumpDef(const std::vector<TestGump>& gumps) {
    std::string def = "# gump.def: missing gumps and what the client shows instead\n";
    def += "// ORIG {NEW} HUE\n";
    std::vector<bool> present(kGumpSlotCount, false);
    for (const TestGump& g : gumps) present[g.id] = true;
    int lines = 0;
    for (uint32_t id = kFemaleGumpOffset; id <= kLastGumpSlot && lines < 200; id += 7) {
        if (present[id]) continue;
        def += std::to_string(id) + " {" + std::to_string(id - 10000) + "} 0\n";
        ++lines;
    }
    return def;
}

// The bodies of each anim file, as the client's own files have them: anim5
// the largest, at about 12 MB of index. Each .mul is a sparse file.
struct AnimFileShape {
    AnimFile file;
    uint32_t bodies;
    uint64_t mulSize;
};
constexpr AnimFileShape kAnimShapes[] = {
    {AnimFile::Anim, 1100, uint64_t{380} << 20},  {AnimFile::Anim2, 600, uint64_t{60} << 20},
    {AnimFile::Anim3, 1100, uint64_t{210} << 20}, {AnimFile::Anim4, 1100, uint64_t{120} << 20},
    {AnimFile::Anim5, 6000, uint64_t{900} << 20},
};
// Bodies from here on have their frames in AnimationFrameN.uop.
constexpr uint32_t kFirstUopBody = 1300;
constexpr uint32_t kUopBodies = 300;
constexpr uint64_t kAnimFrameSize = uint64_t{200} << 20;

// The bytes of the .mul each record of the file has.
uint64_t ShareOf(const AnimFileShape& shape) {
    const AnimRecords last = AnimRecordsOf(shape.file, shape.bodies - 1);
    return shape.mulSize / (last.firstRecord + uint64_t{last.actions} * kAnimDirections);
}

// Six bodies in ten have frames; of those, four actions in five, in all
// directions. Each record gets an equal share of the .mul and a block of
// half of it to all of it, a hole until WriteWornFrames gives it frames.
std::string MakeAnimIndex(Random& random, const AnimFileShape& shape) {
    const AnimRecords last = AnimRecordsOf(shape.file, shape.bodies - 1);
    const uint64_t records = last.firstRecord + uint64_t{last.actions} * kAnimDirections;
    std::string index(static_cast<size_t>(records * 12), '\xFF');
    const uint64_t share = ShareOf(shape);
    for (uint32_t body = 0; body < shape.bodies; ++body) {
        if (random.Below(10) >= 6) continue;
        const AnimRecords r = AnimRecordsOf(shape.file, body);
        for (uint32_t a = 0; a < r.actions; ++a) {
            if (random.Below(5) == 0) continue;
            for (uint32_t d = 0; d < kAnimDirections; ++d) {
                const uint64_t record = r.firstRecord + uint64_t{a} * kAnimDirections + d;
                PutAnimRecord(
                    index, record, static_cast<uint32_t>(record * share),
                    static_cast<int32_t>(share / 2 + random.Below(static_cast<uint32_t>(share / 2))));
            }
        }
    }
    return index;
}

// A line for most bodies of the anim files and for every UOP body, in the
// forms real files mix, one form a stretch of lines.
std::string MakeMobTypes(Random& random) {
    static const char* const kTypes[] = {"MONSTER", "SEA_MONSTER", "ANIMAL", "HUMAN", "EQUIPMENT"};
    std::vector<TestMobType> lines;
    for (uint32_t body = 0; body < kFirstUopBody + kUopBodies; ++body) {
        const bool uop = body >= kFirstUopBody;
        if (!uop && random.Below(10) >= 7) continue;
        const char* type = body < 200   ? kTypes[random.Below(2)]
                           : body < 400 ? kTypes[2]
                                        : kTypes[3 + random.Below(2)];
        lines.push_back({body, type, (uop ? kMobUopFrames : 0) | random.Below(4)});
    }
    std::string text = "# mobtypes.txt: body, type, flags (10000: frames in AnimationFrame*.uop)\r\n";
    const uint32_t forms[] = {kMobTabs | kMobCrlf, kMobMixedBlanks | kMobTrailing, kMobComments | kMobCrOnly,
                              kMobBlankLines | kMobCrlf | kMobCrOnly, kMobTabs | kMobTrailing};
    for (size_t first = 0, part = 0; first < lines.size(); first += 400, ++part) {
        const size_t count = std::min<size_t>(400, lines.size() - first);
        text += WriteMobTypes(std::span(lines).subspan(first, count), forms[part % std::size(forms)]);
    }
    return text;
}

// The UOP bodies' actions, dealt out to the three files in turn; a body's
// actions mostly in one file, as the client's files keep them. Each entry
// is its frames, compressed; stored[body] adds up the bytes of its entries.
void WriteAnimFrameFiles(Random& random, const fs::path& dir, std::vector<uint64_t>& stored) {
    stored.assign(kFirstUopBody + kUopBodies, 0);
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> files(3);
    for (uint32_t body = kFirstUopBody; body < kFirstUopBody + kUopBodies; ++body) {
        const uint32_t actions = 20 + random.Below(60);
        for (uint32_t a = 0; a < actions; ++a) {
            files[(body + (random.Below(8) == 0)) % 3].push_back({body, a});
        }
    }
    constexpr size_t kHeader = 28, kBlockHeader = 12, kEntry = 34;
    for (size_t f = 0; f < files.size(); ++f) {
        SparseFile uop(dir / ("AnimationFrame" + std::to_string(f + 1) + ".uop"));
        const auto& entries = files[f];
        const size_t blocks = (entries.size() + kEntriesPerBlock - 1) / kEntriesPerBlock;
        const uint64_t blockShare = (kAnimFrameSize - kHeader) / blocks & ~uint64_t{15};
        std::string header;
        PutUopHeader(header, kHeader, kEntriesPerBlock, static_cast<uint32_t>(entries.size()));
        uop.WriteAt(0, header);
        for (size_t b = 0; b < blocks; ++b) {
            const uint64_t blockAt = kHeader + b * blockShare;
            const size_t first = b * kEntriesPerBlock;
            const size_t count = std::min<size_t>(kEntriesPerBlock, entries.size() - first);
            const uint64_t dataStart = blockAt + kBlockHeader + kEntriesPerBlock * kEntry;
            const uint64_t share = (blockShare - (dataStart - blockAt)) / count & ~uint64_t{15};
            std::string block(kBlockHeader + kEntriesPerBlock * kEntry, '\0');
            PutU32(block, 0, static_cast<uint32_t>(count));
            PutU64(block, 4, b + 1 < blocks ? blockAt + blockShare : 0);
            for (size_t i = 0; i < count; ++i) {
                const auto [body, action] = entries[first + i];
                TestUopAction frames{body, action, {}, 0, {}};
                for (uint32_t d = 0; d < kAnimDirections; ++d)
                    frames.directions[d] = PatternBlock(PatternSeed(body, action, d), kUopWornFrames);
                const std::string plain = UopActionBytes(frames);
                const Bytes z =
                    Deflate(std::span(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()));
                if (z.size() > share) throw std::runtime_error("an AnimationFrame entry past its share");
                uop.WriteAt(dataStart + i * share,
                            std::string_view(reinterpret_cast<const char*>(z.data()), z.size()));
                stored[body] += z.size();
                PutUopEntry(block, kBlockHeader + i * kEntry,
                            {dataStart + i * share, 0, static_cast<uint32_t>(z.size()),
                             UopNameHash(AnimFrameEntryName(body, action)), 0, 1,
                             static_cast<uint32_t>(plain.size())});
            }
            uop.WriteAt(blockAt, block);
        }
        uop.Finish(kAnimFrameSize);
    }
}

// The frames of the animations named (and the human bodies', whose
// actions audit compares with), where the companion's own routes say the
// client takes them from, made to decode: a body's MUL blocks one after
// another from where its first record points, as the client's files lay
// them, each with as many frames a direction as a record's share holds up
// to kMulWornFrames, and its record pointing at it. Returns the bytes
// of them and of the UOP entries that audit reads (stored[body], as
// WriteAnimFrameFiles gives them).
uint64_t WriteWornFrames(const fs::path& dir, std::vector<bool> named, const std::vector<uint64_t>& stored) {
    named[IdsOf(Body::Human).male] = named[IdsOf(Body::Human).female] = true;
    std::vector<std::vector<uint32_t>> mulBodies(std::size(kAnimFiles));
    uint64_t bytes = 0;
    {
        Client client;
        ProblemList problems;
        if (!client.Open(dir.string(), kReadAnimations, problems))
            throw std::runtime_error("cannot open " + dir.string());
        for (uint32_t anim = 0; anim < named.size(); ++anim) {
            if (!named[anim]) continue;
            const AnimationRoute route = client.AnimationOf(anim);
            if (route.file.empty()) continue;
            if (route.uop) {
                bytes += route.body < stored.size() ? stored[route.body] : 0;
            } else {
                mulBodies[static_cast<size_t>(route.mul)].push_back(route.body);
            }
        }
    }
    for (const AnimFileShape& shape : kAnimShapes) {
        std::vector<uint32_t>& bodies = mulBodies[static_cast<size_t>(shape.file)];
        if (bodies.empty()) continue;
        std::sort(bodies.begin(), bodies.end());
        bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
        std::string index = ReadFile(dir / AnimIndexName(shape.file));
        SparseFile mul(dir / AnimDataName(shape.file), true);
        const uint64_t share = ShareOf(shape);
        for (uint32_t body : bodies) {
            const AnimRecords r = AnimRecordsOf(shape.file, body);
            uint64_t next = UINT64_MAX;  // where the body's next block goes
            for (uint32_t a = 0; a < r.actions; ++a) {
                for (uint32_t d = 0; d < kAnimDirections; ++d) {
                    const uint64_t record = r.firstRecord + uint64_t{a} * kAnimDirections + d;
                    uint32_t offset;
                    std::memcpy(&offset, index.data() + record * 12, 4);
                    if (offset == UINT32_MAX) continue;
                    std::string block;
                    for (uint32_t frames = kMulWornFrames; frames > 0; --frames) {
                        block = MulBlockBytes(PatternBlock(PatternSeed(body, a, d), frames));
                        if (block.size() <= share) break;
                    }
                    if (block.size() > share) throw std::runtime_error("a block past its share of the .mul");
                    if (next == UINT64_MAX) next = offset;
                    mul.WriteAt(next, block);
                    PutAnimRecord(index, record, static_cast<uint32_t>(next),
                                  static_cast<int32_t>(block.size()));
                    next += block.size();
                    bytes += block.size();
                }
            }
        }
        mul.Finish(shape.mulSize);
        WriteFile(dir / AnimIndexName(shape.file), index);
    }
    return bytes;
}

// Paperdoll art as the client's gumps have it: a shape of shaded colour
// (a body's skin, an item's cloth) on transparency, from the origin.
Pixels ShapeArt(uint32_t width, uint32_t height, uint32_t seed) {
    Pixels rows(height, std::vector<uint16_t>(width, 0));
    const uint32_t r = 8 + seed % 20, g = 6 + seed / 20 % 20, b = 4 + seed / 400 % 20;
    const double cx = width / 2.0, cy = height / 2.0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            if (dx * dx + dy * dy > 1) continue;
            // Lit from the left, with the weave's grain.
            const uint32_t shade = x * 6 / width + (y / 4 & 1);
            rows[y][x] =
                static_cast<uint16_t>((r > shade ? r - shade : 0) << 10 | (g > shade ? g - shade : 0) << 5 |
                                      (b > shade ? b - shade : 0));
        }
    }
    return rows;
}

// A client shaped like a real 7.0.102 one, as modders' clients are: its
// gumps stored in gumpartLegacyMUL.uop uncompressed (the clients compress
// them from 7.0.104 on), 1,124 wearable items of the wide tiledata, many of
// them sharing an animation, their male gumps nearly all there and their
// female ones in three cases of five, the three bodies' gumps, 3,000 hues,
// gump.def fills for some of the missing female gumps, and the definition
// files as shipped: mobtypes.txt with EQUIPMENT lines that have no flags
// ("492 EQUIPMENT # Bandanna") and lines with a fourth column, a
// Bodyconv.def that names some bodies twice, and an Equipconv.def with
// lines whose CONVERT-TO is -1 ("666 865 -1 50885 0") and lines without a
// hue ("401 680 685 60685"). The names are cased as the client has them.
constexpr size_t kRealWearables = 1124;

void WriteRealClient(const fs::path& dir, Random& random, std::vector<bool>& named) {
    static const struct {
        const char* name;
        uint8_t layer;
    } kKinds[] = {{"robe", 22},    {"cloak", 20},    {"tunic", 13},    {"shirt", 5},     {"doublet", 13},
                  {"surcoat", 17}, {"kilt", 24},     {"skirt", 24},    {"apron", 12},    {"sash", 17},
                  {"boots", 3},    {"sandals", 3},   {"gloves", 7},    {"cap", 6},       {"bandana", 6},
                  {"ring", 8},     {"bracelet", 14}, {"earrings", 18}, {"necklace", 10}, {"gorget", 10},
                  {"helm", 6},     {"sleeves", 19},  {"leggings", 4},  {"quiver", 20}};
    static const char* const kMakes[] = {"",         "fancy ", "elven ", "gargish ", "leather ",
                                         "studded ", "bone ",  "fur ",   "hooded ",  "woven "};
    // The animations worn, from 0x190 up with gaps; the items pick among
    // them, so many share one (dyed or reworked versions of an item).
    std::vector<uint32_t> anims;
    for (uint32_t a = kFirstWornBody; anims.size() < 700; ++a) {
        if (random.Below(3) != 0) anims.push_back(a);
    }
    // The items and equipconv.def's lines name these alone.
    named.assign(0x10000, false);
    for (uint32_t a : anims) named[a] = true;
    std::vector<TestItem> items;
    std::vector<bool> taken(0x10000);
    while (items.size() < kRealWearables) {
        const uint32_t index = 0x1300 + random.Below(0xA000 - 0x1300);
        if (taken[index]) continue;
        taken[index] = true;
        const auto& kind = kKinds[random.Below(std::size(kKinds))];
        std::string name = std::string(kMakes[random.Below(std::size(kMakes))]) + kind.name;
        items.push_back({index, kWearableFlag | (random.Below(10) < 3 ? kPartialHueFlag : 0u),
                         static_cast<uint16_t>(anims[random.Below(static_cast<uint32_t>(anims.size()))]),
                         kind.layer, name});
    }
    std::sort(items.begin(), items.end(),
              [](const TestItem& a, const TestItem& b) { return a.index < b.index; });
    WriteFile(dir / "tiledata.mul", WriteTileData(true, kStaticGroups, items));

    std::vector<TestGump> gumps;
    // Interface art below the paperdolls' bodies and items, without art of
    // its own (four bytes a row); the bodies' gumps among these IDs are the
    // bodies' own, below, since each name is in the file once, as it must
    // be for the client to load it.
    const auto isBody = [](uint32_t id) {
        for (Body body : kBodies) {
            if (id == BodyGumpsOf(body).male || id == BodyGumpsOf(body).female) return true;
        }
        return false;
    };
    for (uint32_t id = 0x10; id < 0x3000; ++id) {
        if (random.Below(10) >= 8) continue;
        const TestGump g{id, static_cast<int32_t>(20 + random.Below(200)),
                         static_cast<int32_t>(20 + random.Below(200))};
        if (!isBody(id)) gumps.push_back(g);
    }
    for (Body body : kBodies) {
        const BodyGumps g = BodyGumpsOf(body);
        for (uint32_t id : {g.male, g.female}) {
            gumps.push_back({id, 180, 250, GumpArtBytes(ShapeArt(180, 250, id))});
        }
    }
    std::string def = "# gump.def: missing gumps and what the client shows instead\r\n";
    for (uint32_t a : anims) {
        for (Gender gender : {Gender::Male, Gender::Female}) {
            const bool there = random.Below(100) < (gender == Gender::Male ? 96u : 60u);
            const auto id = static_cast<uint32_t>(GumpOf(a, gender));
            if (!there) {
                if (gender == Gender::Female && random.Below(3) == 0) {
                    def += std::to_string(id) + " {" + std::to_string(GumpOf(a, Gender::Male)) + "} " +
                           std::to_string(random.Below(4) == 0 ? 1 + random.Below(3000) : 0) + "\r\n";
                }
                continue;
            }
            const uint32_t w = 40 + random.Below(140), h = 60 + random.Below(190);
            gumps.push_back(
                {id, static_cast<int32_t>(w), static_cast<int32_t>(h), GumpArtBytes(ShapeArt(w, h, id))});
        }
    }
    std::sort(gumps.begin(), gumps.end(), [](const TestGump& a, const TestGump& b) { return a.id < b.id; });
    WriteUopClient(dir, gumps, 0);
    WriteFile(dir / "gump.def", def);

    std::vector<std::array<uint16_t, 32>> hues(3000);
    for (size_t h = 0; h < hues.size(); ++h) {
        for (uint32_t i = 0; i < 32; ++i) {
            hues[h][i] = static_cast<uint16_t>((i * (h % 7 + 1) / 7) << 10 | (i * (h % 5 + 1) / 5) << 5 |
                                               (i * (h % 3 + 1) / 3));
        }
    }
    WriteFile(dir / "hues.mul", WriteHues(hues));

    // mobtypes.txt as MakeMobTypes has it, then the worn animations'
    // EQUIPMENT lines, many without flags, and lines with a fourth column.
    std::string mobTypes = MakeMobTypes(random);
    std::vector<TestMobType> worn;
    for (size_t i = 0; i < items.size(); i += 5) {
        TestMobType line{items[i].anim, "EQUIPMENT", 0};
        if (i % 2 == 0) {
            line.noFlags = true;
            line.after = "# " + items[i].name;
        } else if (i % 3 == 0) {
            line.after = std::to_string(random.Below(2));
        }
        worn.push_back(line);
    }
    mobTypes += WriteMobTypes(worn, kMobCrlf);
    WriteFile(dir / "mobtypes.txt", mobTypes);

    // Monsters and animals of the later files, some named twice (the later
    // line counts).
    std::vector<TestBodyConv> bodies;
    for (uint32_t body = 1; bodies.size() < 300; body += 1 + random.Below(4)) {
        TestBodyConv line;
        line.body = body;
        line.anims[random.Below(4)] = static_cast<int32_t>(random.Below(1000));
        line.form.gaps = {"\t"};
        line.form.end = LineEnd::CrLf;
        bodies.push_back(line);
        if (random.Below(30) == 0) {
            line.anims = {-1, -1, -1, -1, -1};
            line.anims[random.Below(4)] = static_cast<int32_t>(random.Below(1000));
            bodies.push_back(line);
        }
    }
    WriteFile(dir / "Bodyconv.def", WriteBodyConv(bodies).text);

    // Elves and gargoyles wear some items as others; the female human body
    // a few as well.
    const uint32_t kElfMale = IdsOf(Body::Elf).male, kElfFemale = IdsOf(Body::Elf).female;
    const uint32_t kGargoyleMale = IdsOf(Body::Gargoyle).male, kHumanFemale = IdsOf(Body::Human).female;
    std::vector<TestEquipConv> conversions;
    for (size_t i = 0; i < anims.size(); i += 7) {
        const uint32_t a = anims[i], other = anims[(i + 3) % anims.size()];
        TestEquipConv line;
        line.body = kElfMale;
        line.equipment = a;
        line.convertTo = other;
        line.form.gaps = {"\t"};
        line.form.end = LineEnd::CrLf;
        conversions.push_back(line);
        line.body = kElfFemale;
        line.gump = -1;
        conversions.push_back(line);
        line.body = kGargoyleMale;  // "666 865 -1 50885 0"
        line.convertToNone = true;
        line.gump = static_cast<int32_t>(GumpOf(other, Gender::Male));
        conversions.push_back(line);
        if (i % 21 == 0) {
            line.body = kHumanFemale;  // "401 680 685 60685"
            line.convertToNone = false;
            line.gump = static_cast<int32_t>(GumpOf(other, Gender::Female));
            line.noHue = true;
            line.form.gaps = {" "};
            conversions.push_back(line);
        }
    }
    WriteFile(dir / "Equipconv.def", WriteEquipConv(conversions).text);
}

// A full client, as current ones fill their 65,535 slots: a gump of
// shaded colour in nearly every slot, from 16 x 16 to 255 x 255, its art
// one of 1,000 shapes that the records share, so that gumpart.mul stays
// small while every gump is drawn in full; one slot in 128 empty and one
// in 256 a record without a size.
void WriteFullClient(const fs::path& dir, Random& random) {
    fs::create_directories(dir);
    struct Shape {
        int32_t width, height;
        uint32_t offset, length;
    };
    std::string art;
    std::vector<Shape> shapes;
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t w = 16 + random.Below(240), h = 16 + random.Below(240);
        const std::string bytes = GumpArtBytes(ShapeArt(w, h, i));
        shapes.push_back({static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<uint32_t>(art.size()),
                          static_cast<uint32_t>(bytes.size())});
        art += bytes;
    }
    std::string index(size_t{kGumpSlotCount} * 12, '\xFF');
    for (uint32_t id = 0; id < kGumpSlotCount; ++id) {
        const uint32_t kind = random.Below(256);
        if (kind < 2) continue;
        const Shape& s = shapes[random.Below(static_cast<uint32_t>(shapes.size()))];
        PutMulRecord(index, {id, kind == 2 ? 0 : s.width, s.height}, s.offset, s.length);
    }
    WriteFile(dir / "gumpidx.mul", index);
    WriteFile(dir / "gumpart.mul", art);
}

// Clients to import into, as current ones are: gumpartLegacyMUL.uop alone,
// its tens of thousands of gumps all compressed (zlib over the transform),
// each row's data hash the Adler-32 of its stored bytes, every table block
// of 1,000 rows before the data of its entries, a free row of zeros here
// and there and the last block's unused rows free. DIR/import-small holds
// it whole, about 20 MB; DIR/import-large is the same table and data with
// the blocks spread over 230 MB, each followed by its entries' data and
// then a hole (only the table and a few entries are read). DIR/import-images
// holds 1,000 PNGs of paperdoll gumps to import, half of them gumps the
// clients have, half new ones.
constexpr uint64_t kLargeImportSize = uint64_t{230} * 1000 * 1000;
constexpr size_t kImportImages = 1000;

// Art as painters make it: a robe's shape, widening to the hem, in short
// strokes (runs of 1 to 10 pixels) of nearby shades, on transparency.
Pixels PaintedArt(uint32_t width, uint32_t height, Random& random) {
    Pixels rows(height, std::vector<uint16_t>(width, 0));
    const uint32_t r = 6 + random.Below(26), g = 6 + random.Below(26), b = 6 + random.Below(26);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t half = width * (height + 2 * y) / (6 * height);
        for (uint32_t x = width / 2 - half; x < width / 2 + half;) {
            const uint32_t run = std::min(1 + random.Below(10), width / 2 + half - x);
            const uint32_t shade = x * 3 / width + random.Below(2);  // lit from the left
            std::fill_n(rows[y].begin() + x, run,
                        static_cast<uint16_t>((r - shade) << 10 | (g - shade) << 5 | (b - shade)));
            x += run;
        }
    }
    return rows;
}

// The item png --art draws: a robe's size in a backpack.
constexpr uint32_t kPictureItem = 0x1F03;

// The full client's items' art, as current clients have it: art for most
// of the 0x10000 items, of the sizes items have in a backpack and on the
// ground (16 x 16 to 80 x 100, most near a robe's 44 x 60), painted, each
// record one of 1,000 shapes that the records share, so that art.mul stays
// small; one item in 8 without art and one in 256 a placeholder (0 x 0).
// The land tiles share 16 of their own; kPictureItem is a 44 x 60 robe.
void WriteFullArt(const fs::path& dir, Random& random) {
    struct Shape {
        uint32_t offset, length;
    };
    std::string art;
    const auto add = [&](const std::string& bytes) {
        const Shape s{static_cast<uint32_t>(art.size()), static_cast<uint32_t>(bytes.size())};
        art += bytes;
        return s;
    };
    std::vector<Shape> land, items;
    for (uint32_t i = 0; i < 16; ++i) land.push_back(add(LandTile(i, static_cast<uint16_t>(0x4210 + i)).art));
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t w = 16 + random.Below(29) + random.Below(37),
                       h = 16 + random.Below(45) + random.Below(41);
        items.push_back(add(ItemArtBytes(PaintedArt(w, h, random))));
    }
    const Shape robe = add(ItemArtBytes(PaintedArt(44, 60, random))), placeholder = add(std::string(8, '\0'));
    std::string index(size_t{kArtSlotCount} * 12, '\xFF');
    const auto put = [&](uint32_t slot, const Shape& s) { PutMulRecord(index, {slot}, s.offset, s.length); };
    for (uint32_t id = 0; id < kLandTiles; ++id) put(id, land[random.Below(16)]);
    for (uint32_t item = 0; item < kArtSlotCount - kLandTiles; ++item) {
        const uint32_t kind = random.Below(256);
        if (item == kPictureItem) {
            put(ArtOfItem(item), robe);
        } else if (kind == 0) {
            put(ArtOfItem(item), placeholder);
        } else if (kind > 32) {
            put(ArtOfItem(item), items[random.Below(static_cast<uint32_t>(items.size()))]);
        }
    }
    WriteFile(dir / "artidx.mul", index);
    WriteFile(dir / "art.mul", art);
}

struct ImportRow {
    uint64_t nameHash = 0;  // 0: a free row
    Bytes stored;
    uint32_t inflated = 0;
    uint16_t compression = 3;
};

// The rows, in blocks of kEntriesPerBlock: interface art plain (four bytes
// a row), paperdoll gumps painted, nearly every male one there and two
// female ones in five.
std::vector<ImportRow> ImportRows(Random& random, std::vector<bool>& present) {
    std::vector<ImportRow> rows;
    present.assign(kGumpSlotCount, false);
    auto add = [&](uint32_t id, bool painted, uint32_t width, uint32_t height) {
        if (random.Below(150) == 0) rows.emplace_back();
        const TestGump g{id, static_cast<int32_t>(width), static_cast<int32_t>(height),
                         painted ? GumpArtBytes(PaintedArt(width, height, random)) : std::string()};
        std::string data;
        PutU32(data, 0, width);
        PutU32(data, 4, height);
        data += g.art.empty() ? GumpImage(g) : g.art;
        const Bytes t = Transform(Bytes(data.begin(), data.end()));
        rows.push_back({UopNameHash(UopGumpName(id)), Deflate(t), static_cast<uint32_t>(t.size())});
        present[id] = true;
    };
    for (uint32_t id = 0; id < 0x4000; ++id) {
        if (random.Below(20) < 17) add(id, false, 20 + random.Below(280), 20 + random.Below(280));
    }
    for (uint32_t id = kMaleGumpOffset; id <= kLastGumpSlot; ++id) {
        if (random.Below(20) < (id < kFemaleGumpOffset ? 19u : 8u))
            add(id, true, 24 + random.Below(90), 40 + random.Below(120));
    }
    rows.resize((rows.size() + kEntriesPerBlock - 1) / kEntriesPerBlock * kEntriesPerBlock);
    return rows;
}

// Items' art to import into, as current clients keep it: artLegacyMUL.uop
// alone, stored as it is (compression 0), with the same data hashes, blocks
// and free rows as the gumps' above: half the land tiles, and items
// painted as the gumps are, of items' sizes, their art's flag kImportArtFlag;
// about 30 MB whole (DIR/import-art-small), or spread over 330 MB
// (DIR/import-art-large). Beside it a gump file of one gump, for the client
// to open. DIR/import-art-images holds 1,000 PNGs of items to import, half
// of them items the clients have art for, half new ones.
constexpr uint64_t kLargeArtImportSize = uint64_t{330} * 1000 * 1000;
constexpr uint32_t kImportArtFlag = 0x7D0;

std::vector<ImportRow> ArtImportRows(Random& random, std::vector<bool>& present) {
    std::vector<ImportRow> rows;
    present.assign(kArtSlotCount, false);
    auto add = [&](uint32_t id, const std::string& data) {
        if (random.Below(150) == 0) rows.emplace_back();
        rows.push_back({UopNameHash(UopArtName(id)), Bytes(data.begin(), data.end()),
                        static_cast<uint32_t>(data.size()), 0});
        present[id] = true;
    };
    for (uint32_t id = 0; id < kLandTiles; ++id) {
        if (random.Below(20) < 10) add(id, LandTile(id, static_cast<uint16_t>(random.Below(0x8000))).art);
    }
    for (uint32_t item = 0; item < 0x2800; ++item) {
        if (random.Below(20) < 15) {
            add(ArtOfItem(item),
                ItemArtBytes(PaintedArt(10 + random.Below(40), 10 + random.Below(50), random),
                             kImportArtFlag));
        }
    }
    rows.resize((rows.size() + kEntriesPerBlock - 1) / kEntriesPerBlock * kEntriesPerBlock);
    return rows;
}

// size 0: each block's entries straight after it, and the next block after
// them; else the blocks spread over size bytes, each with an equal share
// that its entries start and a hole ends.
void WriteImportClient(const fs::path& dir, const std::vector<ImportRow>& rows, uint64_t size,
                       const char* name = "gumpartLegacyMUL.uop") {
    constexpr size_t kHeader = 28, kBlockHeader = 12, kEntry = 34;
    constexpr size_t kTable = kBlockHeader + kEntriesPerBlock * kEntry;
    fs::create_directories(dir);
    SparseFile uop(dir / name);
    const size_t blocks = rows.size() / kEntriesPerBlock;
    const uint64_t blockShare = size == 0 ? 0 : (size - kHeader) / blocks & ~uint64_t{15};
    std::string header;
    PutUopHeader(header, kHeader, kEntriesPerBlock,
                 static_cast<uint32_t>(std::count_if(rows.begin(), rows.end(),
                                                     [](const ImportRow& r) { return r.nameHash != 0; })));
    uop.WriteAt(0, header);
    uint64_t blockAt = kHeader, end = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const auto first = rows.begin() + static_cast<ptrdiff_t>(b * kEntriesPerBlock);
        uint64_t data = 0;
        for (auto r = first; r != first + kEntriesPerBlock; ++r) data += r->stored.size();
        if (size != 0 && kTable + data > blockShare)
            throw std::runtime_error("a block's data is larger than its share");
        std::string table(kTable, '\0');
        uint64_t at = blockAt + kTable;
        for (size_t i = 0; i < kEntriesPerBlock; ++i) {
            const ImportRow& r = first[static_cast<ptrdiff_t>(i)];
            if (r.nameHash == 0) continue;
            uop.WriteAt(at,
                        std::string_view(reinterpret_cast<const char*>(r.stored.data()), r.stored.size()));
            PutUopEntry(table, kBlockHeader + i * kEntry,
                        {at, 0, static_cast<uint32_t>(r.stored.size()), r.nameHash,
                         static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), r.stored.data(),
                                                       static_cast<uInt>(r.stored.size()))),
                         r.compression, r.inflated});
            at += r.stored.size();
            end = at;
        }
        const uint64_t next = b + 1 == blocks ? 0 : size == 0 ? at : blockAt + blockShare;
        PutU32(table, 0, kEntriesPerBlock);
        PutU64(table, 4, next);
        uop.WriteAt(blockAt, table);
        blockAt = next;
    }
    uop.Finish(size == 0 ? end : size);
}

// The images, named as export names them: gumps the clients have and IDs
// they lack among the paperdolls' gumps, in equal numbers, of paperdoll
// sizes; or (art) items the clients have art for and items they lack, of
// items' sizes.
void WriteImportImages(const fs::path& dir, const std::vector<bool>& present, Random& random,
                       bool art = false) {
    fs::create_directories(dir);
    size_t there = 0, missing = 0;
    std::vector<bool> taken(present.size(), false);
    while (there + missing < kImportImages) {
        const uint32_t first = art ? 0 : kMaleGumpOffset, last = art ? 0x4FFF : kLastGumpSlot;
        const auto id = static_cast<uint32_t>(first + random.Below(last - first + 1));
        const uint32_t slot = art ? ArtOfItem(id) : id;
        if (taken[slot] || (present[slot] ? there : missing) == kImportImages / 2) continue;
        taken[slot] = true;
        ++(present[slot] ? there : missing);
        const uint32_t width = art ? 10 + random.Below(60) : 60 + random.Below(141),
                       height = art ? 10 + random.Below(80) : 100 + random.Below(151);
        const Pixels art = PaintedArt(width, height, random);
        PngSpec png{width, height};
        for (const std::vector<uint16_t>& row : art) {
            for (uint16_t c : row) {
                for (uint32_t shift : {10u, 5u, 0u})
                    png.samples.push_back(static_cast<uint16_t>((c >> shift & 31) * 255 / 31));
                png.samples.push_back(c == 0 ? 0 : 255);
            }
        }
        char name[16];
        std::snprintf(name, sizeof name, "0x%04X.png", id);
        WriteFile(dir / name, WritePng(png));
    }
}

// 24 images of 4096 x 4096 pixels in runs of 1 to 9 of a colour each, at
// random: art of about 13 MB each, within the 16 MiB an entry may hold.
constexpr size_t kHugeImages = 24;
constexpr uint32_t kHugeSide = 4096;

void WriteHugeImages(const fs::path& dir, Random& random) {
    fs::create_directories(dir);
    for (size_t i = 0; i < kHugeImages; ++i) {
        PngSpec png{kHugeSide, kHugeSide, 2};
        png.samples.reserve(size_t{kHugeSide} * kHugeSide * 3);
        for (uint32_t y = 0; y < kHugeSide; ++y) {
            for (uint32_t x = 0; x < kHugeSide;) {
                const uint32_t run = std::min(1 + random.Below(9), kHugeSide - x);
                const uint32_t c = random.Below(1u << 15);
                for (uint32_t k = 0; k < run; ++k) {
                    for (uint32_t shift : {10u, 5u, 0u})
                        png.samples.push_back(static_cast<uint16_t>((c >> shift & 31) * 255 / 31));
                }
                x += run;
            }
        }
        char name[16];
        std::snprintf(name, sizeof name, "0x%04zX.png", 0xD000 + i);
        WriteFile(dir / name, WritePng(png));
    }
}

// A person's frames for one direction: 10 of 24 to 47 x 56 to 79 pixels,
// each row a body's span (two where the arms stand off) in shades.
TestBlock PersonFrames(Random& random) {
    TestBlock b;
    for (uint32_t i = 0; i < 256; ++i) b.palette[i] = static_cast<uint16_t>(random.Below(0x8000));
    for (int n = 0; n < 10; ++n) {
        TestFrame f;
        f.width = static_cast<int16_t>(24 + random.Below(24));
        f.height = static_cast<int16_t>(56 + random.Below(24));
        f.centerX = static_cast<int16_t>(f.width / 2);
        f.centerY = static_cast<int16_t>(random.Below(8));
        f.pixels.assign(static_cast<size_t>(f.width) * f.height, -1);
        for (int y = 0; y < f.height; ++y) {
            const int half = 4 + static_cast<int>(random.Below(static_cast<uint32_t>(f.width / 2 - 4)));
            const int gap = y % 7 < 3 ? static_cast<int>(random.Below(3)) : -1;
            for (int x = f.width / 2 - half; x < f.width / 2 + half; ++x) {
                if (gap >= 0 && (x == f.width / 2 - 3 - gap || x == f.width / 2 + 2 + gap)) continue;
                // Shades along the row, now and then one off, as drawn art has.
                const int shade = y * 3 + x / 2 + (random.Below(4) == 0 ? 1 : 0);
                f.pixels[static_cast<size_t>(y * f.width + x)] = shade % 256;
            }
        }
        b.frames.push_back(std::move(f));
    }
    return b;
}

// A people-type body's 35 actions of 5 directions in anim.mul (body
// kMulPerson) and as the same frames in AnimationFrame1.uop, every entry
// zlib over the transform (body kUopPerson, routed there by
// mobtypes.txt), beside a small gump index, for the frames benchmark.
constexpr uint32_t kMulPerson = 400, kUopPerson = 401;
void WriteFramesClient(const fs::path& dir, Random& random) {
    fs::create_directories(dir);
    std::vector<TestAnimAction> mul, uop;
    for (uint32_t a = 0; a < 35; ++a) {
        TestUopAction entry{kUopPerson, a, {}, 0, {}};
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            entry.directions[d] = PersonFrames(random);
            mul.push_back({kMulPerson, a, static_cast<uint8_t>(1 << d), MulBlockBytes(entry.directions[d])});
        }
        uop.push_back({kUopPerson, a, 31, UopActionBytes(entry), 3});
    }
    const AnimMulFiles files = WriteAnimIndex(AnimFile::Anim, mul, AnimRecordsFor(AnimFile::Anim, mul));
    WriteFile(dir / "anim.idx", files.index);
    WriteFile(dir / "anim.mul", files.mul);
    WriteFile(dir / "AnimationFrame1.uop", WriteAnimFrameUop(uop, 100));
    WriteFile(dir / "mobtypes.txt", std::to_string(kUopPerson) + "\tHUMAN\t10000\n");
    const TestGump gump[] = {PatternGump(50618, 20, 44)};
    const MulFiles gumps = WriteMul(gump, kGumpSlotCount);
    WriteFile(dir / "gumpidx.mul", gumps.index);
    WriteFile(dir / "gumpart.mul", gumps.art);
}

// The people body 400 and five wearables on it (items 0x1517 to 0x151B:
// shirt, pants, shoes, cloak and helmet, animations 0x1F5 to 0x1F9), each
// action 0 of ten frames a direction in anim.mul, about 30 x 60 pixels
// each with runs broken as a figure's are, a palette of its own a block.
constexpr uint32_t kPreviewItems[] = {0x1517, 0x1518, 0x1519, 0x151A, 0x151B};
void WritePreviewClient(const fs::path& dir, Random& random) {
    fs::create_directories(dir);
    std::vector<TestAnimAction> actions;
    const uint32_t anims[] = {400, 0x1F5, 0x1F6, 0x1F7, 0x1F8, 0x1F9};
    for (size_t a = 0; a < std::size(anims); ++a) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            TestBlock block;
            for (uint32_t i = 1; i < 256; ++i)
                block.palette[i] = static_cast<uint16_t>(1 + random.Below(0x7FFF));
            for (uint32_t n = 0; n < 10; ++n) {
                TestFrame f;
                f.width = static_cast<int16_t>(a == 0 ? 30 + random.Below(8) : 16 + random.Below(24));
                f.height = static_cast<int16_t>(a == 0 ? 58 + random.Below(6) : 10 + random.Below(50));
                f.centerX = static_cast<int16_t>(f.width / 2 - 2 + static_cast<int>(random.Below(5)));
                f.centerY = static_cast<int16_t>(a == 0 ? -4 : -static_cast<int>(random.Below(40)));
                for (int y = 0; y < f.height; ++y) {
                    // A row's drawn span, narrower at its top and bottom.
                    const int margin = std::abs(2 * y - f.height) * f.width / (4 * f.height);
                    for (int x = 0; x < f.width; ++x) {
                        const bool drawn = x >= margin && x < f.width - margin && random.Below(16) != 0;
                        // Patches of a colour, as cloth and skin are, a few pixels apart.
                        const int colour = (y / 6 * 11 + x / 5 * 7 + static_cast<int>(random.Below(3))) % 255;
                        f.pixels.push_back(drawn ? 1 + colour : -1);
                    }
                }
                block.frames.push_back(std::move(f));
            }
            actions.push_back({anims[a], 0, static_cast<uint8_t>(1 << d), MulBlockBytes(block)});
        }
    }
    const AnimMulFiles anim =
        WriteAnimIndex(AnimFile::Anim, actions, AnimRecordsFor(AnimFile::Anim, actions));
    WriteFile(dir / "anim.idx", anim.index);
    WriteFile(dir / "anim.mul", anim.mul);
    const uint8_t layers[] = {5, 4, 3, 20, 6};
    std::vector<TestItem> items;
    for (size_t i = 0; i < std::size(kPreviewItems); ++i) {
        items.push_back(
            {kPreviewItems[i], kWearableFlag, static_cast<uint16_t>(anims[i + 1]), layers[i], "worn"});
    }
    WriteFile(dir / "tiledata.mul", WriteTileData(false, kPreviewItems[4] / 32 + 1, items));
    const TestGump body[] = {PatternGump(0x0C, 30, 40)};
    const MulFiles gumps = WriteMul(body, 16);
    WriteFile(dir / "gumpidx.mul", gumps.index);
    WriteFile(dir / "gumpart.mul", gumps.art);
}

// import --anim of a people body from a .vd file into anim.mul: the files
// of a client as it needs to be opened (a small gump index) and an anim.idx
// shaped like a real one's (kAnimShapes' first, its records spread over
// the first 10 MB of anim.mul), beside an anim.mul of 10 MB in
// DIR/anim-import-small and of 200 MB in DIR/anim-import-large, holes past
// what the records point at; the same anim.idx in both. DIR/anim-import.vd
// is body kMulPerson's 35 actions of 5 directions, each block a person's
// ten frames (PersonFrames), as UOFiddler exports a body.
constexpr uint64_t kAnimImportSmall = uint64_t{10} * 1000 * 1000;
constexpr uint64_t kAnimImportLarge = uint64_t{200} * 1000 * 1000;
void WriteAnimImportClients(const fs::path& dir, Random& random) {
    const std::string index =
        MakeAnimIndex(random, {AnimFile::Anim, kAnimShapes[0].bodies, kAnimImportSmall});
    const TestGump gump[] = {PatternGump(50618, 20, 44)};
    const MulFiles gumps = WriteMul(gump, kGumpSlotCount);
    for (const auto& [name, size] : {std::pair{"anim-import-small", kAnimImportSmall},
                                     std::pair{"anim-import-large", kAnimImportLarge}}) {
        fs::create_directories(dir / name);
        WriteFile(dir / name / "anim.idx", index);
        SparseFile(dir / name / "anim.mul").Finish(size);
        WriteFile(dir / name / "gumpidx.mul", gumps.index);
        WriteFile(dir / name / "gumpart.mul", gumps.art);
    }
    std::vector<std::string> blocks;
    for (uint32_t i = 0; i < VdActions(VdType::People) * kAnimDirections; ++i)
        blocks.push_back(MulBlockBytes(PersonFrames(random)));
    std::vector<VdBlockToWrite> toWrite;
    for (const std::string& b : blocks)
        toWrite.push_back({{reinterpret_cast<const unsigned char*>(b.data()), b.size()}, 0});
    std::vector<unsigned char> vd;
    if (const std::string fault = WriteVd(VdType::People, toWrite, vd); !fault.empty())
        throw std::runtime_error("the .vd file: " + fault);
    WriteFile(dir / "anim-import.vd", {reinterpret_cast<const char*>(vd.data()), vd.size()});
}

int Usage() {
    std::fprintf(stderr,
                 "usage: wendrak_make_client [--only "
                 "mul|uop|uop3|many|real|full|import|anim-import|frames|preview] DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool mul = true, uop = true, uop3 = true, many = true, real = true, full = true, import = true,
         animImport = true, frames = true, preview = true;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            const std::string which = argv[++i];
            if (which != "mul" && which != "uop" && which != "uop3" && which != "many" && which != "real" &&
                which != "full" && which != "import" && which != "anim-import" && which != "frames" &&
                which != "preview")
                return Usage();
            mul = which == "mul";
            uop = which == "uop";
            uop3 = which == "uop3";
            many = which == "many";
            real = which == "real";
            full = which == "full";
            import = which == "import";
            animImport = which == "anim-import";
            frames = which == "frames";
            preview = which == "preview";
        } else if (dir.empty() && !arg.starts_with("-")) {
            dir = arg;
        } else {
            return Usage();
        }
    }
    if (dir.empty()) return Usage();
    try {
        Random random;
        const std::vector<TestGump> gumps = ChooseGumps(random);
        std::vector<bool> named;
        const std::string tiles = MakeTileData(random, named);
        const std::string def = MakeGumpDef(gumps);
        std::vector<std::string> animIndexes;
        for (const AnimFileShape& shape : kAnimShapes) animIndexes.push_back(MakeAnimIndex(random, shape));
        const std::string mobTypes = MakeMobTypes(random);
        const Random animFrames = random;
        std::vector<uint64_t> uopStored;
        auto animations = [&](const fs::path& to) {
            fs::create_directories(to);
            for (size_t i = 0; i < std::size(kAnimShapes); ++i) {
                WriteFile(to / AnimIndexName(kAnimShapes[i].file), animIndexes[i]);
                SparseFile(to / AnimDataName(kAnimShapes[i].file)).Finish(kAnimShapes[i].mulSize);
            }
            Random frames = animFrames;  // the same files in every folder
            WriteAnimFrameFiles(frames, to, uopStored);
        };
        // A folder whose wearables name these animations, once it is
        // written: their frames, and DIR/NAME.frame-bytes, how many bytes of
        // them audit reads, for the benchmark's floor.
        auto wornFrames = [&](const fs::path& to, const std::vector<bool>& worn) {
            WriteFile(to.parent_path() / (to.filename().string() + ".frame-bytes"),
                      std::to_string(WriteWornFrames(to, worn, uopStored)) + "\n");
        };
        auto common = [&](const fs::path& to, const std::string& tiledata) {
            animations(to);
            WriteFile(to / "tiledata.mul", tiledata);
            WriteFile(to / "gump.def", def);
            WriteFile(to / "mobtypes.txt", mobTypes);
        };
        if (mul) {
            common(dir / "mul", tiles);
            WriteMulClient(dir / "mul", gumps);
            wornFrames(dir / "mul", named);
        }
        if (uop) {
            common(dir / "uop", tiles);
            WriteUopClient(dir / "uop", gumps, 0);
        }
        if (uop3) {
            common(dir / "uop3", tiles);
            WriteUopClient(dir / "uop3", gumps, 3);
        }
        // Generators of their own, so that the folders above stay as they were.
        if (many) {
            Random wearables(0x5DEECE66D);
            std::vector<bool> manyNamed;
            common(dir / "many", MakeTileData(wearables, manyNamed, 20000));
            WriteMulClient(dir / "many", gumps);
            wornFrames(dir / "many", manyNamed);
        }
        if (real) {
            Random shape(0x2545F4914F6CDD1D);
            animations(dir / "real");
            std::vector<bool> realNamed;
            WriteRealClient(dir / "real", shape, realNamed);
            wornFrames(dir / "real", realNamed);
        }
        if (full) {
            Random slots(0x61C8864680B583EB);
            WriteFullClient(dir / "full", slots);
            Random art(0x3C6EF372FE94F82B);
            WriteFullArt(dir / "full", art);
        }
        if (import) {
            Random shapes(0x2C1B3C6D);
            std::vector<bool> present;
            const std::vector<ImportRow> rows = ImportRows(shapes, present);
            WriteImportClient(dir / "import-small", rows, 0);
            WriteImportClient(dir / "import-large", rows, kLargeImportSize);
            WriteImportImages(dir / "import-images", present, shapes);
            WriteHugeImages(dir / "import-huge", shapes);
            Random items(0x3C6EF372);
            const std::vector<ImportRow> artRows = ArtImportRows(items, present);
            const TestGump gump[] = {PatternGump(50618, 20, 44)};
            for (const char* name : {"import-art-small", "import-art-large"}) {
                WriteImportClient(dir / name, artRows,
                                  name == std::string("import-art-small") ? 0 : kLargeArtImportSize,
                                  "artLegacyMUL.uop");
                WriteFile(dir / name / "gumpartLegacyMUL.uop",
                          WriteUop(std::vector<UopEntry>{{.gump = gump[0]}}, 4));
            }
            WriteImportImages(dir / "import-art-images", present, items, true);
        }
        if (animImport) {
            Random bodies(0x9E3779B9);
            WriteAnimImportClients(dir, bodies);
        }
        if (frames) {
            Random people(0x7F4A7C15);
            WriteFramesClient(dir / "frames", people);
        }
        if (preview) {
            Random figures(0x1B873593);
            WritePreviewClient(dir / "preview", figures);
        }
        std::printf("%zu gumps in %u slots\n", gumps.size(), kGumpSlotCount);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wendrak_make_client: %s\n", e.what());
        return 1;
    }
    return 0;
}
