/*
 * Reads the tables of the UOP animation files into one hash table, and answers from it which file
 * and place hold a body's action. ReadAnimFrames goes through the files in order, skips rows it
 * cannot use and passes the others through Find and Add, which share m_hashes, m_numbers and
 * m_entries. A lookup builds the entry's name again, hashes it and calls Find, so it depends on
 * WriteName giving the digits exactly as the files' names have them.
 */
#include "anim_frames.h"

#include <algorithm>
#include <cstring>

#include "anim_index.h"
#include "uo/base/lookup3.h"
#include "uo/base/text.h"
#include "uop.h"

namespace wendrak::uo {
namespace {

// Real clients have some tens of thousands of entries over all files; past
// this many the rest are not kept, so no files can make the table large
// (32 bytes an entry and 12 a place, at most twice as many places as
// entries: 28 MiB).
constexpr size_t kMaxEntries = size_t{1} << 19;
// The files a table entry can say it is in.
constexpr size_t kMaxFiles = 255;

constexpr char kPrefix[] = "build/animationlegacyframe/";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
// 27 characters of prefix and 13 after it make 40. There is no room for an ending zero, so names
// are passed on with their length.
constexpr size_t kNameLength = kPrefixLength + 6 + 1 + 2 + 4;  // BBBBBB/AA.bin

// Body and action in the room of kNameLength characters at name; bodies are
// at most six digits, so every name has that length.
void WriteName(char* name, uint32_t body, uint32_t action) {
    std::memcpy(name, kPrefix, kPrefixLength);
    char* p = name + kPrefixLength;
    // The digits are filled in from the right, so body 1255 becomes 001255 with its leading zeros.
    for (int i = 5; i >= 0; --i, body /= 10) p[i] = static_cast<char>('0' + body % 10);
    p[6] = '/';
    p[7] = static_cast<char>('0' + action / 10 % 10);
    p[8] = static_cast<char>('0' + action % 10);
    std::memcpy(p + 9, ".bin", 4);
}

// Takes the prefix and the length that the names share; what is hashed with it below is the whole
// name, prefix included, at exactly that length.
const UopNameHasher kNames(kPrefix, kNameLength);

}  // namespace

std::string UopAnimFrameName(uint32_t body, uint32_t action) {
    std::string name(kNameLength, '\0');
    WriteName(name.data(), body, action);
    return name;
}

uint64_t UopAnimFrameNameHash(uint32_t body, uint32_t action) {
    char name[kNameLength];
    WriteName(name, body, action);
    return kNames.Hash(std::string_view(name, sizeof name));
}

// Starts at the place the hash's low bits give and steps on, around the end, until it meets the
// hash or an empty place. The mask needs a number of places that is a power of two, and the loop
// ends only because Add leaves empty places.
std::optional<uint32_t> AnimFrames::Find(uint64_t hash) const {
    if (m_hashes.empty() || hash == 0) return std::nullopt;
    const size_t mask = m_hashes.size() - 1;
    for (size_t i = hash & mask; m_hashes[i] != 0; i = (i + 1) & mask) {
        if (m_hashes[i] == hash) return m_numbers[i];
    }
    return std::nullopt;
}

// Doubling from 4096 keeps the number of places a power of two: a first call for 10,000 entries
// gives 32,768.
void AnimFrames::Grow(size_t entries) {
    size_t places = m_hashes.empty() ? 4096 : m_hashes.size() * 2;
    while (places < entries * 2) places *= 2;
    std::vector<uint64_t> hashes(places, 0);
    std::vector<uint32_t> numbers(hashes.size(), 0);
    const size_t mask = hashes.size() - 1;
    // Each hash is placed anew, since a wider mask changes where its probe starts: hash 5000
    // starts at 904 of 4096 places, but at 5000 of 8192. Entry numbers stay as they are, so
    // m_entries is not touched.
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        if (m_hashes[i] == 0) continue;
        size_t at = m_hashes[i] & mask;
        while (hashes[at] != 0) at = (at + 1) & mask;
        hashes[at] = m_hashes[i];
        numbers[at] = m_numbers[i];
    }
    m_hashes.swap(hashes);
    m_numbers.swap(numbers);
}

// Keeps the table at most half full, so a probe ends soon.
bool AnimFrames::Add(uint64_t hash, const Place& place) {
    // The hash must not be 0 or already in the table, which ReadAnimFrames sees to: a 0 would
    // leave its place looking empty, and Find would never get to a second copy.
    if (m_entries.size() == kMaxEntries) return false;
    if ((m_entries.size() + 1) * 2 > m_hashes.size()) Grow(m_entries.size() + 1);
    const size_t mask = m_hashes.size() - 1;
    size_t at = hash & mask;
    while (m_hashes[at] != 0) at = (at + 1) & mask;
    m_hashes[at] = hash;
    // The number is the size before push_back, so it has to be taken first.
    m_numbers[at] = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back(place);
    return true;
}

std::optional<size_t> AnimFrames::FirstFile(uint32_t body) const {
    if (body > kMaxAnimBody || m_entries.empty()) return std::nullopt;
    char name[kNameLength];
    WriteName(name, body, 0);
    for (uint32_t a = 0; a < kMaxUopActions; ++a) {
        // Only the two action digits change between names, at the places WriteName gives them as
        // p[7] and p[8].
        name[kPrefixLength + 7] = static_cast<char>('0' + a / 10);
        name[kPrefixLength + 8] = static_cast<char>('0' + a % 10);
        if (const std::optional<size_t> at = Find(kNames.Hash(std::string_view(name, sizeof name)))) {
            return m_entries[*at].file;
        }
    }
    return std::nullopt;
}

