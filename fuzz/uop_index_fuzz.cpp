// gumpartLegacyMUL.uop: any bytes give consistent slots; a file the test
// writer made, with chained blocks and entries set wrong on purpose, gives
// each gump the answer its first entry calls for.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds a file with the writer from the rest.
#include <algorithm>
#include <map>
#include <set>

#include "uo/formats/gump_index.h"
#include "uo/base/lookup3.h"
#include "fuzz_support.h"
#include "gump_checks.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::CheckProblems;
using wendrak::fuzz::CheckSlot;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

constexpr char kName[] = "gumpartLegacyMUL.uop";

// Flags, then the file.
void Raw(Input& in) {
    const uint8_t flags = in.U8();
    const std::string_view bytes = in.Rest();
    MemorySource memory(bytes);
    // Flag 1: the reads fail after a few.
    wendrak::fuzz::FailingSource source(memory, flags & 1 ? flags >> 1 : UINT32_MAX);
    GumpIndex index = ReadUopGumpIndex(source, kName);
    CheckProblems(index);
    if (!source.Failed()) {
        const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
        const bool uop = bytes.size() >= 28 && LoadU32(header) == 0x0050594D;
        // A header that announces entries has to have a table of them.
        const bool table = uop && !(LoadU64(header + 12) == 0 && LoadU32(header + 24) > 0);
        Require(index.Usable() == table, "usable exactly when the file has a UOP header and a table");
    }
    if (!index.Usable()) Require(!index.Problems().empty(), "an unusable file says why");
    // Each slot asked for is looked up by its name's hash: the low ids, which
    // the seeds use, and a spread over the rest.
    for (uint32_t id = 0; id <= kLastGumpSlot; id += id < 256 ? 1 : 251) {
        if (!index.Usable()) {
            Require(!index.Occupied(id), "an unusable file has no gumps");
        } else {
            CheckSlot(index, id);
        }
    }
    for (uint32_t id : {kGumpSlotCount, UINT32_MAX}) CheckSlot(index, id);
}

// Why the first entry of a gump is unreadable, or that it is not.
enum class Expect { Present, Placeholder, BadLengths, PastEnd, UnknownCompression, BadSize };

void Written(Input& in) {
    const uint32_t perBlock = 1 + in.U8() % 8;
    std::vector<testing::UopEntry> entries(in.U8() % 24);
    std::vector<bool> foreign(entries.size());
    std::vector<int64_t> negative(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        testing::UopEntry& e = entries[i];
        const uint8_t kind = in.U8();
        // A few ids often, so that later entries name a gump again.
        e.gump.id = kind & 0x80 ? in.U8() % 8 : in.U16() % kGumpSlotCount;
        if (kind & 1) {
            e.gump.width = static_cast<int32_t>(in.U32());
            e.gump.height = static_cast<int32_t>(in.U32());
        } else {
            e.gump.width = in.U16();
            e.gump.height = in.U16();
        }
        switch (kind >> 1 & 3) {
            case 2:  // zlib, or zlib and the transform, as current clients store gumps
                e.compression = kind & 0x80 ? 3 : 1;
                break;
            case 3:
                e.compression = static_cast<int16_t>(in.U16());
                break;
        }
        switch (kind >> 3 & 3) {
            case 1:
                e.headerLength = in.U8();
                break;
            case 2:
                e.headerLength = -1 - in.U8();
                break;
        }
        switch (kind >> 5 & 3) {
            case 1:  // an empty slot, or one far past the end of the file
                e.dataOffset = kind & 0x80 ? 0 : int64_t{1} << 40;
                break;
            case 2:  // below 0, which the writer cannot write: set after
                negative[i] = -1 - in.U8();
                break;
            case 3:  // a name outside the gumps' names
                e.nameHash = UopNameHash("build/gumpartlegacymul/" + std::to_string(in.U16()) + ".bin");
                foreign[i] = true;
                break;
        }
    }
    std::string uop = testing::WriteUop(entries, perBlock);
    const std::vector<uint64_t> blocks = testing::UopBlockOffsets(uop);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The data offset leads each 34-byte entry after the block's header.
        const uint64_t at = blocks[i / perBlock] + 12 + i % perBlock * 34;
        if (negative[i] != 0) testing::PutU64(uop, at, static_cast<uint64_t>(negative[i]));
    }

    // The first entry of a name counts, whether the name is a gump's or not.
    std::map<uint32_t, std::pair<Expect, const testing::UopEntry*>> expected;
    std::set<uint64_t> names;
    uint64_t duplicates = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const testing::UopEntry& e = entries[i];
        if (e.dataOffset == 0) continue;
        if (!names.insert(foreign[i] ? e.nameHash : UopNameHash(UopGumpName(e.gump.id))).second) {
            ++duplicates;
            continue;
        }
        if (foreign[i]) continue;
        const auto inRange = [](int32_t v) { return v > 0 && v <= 0xFFFF; };
        const Expect x = negative[i] != 0 || e.headerLength < 0 ? Expect::BadLengths
                         : e.dataOffset > 0                     ? Expect::PastEnd
                         : e.compression != 0 && e.compression != 1 && e.compression != 3
                             ? Expect::UnknownCompression
                         : inRange(e.gump.width) && inRange(e.gump.height) ? Expect::Present
                         : e.gump.width == 0 && e.gump.height == 0         ? Expect::Placeholder
                                                                           : Expect::BadSize;
        expected[e.gump.id] = {x, &e};
    }

    MemorySource source(uop);
    GumpIndex index = ReadUopGumpIndex(source, kName);
    Require(index.Usable(), "a written file is usable");
    CheckProblems(index);
    if (duplicates > 0) {
        Require(index.Problems().size() == 1 &&
                    wendrak::fuzz::StartsWith(
                        index.Problems()[0].what,
                        std::to_string(duplicates) + (duplicates == 1 ? " entry " : " entries ")),
                "entries for a name given before are counted in one problem");
    } else {
        Require(index.Problems().empty(), "a written file has no problems");
    }
    // The gumps the entries name, those around them and a spread over the rest.
    std::set<uint32_t> asked;
    for (const testing::UopEntry& e : entries) {
        for (uint32_t id = e.gump.id > 0 ? e.gump.id - 1 : 0; id <= std::min(e.gump.id + 1, kLastGumpSlot);
             ++id) {
            asked.insert(id);
        }
    }
    for (uint32_t id = 0; id <= kLastGumpSlot; id += 251) asked.insert(id);
    for (uint32_t id : asked) {
        Require(index.Occupied(id) == (expected.count(id) != 0), "exactly the named gumps are taken");
    }
    for (const auto& [id, x] : expected) {
        const GumpInfo info = CheckSlot(index, id);
        const testing::UopEntry& e = *x.second;
        if (x.first == Expect::Present) {
            Require(info.state == GumpState::Present && info.width == e.gump.width &&
                        info.height == e.gump.height,
                    "a written gump reads back with its size");
        } else if (x.first == Expect::Placeholder) {
            Require(info.state == GumpState::Placeholder, "art of 0 x 0 is a placeholder");
        } else {
            Require(info.state == GumpState::Unreadable, "a gump whose entry is set wrong is unreadable");
        }
        if (x.first == Expect::UnknownCompression) {
            Require(info.problem.what.find(std::to_string(static_cast<uint16_t>(e.compression))) !=
                        std::string::npos,
                    "an unknown compression is named");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
