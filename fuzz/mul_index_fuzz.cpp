// gumpidx.mul: any bytes give consistent slots that agree with their
// records, read whole or a record at a time as asked, where the two answer
// alike but for a read that fails; an index the test writer made reads back
// as written.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds a file with the writer from the rest.
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "uo/formats/gump_index.h"
#include "uo/base/text.h"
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
using wendrak::fuzz::StartsWith;

constexpr char kIndexName[] = "gumpidx.mul";
constexpr char kArtName[] = "gumpart.mul";

// Flags, the art file's size, then the index.
void Raw(Input& in) {
    const uint8_t flags = in.U8();
    const uint32_t artBytes = in.U32();
    const std::string_view bytes = in.Rest();
    std::optional<uint64_t> artSize;
    if (flags & 1) artSize = artBytes;
    MemorySource memory(bytes);
    // Flag 2: the reads fail after a few.
    wendrak::fuzz::FailingSource source(memory, flags & 2 ? flags >> 2 : UINT32_MAX);
    GumpIndex index = ReadMulGumpIndex(source, kIndexName, artSize, kArtName);
    const bool readWhole = !source.Failed();
    Require(index.FileName() == kIndexName, "the index keeps its file name");
    CheckProblems(index);
    const bool whole = bytes.size() % 12 == 0;
    Require(
        index.Problems().empty() == (whole && artSize && !source.Failed() && !bytes.empty()),
        "problems are reported exactly for a part record, a missing art file, a failed read or no records");
    Require(index.Usable() == !bytes.empty(), "an index with no records is no index");

    // The same file read as asked, its reads failing as often; the answers
    // to hold to are the index's read whole, from reads that never fail.
    MemorySource asAskedMemory(bytes), soundMemory(bytes);
    wendrak::fuzz::FailingSource asAskedSource(asAskedMemory, flags & 2 ? flags >> 2 : UINT32_MAX);
    GumpIndex asAsked =
        ReadMulGumpIndex(asAskedSource, kIndexName, artSize, kArtName, false, MulRecords::AsAsked);
    std::optional<GumpIndex> soundRead;
    if (!readWhole) soundRead = ReadMulGumpIndex(soundMemory, kIndexName, artSize, kArtName);
    GumpIndex& sound = readWhole ? index : *soundRead;
    CheckProblems(asAsked);
    Require(asAsked.Problems() == sound.Problems(),
            "read as asked, the file's problems are those its size tells, before a record is read");
    Require(asAsked.Usable() == index.Usable(), "read as asked, an index is usable as when read whole");
    const auto same = [](const GumpInfo& a, const GumpInfo& b) {
        return a.state == b.state && a.width == b.width && a.height == b.height && a.problem == b.problem;
    };
    // Read as asked, a record that cannot be read spoils its own answer only.
    const auto asSound = [&](uint32_t id, const GumpInfo& info) {
        const GumpInfo truth = sound.Info(id);
        Require(
            same(info, truth) ||
                (asAskedSource.Failed() && info.state == GumpState::Unreadable &&
                 info.problem == Problem{kIndexName, "gump " + Hex(id) + ": its record could not be read"}),
            "read as asked, a gump answers as when read whole, or its record could not be read");
    };

    const auto records = static_cast<uint32_t>(std::min<size_t>(bytes.size() / 12, kGumpSlotCount));
    std::vector<GumpInfo> answers;
    for (uint32_t id = 0; id < std::min<uint32_t>(records + 2, kGumpSlotCount); ++id) {
        answers.push_back(CheckSlot(asAsked, id));
        asSound(id, answers.back());
        const GumpInfo info = CheckSlot(index, id);
        if (id >= records) {
            Require(info.state == GumpState::Missing, "past the records the slots are empty");
            continue;
        }
        if (info.state != GumpState::Present) continue;
        const auto* r = reinterpret_cast<const unsigned char*>(bytes.data()) + size_t{id} * 12;
        const int32_t offset = LoadI32(r), length = LoadI32(r + 4);
        const uint32_t extra = LoadU32(r + 8);
        Require(offset >= 0 && length > 0, "a present gump has an offset and a length");
        Require(info.width == extra >> 16 && info.height == (extra & 0xFFFF),
                "a present gump has its record's size");
        Require(!artSize || uint64_t(offset) + uint64_t(length) <= *artSize,
                "a present gump's data lies inside the art file");
    }
    for (uint32_t id : {kLastGumpSlot, kGumpSlotCount, UINT32_MAX}) {
        CheckSlot(index, id);
        asSound(id, CheckSlot(asAsked, id));
    }
    // Reading every record, as gump.def's fills do, changes no answer given.
    asAsked.ReadEveryRecord();
    for (uint32_t id = 0; id < answers.size(); ++id) {
        Require(same(asAsked.Info(id), answers[id]), "reading every record keeps the answers given");
    }
    for (uint32_t id = static_cast<uint32_t>(answers.size()); id < kGumpSlotCount; id += 997)
        asSound(id, CheckSlot(asAsked, id));
}

