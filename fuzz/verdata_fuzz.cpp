// verdata.mul: any bytes give patches whose data lies inside the file and
// problems that name it; a file the test writer made reads back patch for
// patch, and its gump patches go over an index as their records say.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds a file with the writer from the rest.
#include <vector>

#include "uo/readers/gump_index.h"
#include "uo/readers/verdata.h"
#include "fuzz_support.h"
#include "gump_checks.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

constexpr char kName[] = "verdata.mul";

void CheckPatches(const Verdata& v) {
    Require(v.size > 0 || v.gumps.empty(), "an empty file has no patches");
    for (const auto* list : {&v.gumps, &v.tiledata}) {
        for (const VerdataPatch& p : *list) {
            Require(p.file == (list == &v.gumps ? kVerdataGumps : kVerdataTileData),
                    "a patch is in its file's list");
            Require(p.position < 0 || p.length <= 0 || uint64_t(p.position) + uint64_t(p.length) <= v.size,
                    "a patch's data lies inside the file");
        }
    }
    for (const Problem& p : v.problems)
        Require(p.file == kName && !p.what.empty(), "a problem names the file");
    Require(v.gumps.size() + v.tiledata.size() <= (v.size < 4 ? 0 : (v.size - 4) / 20),
            "no more patches than the file has room for");
}

// The gump patches over an empty UOP index: each slot answers as the last
// patch of its gump says.
void CheckOverIndex(const Verdata& v) {
    const std::string uop = testing::WriteUop({}, 1);
    MemorySource source(uop);
    GumpIndex index = ReadUopGumpIndex(source, "u");
    for (const VerdataPatch& p : v.gumps) {
        if (p.block >= 0) index.Patch(uint32_t(p.block), {p.position, p.length, p.extra}, kName, v.size);
    }
    for (const VerdataPatch& p : v.gumps) {
        if (p.block < 0) continue;
        const GumpInfo info = wendrak::fuzz::CheckSlot(index, uint32_t(p.block));
        Require(info.state != GumpState::Unreadable || info.problem.file == kName,
                "a patch's damage is verdata.mul's");
    }
}

void Raw(Input& in) {
    const std::string_view bytes = in.Rest();
    MemorySource source(bytes);
    const Verdata v = ReadVerdata(source, kName);
    CheckPatches(v);
    CheckOverIndex(v);
}

void Written(Input& in) {
    std::vector<testing::TestPatch> patches(in.U8() % 24);
    size_t gumps = 0, items = 0;
    for (testing::TestPatch& p : patches) {
        const uint8_t kind = in.U8();
        p.file = kind % 3 == 0 ? kVerdataGumps : kind % 3 == 1 ? kVerdataTileData : in.U8();
        p.block = static_cast<int32_t>(kind & 0x80 ? in.U32() : in.U16());
        p.data = std::string(in.U8(), '\x5A');
        p.extra = static_cast<int32_t>(in.U32());
        // -1 places the data after the records; -2 is a patch that empties its block.
        if (kind & 0x40) p.position = -1 - in.U8() % 2;
        gumps += p.file == kVerdataGumps;
        items += p.file == kVerdataTileData;
    }
    const std::string bytes = testing::WriteVerdata(patches);
    MemorySource source(bytes);
    const Verdata v = ReadVerdata(source, kName);
    CheckPatches(v);
    Require(v.problems.empty(), "a written file has no problems");
    Require(v.gumps.size() == gumps && v.tiledata.size() == items, "every patch of the two files is kept");
    size_t g = 0, t = 0;
    for (const testing::TestPatch& p : patches) {
        if (p.file != kVerdataGumps && p.file != kVerdataTileData) continue;
        const VerdataPatch& read = p.file == kVerdataGumps ? v.gumps[g++] : v.tiledata[t++];
        Require(read.block == p.block && read.extra == p.extra &&
                    (p.position != -1 || read.length == static_cast<int32_t>(p.data.size())),
                "a patch reads back as written, in order");
    }
    CheckOverIndex(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
