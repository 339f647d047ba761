// Anim indexes: any bytes give, for every body, no more actions than its
// layout has, each counted from records that are really there, and problems
// that name the file; an index the test writer made reads back action for
// action, whatever layout the file has.
//
// The first byte picks the mode: even reads the rest as an index, odd
// builds one with the writer from the rest.
#include <set>
#include <vector>

#include "uo/formats/anim_index.h"
#include "fuzz_support.h"
#include "tests/uo/anim_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

// The bodies checked: the edges of every layout and a few from the input.
std::vector<uint32_t> Bodies(Input& in) {
    std::vector<uint32_t> bodies = {0, 1, 199, 200, 299, 300, 399, 400, 401, kMaxAnimBody, kMaxAnimBody + 1};
    for (int i = 0; i < 4; ++i) bodies.push_back(in.U16() % 1200);
    return bodies;
}

void CheckAnswers(const AnimIndex& index, const std::vector<uint32_t>& bodies) {
    for (const Problem& p : index.Problems())
        Require(p.file == AnimIndexName(index.File()) && !p.what.empty(), "a problem names the index");
    for (uint32_t body : bodies) {
        const AnimRecords r = AnimRecordsOf(index.File(), body);
        uint32_t counted = 0;
        for (uint32_t a = 0; a < r.actions && body <= kMaxAnimBody; ++a) {
            bool any = false;
            for (uint32_t d = 0; d < kAnimDirections; ++d) any |= index.Has(r.firstRecord + a * 5 + d);
            counted += any;
        }
        Require(index.ActionsWithFrames(body) == counted, "a body's actions are those with a record there");
        Require(counted <= r.actions, "no more actions than the layout has");
    }
}

// Three bytes: the file, whether the .mul's size is known, and that size.
void Raw(Input& in) {
    const AnimFile file = kAnimFiles[in.U8() % 5];
    const bool sized = in.U8() & 1;
    const uint32_t mulSize = in.U32();
    const std::vector<uint32_t> bodies = Bodies(in);
    const std::string_view bytes = in.Rest();
    MemorySource source(bytes);
    const std::optional<uint64_t> size = sized ? std::optional<uint64_t>(mulSize) : std::nullopt;
    const AnimIndex index = ReadAnimIndex(source, file, AnimIndexName(file), size, AnimDataName(file));
    Require(index.Records() == bytes.size() / 12, "every whole record is read");
    for (uint64_t i = 0; i < index.Records(); ++i) {
        const auto* r = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 12;
        const uint32_t offset = LoadU32(r);
        const int32_t length = LoadI32(r + 4);
        const bool there = offset != UINT32_MAX && length > 0 &&
                           (!size || uint64_t{offset} + static_cast<uint64_t>(length) <= *size);
        Require(index.Has(i) == there, "a record is there when it is set and inside the .mul");
    }
    Require(!index.Has(index.Records()), "nothing past the index is there");
    CheckAnswers(index, bodies);
}

// The file, then actions: body, action, directions.
void Written(Input& in) {
    const AnimFile file = kAnimFiles[in.U8() % 5];
    std::vector<testing::TestAnimAction> actions(in.U8() % 32);
    for (auto& a : actions) {
        a.body = in.U16() % 1200;
        a.action = in.U8() % AnimRecordsOf(file, a.body).actions;
        a.directions = in.U8() & 0x1F;
    }
    const uint64_t records = testing::AnimRecordsFor(file, actions);
    const testing::AnimMulFiles mul = testing::WriteAnimIndex(file, actions, records);
    MemorySource source(mul.index);
    const AnimIndex index = ReadAnimIndex(source, file, AnimIndexName(file), mul.mulSize, AnimDataName(file));
    Require(index.Problems().empty(), "a written index has no problems");
    std::set<uint64_t> written;
    std::vector<uint32_t> bodies = Bodies(in);
    for (const auto& a : actions) {
        bodies.push_back(a.body);
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (a.directions >> d & 1)
                written.insert(AnimRecordsOf(file, a.body).firstRecord + a.action * 5 + d);
        }
    }
    for (uint64_t i = 0; i < records; ++i)
        Require(index.Has(i) == (written.count(i) != 0), "reads back as written");
    CheckAnswers(index, bodies);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
