/*
 * Puts new entries into an existing UOP file by appending their bytes and planning the table edits
 * that make them seen. Start reads the table once and learns from it the rows by name hash, the
 * free rows, the compression, the header and the hash form. Add then appends an entry's bytes and
 * records either regions for a row in the table or a row waiting for a new block. Finish, called
 * last, appends the waiting rows as blocks and hands the regions to the change. Nothing here
 * writes over existing bytes of the file: offsets come from the end of the shared AppendedBytes,
 * and the regions carry old and new bytes for the change to apply.
 */
#include "uop_entries.h"

#include <algorithm>

#include "uo/base/text.h"
#include "uo/formats/gump_pack.h"

namespace wendrak::uo {
namespace {

// A header before an entry's data longer than this is no header of a gump
// file's entries.
constexpr uint32_t kMaxEntryHeader = 64;
// How many of a UOP file's entries tell the form of its data hashes.
constexpr size_t kHashSamples = 8;
// A row's data offset: the bytes before its header length.
constexpr size_t kRowOffsetBytes = kUopRowHeaderLengthAt - kUopRowDataOffsetAt;
// A new table block has the rows the file's header gives a block, within
// reason.
constexpr uint32_t kDefaultBlockRows = 1000, kMaxBlockRows = 100000;
uint32_t HashOf(UopHashForm form, std::string_view header, std::string_view data) {
    const auto span = [](std::string_view s) {
        return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    switch (form) {
        case UopHashForm::Zero:
            return 0;
        case UopHashForm::OfHeader:
            return Adler32Of(span(header));
        case UopHashForm::OfBoth:
            return Adler32Of(span(std::string(header) + std::string(data)));
        default:
            // Unknown comes here too, so a file whose form was not recognised gets the hash of the
            // stored, packed data.
            return Adler32Of(span(data));
    }
}

// The form every sampled entry's data hash has.
UopHashForm HashFormOf(ByteSource& file, const std::vector<UopRecord>& samples) {
    // Without samples every form would match; OfData is returned outright, and Start then adds no
    // note.
    if (samples.empty()) return UopHashForm::OfData;
    // The first form that fits wins, so the order decides ties: with empty headers OfData and
    // OfBoth give the same value, and OfData is taken.
    for (UopHashForm form :
         {UopHashForm::OfData, UopHashForm::OfHeader, UopHashForm::OfBoth, UopHashForm::Zero}) {
        const bool all = std::all_of(samples.begin(), samples.end(), [&](const UopRecord& r) {
            const std::string header =
                BytesAt(file, static_cast<uint64_t>(r.dataOffset), static_cast<size_t>(r.headerLength));
            const std::string data = BytesAt(file, static_cast<uint64_t>(r.dataOffset) + r.headerLength,
                                             static_cast<size_t>(r.compressedLength));
            return HashOf(form, header, data) == r.dataHash;
        });
        if (all) return form;
    }
    return UopHashForm::Unknown;
}

std::string Row(uint64_t at, uint32_t headerLength, size_t stored, uint32_t decompressed, uint64_t hash,
                uint32_t dataHash, uint16_t compression) {
    const UopRecord r{static_cast<int64_t>(at),
                      static_cast<int32_t>(headerLength),
                      static_cast<int32_t>(stored),
                      static_cast<int32_t>(decompressed),
                      hash,
                      dataHash,
                      compression};
    unsigned char row[kUopEntrySize];
    EncodeUopRow(r, row);
    return std::string(reinterpret_cast<const char*>(row), sizeof row);
}

}  // namespace

// Keeps a pointer to file, which must therefore outlive the later Add and Finish calls.
bool UopEntries::Start(ByteSource& file, const std::string& name, uint64_t maxData, ProblemList& problems) {
    m_file = &file;
    m_name = name;
    UopTable table(file, m_name);
    ProblemList tableProblems;
    std::vector<UopRecord> samples;
    uint64_t byCompression[4] = {};
    if (table.Open(tableProblems)) {
        for (UopRecord r; table.Next(r, tableProblems);) {
            if (r.dataOffset == 0 || r.nameHash == 0) {
                // Its fields are all of its 34 bytes: a row of zeros is free.
                if (r.headerLength == 0 && r.compressedLength == 0 && r.decompressedLength == 0 &&
                    r.dataOffset == 0 && r.nameHash == 0 && r.dataHash == 0 && r.compression == 0) {
                    // Add writes such a row with zeros as its bytes before, so a row with any
                    // field set must not get in here. One with a name but no data offset is
                    // neither free nor known.
                    m_freeRows.push_back(r);
                }
                continue;
            }
            // A second row of the same name is passed over whole: it is not counted, sampled or
            // ever rewritten.
            if (!m_rows.emplace(r.nameHash, r).second) continue;
            if (r.compression < 4) ++byCompression[r.compression];
            // Checked before any sample is read, since these lengths are cast to unsigned sizes
            // and decide how much HashFormOf loads.
            const bool sane = r.dataOffset > 0 && r.headerLength >= 0 &&
                              static_cast<uint32_t>(r.headerLength) <= kMaxEntryHeader &&
                              r.compressedLength > 0 && static_cast<uint64_t>(r.compressedLength) <= maxData;
            if (sane && samples.size() < kHashSamples) samples.push_back(r);
        }
    }
    if (!tableProblems.empty()) {
        for (Problem& p : tableProblems) p.what += ", so nothing is written into it";
        problems.insert(problems.end(), tableProblems.begin(), tableProblems.end());
        return false;
    }
    m_header = table.Header();
    m_blocks = table.Blocks();
    // New entries take the compression most of the file's entries have, and
    // the header the first has before its data.
    for (uint16_t c : {uint16_t{1}, uint16_t{3}}) {
        // Only a strictly greater count replaces the choice, which starts at 0. With counts of 5,
        // 5 and 7 for 0, 1 and 3, 1 does not beat 0, then 3 does. Compression 2 is counted but not
        // chosen.
        if (byCompression[c] > byCompression[m_compression]) m_compression = c;
    }
    if (!samples.empty()) {
        m_entryHeader = BytesAt(file, static_cast<uint64_t>(samples[0].dataOffset),
                                static_cast<size_t>(samples[0].headerLength));
    }
    m_hashForm = HashFormOf(file, samples);
    if (m_hashForm == UopHashForm::Unknown) {
        problems.push_back(
            {m_name,
             "its entries' data hashes are of no form known here: new entries get the Adler-32 of "
             "their data, as current files have",
             Level::Note});
    }
    return true;
}

// m_rows is not updated here, so the same hash given twice would record two regions over one row,
// or take two rows for one name.
bool UopEntries::Add(uint64_t hash, std::span<const unsigned char> data, const std::string& entry,
                     const std::string& shape, ProblemList& problems) {
    ByteSource& file = *m_file;
    const auto old = m_rows.find(hash);
    const uint16_t c = old != m_rows.end() && (old->second.compression == 0 || old->second.compression == 1 ||
                                               old->second.compression == 3)
                           ? old->second.compression
                           : m_compression;
    PackedEntry packed;
    if (std::string fault = PackGumpEntry(c, data, packed); !fault.empty()) {
        problems.push_back({m_name, entry + ": " + fault + ": nothing is changed"});
        // The regions of earlier entries point at bytes that are given back here, so the plan
        // cannot go on to Finish after a failure.
        m_appends.Fail(problems);
        return false;
    }
    const std::string_view stored(reinterpret_cast<const char*>(packed.stored.data()), packed.stored.size());
    // Taken before the two appends, because a row's offset is where the entry's header starts.
    // With the end at 1000 and a header of 12 bytes, the row says 1000 and the data lies at 1012.
    const uint64_t at = m_appends.End();
    const std::string row =
        Row(at, static_cast<uint32_t>(m_entryHeader.size()), stored.size(), packed.decompressedLength, hash,
            HashOf(m_hashForm, m_entryHeader, stored), c);
    if (!m_appends.Add(m_entryHeader, problems) || !m_appends.Add(stored, problems)) return false;
    const std::string what = entry + "'s row: " + shape + ", its entry at offset " + Grouped(at) +
                             ", compression " + std::to_string(c);
    if (old != m_rows.end()) {
        // The row is replaced whole and now points at the appended entry; the old entry's bytes
        // stay where they are, so undo needs only the old row.
        m_regions.push_back({old->second.rowAt, BytesAt(file, old->second.rowAt, kUopEntrySize), row, what});
    } else if (m_nextFree < m_freeRows.size()) {
        // Seen once its data offset is there: that goes in last.
        const uint64_t rowAt = m_freeRows[m_nextFree++].rowAt;
        // The 34 bytes are split in two regions, 8 for the data offset and 26 for the rest, since
        // last applies to a whole region. Until the offset is in, readers of the table still find
        // an offset of zero.
        m_regions.push_back({rowAt, std::string(kRowOffsetBytes, '\0'), row.substr(0, kRowOffsetBytes),
                             what + ": its data offset, in a free row", true});
        m_regions.push_back({rowAt + kRowOffsetBytes, std::string(kUopEntrySize - kRowOffsetBytes, '\0'),
                             row.substr(kRowOffsetBytes), what + ": the rest of the free row"});
    } else {
        // Has no place in the file yet: Finish gives it one once the number of new rows is known.
        m_newRows.push_back(row);
        m_newEntries.push_back(entry);
    }
    return true;
}

// Called once, after the last Add: the blocks go behind the entries, and sizeAfter is read from
// the end of the appended bytes.
bool UopEntries::Finish(FileChange& big, ProblemList& problems) {
    ByteSource& file = *m_file;
    if (!m_newRows.empty()) {
        // New blocks, chained, of as many rows as the file's blocks have;
        // the rows not used are free for the next gumps. Nothing points at
        // them until the last block of the file does.
        const uint32_t perBlock = m_header.blockCapacity >= 1 && m_header.blockCapacity <= kMaxBlockRows
                                      ? m_header.blockCapacity
                                      : kDefaultBlockRows;
        const uint64_t first = m_appends.End();
        std::string blocks;
        // With 250 new rows and 100 per block this runs for i = 0, 100 and 200. The third block
        // holds 50 rows and 50 of zeros, and its next offset of 0 ends the chain.
        for (size_t i = 0; i < m_newRows.size(); i += perBlock) {
            const uint64_t blockAt = first + blocks.size();
            const bool last = i + perBlock >= m_newRows.size();
            const uint64_t next =
                last ? 0 : blockAt + kUopBlockHeaderSize + uint64_t{perBlock} * kUopEntrySize;
            unsigned char blockHeader[kUopBlockHeaderSize];
            // States the full capacity even for a partly filled block, as the zero rows are
            // written out and the next block's offset counts them.
            EncodeUopBlockHeader({static_cast<int32_t>(perBlock), static_cast<int64_t>(next)}, blockHeader);
            blocks.append(reinterpret_cast<const char*>(blockHeader), sizeof blockHeader);
            for (size_t k = 0; k < perBlock; ++k) {
                blocks += i + k < m_newRows.size() ? m_newRows[i + k] : std::string(kUopEntrySize, '\0');
            }
        }
        if (!m_appends.Add(blocks, problems)) return false;
        // A table without blocks is linked from the file header's first-block field, otherwise
        // from the next field of its last block.
        const uint64_t linkAt = m_blocks.empty() ? kUopFirstBlockAt : m_blocks.back() + kUopNextBlockAt;
        std::string what = "the link to " + Grouped((m_newRows.size() + perBlock - 1) / perBlock) +
                           " new table block(s) at offset " + Grouped(first) + ", with the rows of " +
                           m_newEntries.front();
        if (m_newEntries.size() > 1) what += " and " + Grouped(m_newEntries.size() - 1) + " more";
        std::string link;
        AppendU64(link, first);
        // Braced initialisers are evaluated left to right, so link.size() is read before link is
        // moved from. The region is marked last so that the chain reaches the new blocks after the
        // other regions are on the disk.
        m_regions.push_back({linkAt, BytesAt(file, linkAt, link.size()), std::move(link), what, true});
    }
    // The gumps that had no row: in free rows, then in new ones.
    const size_t added = m_nextFree + m_newRows.size();
    // Entries that replaced a row of their own are left out, as the count already has them. With 5
    // free rows used and 250 new rows it grows by 255.
    if (added > 0) {
        std::string count;
        AppendU32(count, static_cast<uint32_t>(m_header.fileCount + added));
        m_regions.push_back({kUopFileCountAt, BytesAt(file, kUopFileCountAt, count.size()), std::move(count),
                             "the header's count of entries"});
    }
    big.regions.insert(big.regions.end(), m_regions.begin(), m_regions.end());
    // Regions were recorded in the order of the Add calls, while a FileChange needs them sorted by
    // offset.
    SortRegions(big.regions);
    big.sizeAfter = m_appends.End();
    // Tells the change that the bytes up to sizeAfter are already in the file, to be flushed
    // rather than appended again.
    big.inFile = true;
    return true;
}

}  // namespace wendrak::uo
