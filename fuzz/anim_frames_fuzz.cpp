// AnimationFrame UOP files: any bytes, cut into up to three files, give
// answers that agree with each other and problems that name one of the
// files; files the test writer made read back entry for entry, the first
// file of a repeated entry counting.
//
// The first byte picks the mode: even reads the rest as files, odd builds
// them with the writer from the rest.
#include <map>
#include <utility>
#include <vector>

#include "uo/formats/anim_frames.h"
#include "fuzz_support.h"
#include "tests/uo/anim_writer.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::FailingSource;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

const char* const kNames[] = {"AnimationFrame1.uop", "AnimationFrame2.uop", "AnimationFrame4.uop"};

AnimFrames Read(std::vector<MemorySource>& sources) {
    std::vector<AnimFrameFile> files;
    for (size_t i = 0; i < sources.size(); ++i) files.push_back({&sources[i], kNames[i]});
    return ReadAnimFrames(files);
}

void CheckBody(const AnimFrames& frames, uint32_t body) {
    const UopActions a = frames.Actions(body);
    uint32_t counted = 0;
    std::optional<size_t> first;
    for (uint32_t action = 0; action < kMaxUopActions; ++action) {
        const std::optional<size_t> file = frames.FileOf(body, action);
        Require(file.has_value() == a.Has(action), "FileOf and Actions agree");
        if (file) {
            Require(*file < frames.Files(), "an entry's file is one of those read");
            if (!first) first = file;
        }
        counted += a.Has(action);
    }
    Require(a.count == counted && frames.ActionsWithFrames(body) == counted,
            "the count is the actions found");
    Require(a.firstFile == first, "the first file is that of the lowest action");
}

void CheckProblems(const AnimFrames& frames) {
    for (const Problem& p : frames.Problems()) {
        bool named = false;
        for (const char* n : kNames) named |= p.file == n;
        Require(named && !p.what.empty(), "a problem names one of the files");
    }
}

// The files' count and lengths, a few bodies, then the bytes.
void Raw(Input& in) {
    const size_t count = in.U8() % 3 + 1;
    size_t lengths[3];
    for (size_t& l : lengths) l = in.U16();
    uint32_t bodies[3];
    for (uint32_t& b : bodies) b = in.U16();
    std::string_view rest = in.Rest();
    std::vector<MemorySource> sources;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view part = i + 1 == count ? rest : rest.substr(0, lengths[i]);
        rest.remove_prefix(part.size());
        sources.emplace_back(part);
    }
    const AnimFrames frames = Read(sources);
    CheckProblems(frames);
    for (uint32_t b : bodies) CheckBody(frames, b);
    CheckBody(frames, 0);
    CheckBody(frames, kMaxAnimBody + 1);
}

// The files' count, entries per block, then each file's actions.
void Written(Input& in) {
    const size_t count = in.U8() % 3 + 1;
    std::vector<std::string> bytes;
    std::map<std::pair<uint32_t, uint32_t>, size_t> firstFile;
    std::vector<uint32_t> bodies;
    for (size_t f = 0; f < count; ++f) {
        const uint32_t perBlock = in.U8() % 8 + 1;
        std::vector<testing::TestAnimAction> actions(in.U8() % 24);
        for (auto& a : actions) {
            a.body = in.U8() % 8 * 400 + in.U8() % 4;
            a.action = in.U8() % kMaxUopActions;
            firstFile.try_emplace({a.body, a.action}, f);
            bodies.push_back(a.body);
        }
        bytes.push_back(testing::WriteAnimFrameUop(actions, perBlock));
    }
    std::vector<MemorySource> sources;
    for (const std::string& b : bytes) sources.emplace_back(b);
    const AnimFrames frames = Read(sources);
    CheckProblems(frames);
    for (const Problem& p : frames.Problems())
        Require(p.level == Level::Note, "written files have only notes of repeats");
    Require(frames.Entries() == firstFile.size(), "one entry a name");
    for (const auto& [key, file] : firstFile)
        Require(frames.FileOf(key.first, key.second) == file,
                "an entry reads back in the first file that has it");
    for (uint32_t b : bodies) CheckBody(frames, b);

    // A disk that fails part way: what is read stays a part of what is there.
    if (!bytes.empty()) {
        MemorySource whole(bytes[0]);
        FailingSource failing(whole, in.U8() % 4);
        AnimFrameFile one[] = {{&failing, kNames[0]}};
        const AnimFrames cut = ReadAnimFrames(one);
        CheckProblems(cut);
        for (const auto& [key, file] : firstFile)
            Require(!cut.FileOf(key.first, key.second) || file == 0, "a failed read adds no entry");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
