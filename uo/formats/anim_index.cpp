/*
 * Works out which records of an animation index belong to a body, and keeps one bit a record for
 * whether it has frames. ReadAnimIndex reads the index in chunks, checks each record and sets the
 * bits; ActionsWithFrames counts a body's actions from them, and Patch changes single bits. The
 * limit on records and the counting both rest on AnimRecordsOf, so a change to its layout rules
 * moves both.
 */
#include "anim_index.h"

#include <algorithm>

#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr size_t kRecordSize = 12;
// One read takes at most 16384 * 12 = 196,608 bytes.
constexpr size_t kChunkRecords = 16384;

// The three body layouts: 22 actions for high-detail monsters, 13 for
// low-detail animals, 35 for people and what they wear.
constexpr uint32_t kHighActions = 22, kLowActions = 13, kPeopleActions = 35;

AnimRecords High(uint64_t first) {
    return {first, kHighActions};
}
AnimRecords Low(uint64_t first) {
    return {first, kLowActions};
}
// The body must be 400 or more, or body - 400 wraps to a huge number. Each body takes 35 * 5 = 175
// records, so 401 starts at 35175.
AnimRecords People(uint32_t body) {
    return {35000 + uint64_t{body - 400} * kPeopleActions * kAnimDirections, kPeopleActions};
}

}  // namespace

const char* AnimIndexName(AnimFile file) {
    // The order must follow the values of AnimFile, which index this list and the one in
    // AnimDataName.
    static const char* const kNames[] = {"anim.idx", "anim2.idx", "anim3.idx", "anim4.idx", "anim5.idx"};
    return kNames[static_cast<size_t>(file)];
}

const char* AnimDataName(AnimFile file) {
    static const char* const kNames[] = {"anim.mul", "anim2.mul", "anim3.mul", "anim4.mul", "anim5.mul"};
    return kNames[static_cast<size_t>(file)];
}

// A high-detail body takes 22 * 5 = 110 records and a low-detail one 13 * 5 = 65. In the common
// layout the ranges follow on from each other: 200 * 110 = 22000 starts the low ones, and 200 * 65
// more gives 35000 for the people.
AnimRecords AnimRecordsOf(AnimFile file, uint32_t body) {
    const uint64_t b = body;
    switch (file) {
        case AnimFile::Anim2:
            // anim2 has no people: everything from 200 on is low-detail.
            if (body < 200) return High(b * 110);
            return Low(22000 + (b - 200) * 65);
        case AnimFile::Anim3:
            if (body < 300) return Low(b * 65);
            if (body < 400) return High(33000 + (b - 300) * 110);
            return People(body);
        case AnimFile::Anim5:
            // Body 34 of anim5 is the one low-detail body below 200: its
            // records lie where a body of the low range would have them,
            // counted back from 200 (the data of the shipped file settles
            // it, and the open tools' rule has the same exception).
            if (body == 34) return Low(22000 - (200 - b) * 65);
            break;
        case AnimFile::Anim:
        case AnimFile::Anim4:
            break;
    }
    if (body < 200) return High(b * 110);
    if (body < 400) return Low(22000 + (b - 200) * 65);
    return People(body);
}

void AnimIndex::Patch(uint64_t record, bool present) {
    // Without this limit a single large record number would make the bits grow to reach it.
    if (record >= m_usable) return;
    if (record >= m_records) {
        // Records between the old end and this one count as empty, as the new words are 0. Record
        // 130 makes 131 records in 3 words, and is bit 2 of the last.
        m_records = record + 1;
        m_present.resize(static_cast<size_t>((m_records + 63) / 64), 0);
    }
    const uint64_t bit = uint64_t{1} << (record % 64);
    uint64_t& word = m_present[static_cast<size_t>(record / 64)];
    word = present ? word | bit : word & ~bit;
}