// The art file's size as the reader is told it.
enum class Art { Whole, Missing, Empty };

void Written(Input& in) {
    const uint8_t flags = in.U8();
    // Flags 1 and 16: slots around the reader's limit of 0xFFFF records, a
    // large index kept to a few inputs; flag 2: tall gumps, whose data makes
    // a large art file.
    const bool atLimit = (flags & 0x11) == 0x11;
    const uint32_t slots = atLimit ? kGumpSlotCount - 0x80 + in.U8() : 1 + in.U16() % 0x1000;
    const Art art = static_cast<Art>((flags >> 2 & 3) % 3);
    std::vector<testing::TestGump> gumps(in.U8() % 16);
    for (testing::TestGump& g : gumps) {
        g.id = atLimit ? kGumpSlotCount - 0x80 + in.U8() : in.U16() % (slots + 2);
        g.width = in.U16();
        g.height = in.U16() & (flags & 2 ? 0xFFFF : 0xFF);
    }
    const testing::MulFiles files = testing::WriteMul(gumps, slots);
    MemorySource source(files.index);
    const std::optional<uint64_t> artSize = art == Art::Whole   ? std::optional<uint64_t>(files.art.size())
                                            : art == Art::Empty ? std::optional<uint64_t>(0)
                                                                : std::nullopt;
    // The writer writes a gump over an earlier one of the same id.
    std::map<uint32_t, testing::TestGump> written;
    for (const testing::TestGump& g : gumps) {
        if (g.id < slots) written[g.id] = g;
    }
    for (MulRecords read : {MulRecords::Whole, MulRecords::AsAsked}) {
        GumpIndex index = ReadMulGumpIndex(source, kIndexName, artSize, kArtName, false, read);
        Require(index.Usable(), "a written index is usable");
        CheckProblems(index);
        if (art == Art::Missing) {
            Require(index.Problems().size() == 1 &&
                        StartsWith(index.Problems()[0].Text(), std::string(kIndexName) + ": " + kArtName) &&
                        index.Problems()[0].level == Level::Note,
                    "a missing art file is the one problem, and a note");
        } else {
            Require(index.Problems().empty(), "a written index has no problems");
        }

        auto check = [&](uint32_t id) {
            const GumpInfo info = CheckSlot(index, id);
            if (id > kLastGumpSlot) return;
            const auto it = written.find(id);
            // A size of 0 draws nothing, and so does 0xFFFF by 0xFFFF: its size
            // field is all ones, as the empty records' are. Both still take
            // their slot, as the data is there.
            const bool sized = it != written.end() && it->second.width != 0 && it->second.height != 0 &&
                               !(it->second.width == 0xFFFF && it->second.height == 0xFFFF);
            if (it == written.end()) {
                Require(info.state == GumpState::Missing, "an unwritten gump is missing");
            } else if (art == Art::Empty) {
                Require(info.state == GumpState::Unreadable, "with no art data a gump is unreadable");
            } else if (!sized) {
                Require(info.state == GumpState::NoSize, "a written gump without a size draws nothing");
            } else {
                Require(info.state == GumpState::Present && info.width == it->second.width &&
                            info.height == it->second.height,
                        "a written gump reads back with its size");
            }
        };
        for (uint32_t id = 0; id < std::min<uint32_t>(slots + 2, 4096); ++id) check(id);
        for (const testing::TestGump& g : gumps) check(g.id);
        for (uint32_t id : {kLastGumpSlot, kGumpSlotCount, slots}) check(id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
