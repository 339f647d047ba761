// Entries put into a UOP file in the file's own shape, for the plans of what
// goes into one (gumps, items' art, animation frames): each entry's data
// packed in the compression its name's row has, else the one most of the
// file's entries have, after the header the file's first entry has before
// its data, with the data hash the file's entries carry, and appended; its
// row the one its name has, else a free row of a table block, else a row
// of new blocks appended after the entries and linked from the last block.
//
//   AppendedBytes appends(AppendedBytes::Mode::ToFile);
//   UopEntries entries(appends);
//   if (!entries.Start(file, "gumpartLegacyMUL.uop", kMaxGumpDataLength, problems)) ...
//   if (!appends.Open(path, name, file.Size(), problems)) ...
//   entries.Add(hash, data, "gump 0xC5BA", "44x71", problems);   // each entry once
//   FileChange big{name, FileChange::How::InPlace, file.Size(), file.Size(), {}, {}};
//   entries.Finish(big, problems);   // its regions, and what was appended
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "appended_bytes.h"
#include "change.h"
#include "uo/base/byte_source.h"
#include "uo/formats/uop.h"

namespace wendrak::uo {

// What a UOP file's entries' data hashes are the Adler-32 of, if of anything.
enum class UopHashForm : uint8_t { OfData, OfHeader, OfBoth, Zero, Unknown };

class UopEntries {
public:
    explicit UopEntries(AppendedBytes& appends) : m_appends(appends) {}

    // Reads the file's table, and of its entries what new ones take after
    // (entries of more than maxData bytes are no samples of it). False, with
    // problems, when the table cannot be read whole: nothing can be written.
    bool Start(ByteSource& file, const std::string& name, uint64_t maxData, ProblemList& problems);
    // The entry of the name's hash, its data unpacked, appended; `entry`
    // names it in messages ("gump 0xC5BA") and `shape` tells it in the
    // change's lines ("44x71"). False, with problems, when it cannot be
    // packed or written; what was appended is then given back.
    bool Add(uint64_t hash, std::span<const unsigned char> data, const std::string& entry,
             const std::string& shape, ProblemList& problems);
    // Appends the new table blocks, and adds to big the rows' regions, the
    // link to the new blocks and the header's count; big takes what was
    // appended. False, with problems, when the blocks cannot be written;
    // what was appended is then given back.
    bool Finish(FileChange& big, ProblemList& problems);

private:
    AppendedBytes& m_appends;
    ByteSource* m_file = nullptr;
    std::string m_name;
    std::vector<Region> m_regions;
    std::unordered_map<uint64_t, UopRecord> m_rows;  // the first row of each name, as readers take it
    std::vector<UopRecord> m_freeRows;
    size_t m_nextFree = 0;
    std::vector<std::string> m_newRows;
    std::vector<std::string> m_newEntries;  // what names each
    std::vector<uint64_t> m_blocks;
    UopHeader m_header;
    std::string m_entryHeader;
    uint16_t m_compression = 0;
    UopHashForm m_hashForm = UopHashForm::OfData;
};

}  // namespace wendrak::uo
