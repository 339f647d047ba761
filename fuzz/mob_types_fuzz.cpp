// mobtypes.txt: any text gives one line a body, found by its ID, and
// well-formed problems that name the file; lines written in any of the forms
// real files have read back, the later line of a body counting.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds the lines from the rest.
#include <map>

#include "uo/formats/def_text.h"
#include "uo/formats/mob_types.h"
#include "fuzz_support.h"
#include "tests/uo/anim_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

constexpr char kName[] = "mobtypes.txt";

MobTypes Read(std::string_view text) {
    MemorySource source(text);
    return ReadMobTypes(source, kName);
}

void Check(const MobTypes& types, std::string_view text) {
    // The errors first: kMaxDefProblems lines', a count of the rest and a
    // failed read; then a note for each kind of line the client passes
    // over, and one of repeats.
    Require(types.Problems().size() <= kMaxDefProblems + 2 + 3, "the problems are capped");
    bool notes = false;
    for (const Problem& p : types.Problems()) {
        Require(p.file == kName && !p.what.empty(), "a problem names the file");
        Require(p.level == Level::Note || !notes, "errors come before notes");
        notes = notes || p.level == Level::Note;
    }
    uint64_t lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r';
    const auto& bodies = types.Bodies();
    for (size_t i = 0; i < bodies.size(); ++i) {
        Require(i == 0 || bodies[i - 1].id < bodies[i].id, "one line a body, in ID order");
        Require(types.Lookup(bodies[i].id) == &bodies[i], "a body is found by its ID");
        Require(bodies[i].line >= 1 && bodies[i].line <= lines, "a body's line is in the file");
        Require(bodies[i].id <= 0xFFFF, "a body's ID is 16-bit");
        Require(types.UopFrames(bodies[i].id) == ((bodies[i].flags & kMobUopFrames) != 0),
                "UopFrames is the flag");
    }
}

void Raw(Input& in) {
    const std::string_view text = in.Rest();
    const MobTypes types = Read(text);
    Check(types, text);
    // A good line behind counts for its body, whatever came before.
    const MobTypes more = Read(std::string(text) + "\n65535 HUMAN 10000\n");
    Require(more.UopFrames(65535) && more.Lookup(65535)->type == MobType::Human, "a good line behind counts");
}

// The forms, then lines: a body and a type from a few, and flags.
void Written(Input& in) {
    static const char* const kTypes[] = {"MONSTER", "SEA_MONSTER", "ANIMAL", "HUMAN", "EQUIPMENT"};
    const uint32_t forms = in.U16() % 1024;
    std::vector<testing::TestMobType> lines(in.U8() % 40);
    std::map<uint32_t, size_t> last;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].id = in.U16() % 64;
        lines[i].type = kTypes[in.U8() % 5];
        lines[i].flags = in.U32();
        last[lines[i].id] = i;
    }
    const std::string text = testing::WriteMobTypes(lines, forms);
    const MobTypes types = Read(text);
    Check(types, text);
    Require(types.Bodies().size() == last.size(), "one entry a body written");
    for (const auto& [id, i] : last) {
        const MobTypeLine* m = types.Lookup(id);
        Require(
            m != nullptr && MobTypeName(m->type) == std::string(lines[i].type) && m->flags == lines[i].flags,
            "the later line of a body counts, as written");
    }
    for (const Problem& p : types.Problems())
        Require(p.level == Level::Note,
                "a written file has only notes: of repeats and of lines without flags");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