UopActions AnimFrames::Actions(uint32_t body) const {
    UopActions result;
    if (body > kMaxAnimBody || m_entries.empty()) return result;
    char name[kNameLength];
    WriteName(name, body, 0);
    for (uint32_t a = 0; a < kMaxUopActions; ++a) {
        name[kPrefixLength + 7] = static_cast<char>('0' + a / 10);
        name[kPrefixLength + 8] = static_cast<char>('0' + a % 10);
        const std::optional<size_t> at = Find(kNames.Hash(std::string_view(name, sizeof name)));
        if (!at) continue;
        ++result.count;
        // Action 70 sets bit 6 of word 1.
        result.which[a / 64] |= uint64_t{1} << (a % 64);
        // Actions are tried upwards, so the first one found settles the file. The test is for a
        // value being there, as file 0 is a real answer.
        if (!result.firstFile) result.firstFile = m_entries[*at].file;
    }
    return result;
}

std::optional<AnimFrames::Place> AnimFrames::PlaceOf(uint32_t body, uint32_t action) const {
    // WriteName keeps only the last digits of a number too long for its room: action 100 would be
    // written as 00 and find action 0's entry.
    if (body > kMaxAnimBody || action >= kMaxUopActions) return std::nullopt;
    const std::optional<size_t> at = Find(UopAnimFrameNameHash(body, action));
    if (!at) return std::nullopt;
    return m_entries[*at];
}

std::optional<size_t> AnimFrames::FileOf(uint32_t body, uint32_t action) const {
    const std::optional<Place> place = PlaceOf(body, action);
    if (!place) return std::nullopt;
    return place->file;
}

AnimFrames ReadAnimFrames(std::span<const AnimFrameFile> files) {
    AnimFrames result;
    for (size_t f = 0; f < files.size(); ++f) {
        const AnimFrameFile& file = files[f];
        // File numbers run from 0 to 254 and so fit the uint8_t in Place.
        if (f == kMaxFiles) {
            result.m_problems.push_back({file.name, "more than " + Grouped(kMaxFiles) +
                                                        " animation frame files: this one and the rest "
                                                        "are not read"});
            break;
        }
        // The name is added before the table is opened, so that a file that fails to open still
        // takes its number and f stays the index into m_fileNames.
        result.m_fileNames.push_back(file.name);
        UopTable table(*file.source, file.name);
        if (!table.Open(result.m_problems)) continue;
        const uint64_t size = file.source->Size();
        // Room for the entries the header announces, as many as the file
        // could hold rows for at most, so that the tables seldom grow.
        const size_t announced = static_cast<size_t>(std::min<uint64_t>(
            {table.Header().fileCount, size / kUopEntrySize, kMaxEntries - result.m_entries.size()}));
        result.m_entries.reserve(result.m_entries.size() + announced);
        if ((result.m_entries.size() + announced) * 2 > result.m_hashes.size())
            result.Grow(result.m_entries.size() + announced);
        uint64_t repeats = 0, outside = 0, dropped = 0;
        for (UopRecord r; table.Next(r, result.m_problems);) {
            // Blocks are padded with empty entries.
            if (r.dataOffset == 0 || r.nameHash == 0) continue;
            // The order matters: the offset is known to lie from 0 to size before it is taken from
            // size, so the difference cannot wrap. The two lengths are added in 64 bits for the
            // same reason. Data that ends exactly at the file's end is accepted.
            if (r.dataOffset < 0 || r.headerLength < 0 || r.compressedLength <= 0 ||
                static_cast<uint64_t>(r.dataOffset) > size ||
                uint64_t{static_cast<uint32_t>(r.headerLength)} + static_cast<uint32_t>(r.compressedLength) >
                    size - static_cast<uint64_t>(r.dataOffset)) {
                ++outside;
                continue;
            }
            // Keeping the entry already there is what makes the first file given win.
            if (result.Find(r.nameHash)) {
                ++repeats;
                continue;
            }
            const AnimFrames::Place place{
                r.rowAt,
                static_cast<uint64_t>(r.dataOffset) + static_cast<uint32_t>(r.headerLength),
                static_cast<uint32_t>(r.compressedLength),
                static_cast<uint32_t>(r.decompressedLength),
                r.compression,
                static_cast<uint8_t>(f)};
            // Once the table is full the loop still runs on, so that the note below can give the
            // full count for this file. A dropped name that comes again is counted as dropped
            // again, not as a repeat, since Find does not know it.
            if (!result.Add(r.nameHash, place)) {
                ++dropped;
            }
        }
        // Faults are counted over the whole file and told once for each kind, so a badly damaged
        // table does not fill the list with a line for every row.
        const auto note = [&](std::string what, Level level) {
            result.m_problems.push_back({file.name, std::move(what), level});
        };
        if (outside > 0) {
            note(Grouped(outside) + (outside == 1 ? " entry has" : " entries have") +
                     " no data inside the file: their actions count as without frames",
                 Level::Error);
        }
        if (repeats > 0) {
            note(Grouped(repeats) + (repeats == 1 ? " entry repeats" : " entries repeat") +
                     " the name of an entry before it, here or in an earlier file; the first counts",
                 Level::Note);
        }
        if (dropped > 0) {
            note("more than " + Grouped(kMaxEntries) + " entries over all files: " + Grouped(dropped) +
                     " of this file's are not read",
                 Level::Error);
        }
    }
    return result;
}

}  // namespace wendrak::uo
