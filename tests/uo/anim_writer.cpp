#include "anim_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "uo/base/lookup3.h"
#include "client_writer.h"

namespace wendrak::uo::testing {
namespace {

constexpr uint32_t kFrameBytes = 64;

uint64_t RecordOf(AnimFile file, const TestAnimAction& a, uint32_t direction) {
    const AnimRecords r = AnimRecordsOf(file, a.body);
    if (a.action >= r.actions) throw std::invalid_argument("the body has no such action");
    return r.firstRecord + uint64_t{a.action} * kAnimDirections + direction;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

}  // namespace

void PutAnimRecord(std::string& index, uint64_t record, uint32_t offset, int32_t length) {
    const size_t at = static_cast<size_t>(record * 12);
    PutU32(index, at, offset);
    PutU32(index, at + 4, static_cast<uint32_t>(length));
    PutU32(index, at + 8, 0);
}

uint64_t AnimRecordsFor(AnimFile file, std::span<const TestAnimAction> actions) {
    uint64_t records = 0;
    for (const TestAnimAction& a : actions) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (a.directions >> d & 1) records = std::max(records, RecordOf(file, a, d) + 1);
        }
    }
    return records;
}

AnimMulFiles WriteAnimIndex(AnimFile file, std::span<const TestAnimAction> actions, uint64_t records) {
    AnimMulFiles files;
    files.index.assign(static_cast<size_t>(records * 12), '\xFF');
    for (const TestAnimAction& a : actions) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (!(a.directions >> d & 1)) continue;
            const uint64_t record = RecordOf(file, a, d);
            if (record >= records) continue;
            PutAnimRecord(files.index, record, static_cast<uint32_t>(files.mulSize), kFrameBytes);
            files.mulSize += kFrameBytes;
        }
    }
    return files;
}

std::string WriteMobTypes(std::span<const TestMobType> lines, uint32_t forms) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TestMobType& m = lines[i];
        std::string end = "\n";
        if ((forms & kMobCrlf) && (forms & kMobCrOnly)) {
            end = i % 2 ? "\r" : "\r\n";
        } else if (forms & kMobCrlf) {
            end = "\r\n";
        } else if (forms & kMobCrOnly) {
            end = "\r";
        }
        std::string gap = forms & kMobTabs ? "\t" : " ";
        if (forms & kMobMixedBlanks) gap = i % 3 == 0 ? "\t" : i % 3 == 1 ? "   " : " \t ";
        if (forms & kMobComments) out += "# body " + std::to_string(m.id) + end;
        out += std::to_string(m.id) + gap + m.type;
        if (!m.noFlags) out += gap + Hex(m.flags);
        if (!m.noFlags && (forms & kMobFourthColumn)) out += gap + "0";
        if (!m.after.empty()) out += gap + m.after;
        if (forms & kMobTrailing) out += gap + "# a " + m.type + " 10000";
        if (forms & kMobNoFlagLines)
            out += end + std::to_string(m.id + 1) + gap + "EQUIPMENT" + gap + "# Bandanna";
        const bool last = i + 1 == lines.size();
        if (!last || !(forms & kMobNoFinalNewline)) out += end;
        if ((forms & kMobBlankLines) && !last) out += (i % 2 ? " \t" : "") + end;
    }
    return out;
}

std::string AnimFrameEntryName(uint32_t body, uint32_t action) {
    char name[64];
    std::snprintf(name, sizeof name, "build/animationlegacyframe/%06u/%02u.bin", body, action);
    return name;
}

std::string WriteAnimFrameUop(std::span<const TestAnimAction> actions, uint32_t entriesPerBlock) {
    if (entriesPerBlock == 0) throw std::invalid_argument("entriesPerBlock");
    constexpr size_t kFrameData = 4;
    const size_t blocks = (actions.size() + entriesPerBlock - 1) / entriesPerBlock;
    const size_t blockSize = 12 + size_t{entriesPerBlock} * 34;
    const size_t dataAt = 28 + blocks * blockSize;
    std::string out(dataAt + actions.size() * kFrameData, '\x5A');
    PutUopHeader(out, blocks > 0 ? 28 : 0, entriesPerBlock, static_cast<uint32_t>(actions.size()));
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = 28 + b * blockSize;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at),
                  out.begin() + static_cast<std::ptrdiff_t>(at + blockSize), '\0');
        PutU32(
            out, at,
            static_cast<uint32_t>(std::min<size_t>(entriesPerBlock, actions.size() - b * entriesPerBlock)));
        PutU64(out, at + 4, b + 1 < blocks ? at + blockSize : 0);
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        const size_t at = 28 + (i / entriesPerBlock) * blockSize + 12 + (i % entriesPerBlock) * 34;
        PutUopEntry(
            out, at,
            {dataAt + i * kFrameData, 0, static_cast<uint32_t>(kFrameData),
             UopNameHash(AnimFrameEntryName(actions[i].body, actions[i].action)), 0, 0, std::nullopt});
    }
    return out;
}

}  // namespace wendrak::uo::testing