uint32_t AnimIndex::ActionsWithFrames(uint32_t body) const {
    if (body > kMaxAnimBody) return 0;
    const AnimRecords r = AnimRecordsOf(m_file, body);
    if (r.firstRecord >= m_records) return 0;
    uint32_t actions = 0;
    for (uint32_t a = 0; a < r.actions; ++a) {
        const uint64_t first = r.firstRecord + uint64_t{a} * kAnimDirections;
        // One direction with data is enough for the action to count, and the break keeps it from
        // counting more than once.
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (Has(first + d)) {
                ++actions;
                break;
            }
        }
    }
    return actions;
}

AnimIndex ReadAnimIndex(ByteSource& index, AnimFile file, std::string fileName,
                        std::optional<uint64_t> mulSize, const std::string& mulName) {
    AnimIndex result;
    result.m_file = file;
    result.m_fileName = std::move(fileName);
    // Uses result.m_fileName, since the parameter has been moved from by now.
    auto problem = [&](std::string what, Level level = Level::Error) {
        result.m_problems.push_back({result.m_fileName, std::move(what), level});
    };

    const uint64_t size = index.Size();
    if (size % kRecordSize != 0) {
        problem(Grouped(size) + " bytes is not a whole number of 12-byte records");
    }
    // The last record any body can name: the people of the highest body, in
    // every file but anim2, lie furthest on.
    uint64_t usable = 0;
    // Body 399 is the last below the people. Taking the larger end of the two keeps the limit
    // right whichever layout reaches further: in anim3 the records of 399 end at 44000.
    for (uint32_t body : {uint32_t{399}, kMaxAnimBody}) {
        const AnimRecords r = AnimRecordsOf(file, body);
        usable = std::max(usable, r.firstRecord + uint64_t{r.actions} * kAnimDirections);
    }
    result.m_usable = usable;
    // The division leaves out a broken last record: 25 bytes are read as 2 records.
    uint64_t records = size / kRecordSize;
    if (records > usable) {
        problem(Grouped(records - usable) + " records past the last that body " + Grouped(kMaxAnimBody) +
                    " uses are not read",
                Level::Note);
        records = usable;
    }
    result.m_present.assign(static_cast<size_t>((records + 63) / 64), 0);

    std::vector<unsigned char> chunk(kChunkRecords * kRecordSize);
    uint64_t pastEnd = 0, read = 0;
    for (uint64_t first = 0; first < records; first += kChunkRecords) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunkRecords, records - first));
        if (!index.ReadAt(first * kRecordSize, chunk.data(), count * kRecordSize)) {
            problem("cannot read the records from byte " + Grouped(first * kRecordSize) +
                    ": the rest count as empty");
            break;
        }
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* r = chunk.data() + i * kRecordSize;
            // Offsets are unsigned to the client; all ones marks an empty slot.
            const uint32_t offset = LoadU32(r);
            // Read as signed, so a length of all ones is -1 and the record counts as empty.
            const int32_t length = LoadI32(r + 4);
            if (offset == UINT32_MAX || length <= 0) continue;
            // Added in 64 bits, because an offset near 4 GiB plus a length would wrap in 32 and
            // seem to lie inside the file. Without mulSize this test is left out.
            if (mulSize && uint64_t{offset} + static_cast<uint64_t>(length) > *mulSize) {
                ++pastEnd;
                continue;
            }
            const uint64_t at = first + i;
            result.m_present[static_cast<size_t>(at / 64)] |= uint64_t{1} << (at % 64);
        }
        // Moves on only after a whole chunk, so a failed read leaves m_records at the end of the
        // last chunk that was read.
        read = first + count;
    }
    result.m_records = read;
    // pastEnd can be above 0 only where mulSize has a value, so reading *mulSize here is valid.
    if (pastEnd > 0) {
        problem(Grouped(pastEnd) + (pastEnd == 1 ? " record points" : " records point") +
                " past the end of " + mulName + " (" + Grouped(*mulSize) +
                " bytes): their actions count as without frames");
    }
    if (!mulSize) problem(mulName + " not found: the records are not checked against it", Level::Note);
    return result;
}

}  // namespace wendrak::uo
