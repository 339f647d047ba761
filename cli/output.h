// Results as rows, in a table for people or in CSV, TSV or JSON Lines for
// scripts. Rows are written as they come, so output streams.
//
//   Output out(stdout);
//   RecordWriter w(out, Format::Csv, HexStyle::Prefixed, kColumns);
//   w.Id(618); w.Id(50618); w.Notes(notes); w.EndRow();
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ids.h"
#include "library.h"
#include "uo/notes.h"
#include "uo/base/text.h"

namespace wendrak::cli {

enum class Format { Table, Csv, Tsv, Json };

enum class HexStyle { Prefixed, Plain, Sphere };  // 0xC5BA, C5BA, 0C5BA

// Writes value to out in hexadecimal in the style (room: kMaxNumberText);
// returns the length.
size_t WriteHex(char* out, uint64_t value, HexStyle style);
void AppendHex(std::string& out, uint64_t value, HexStyle style);

// Buffered standard output. A line stays in the buffer until it ends, so
// a row can be measured and padded where it is written.
class Output {
public:
    explicit Output(std::FILE* file) : m_file(file), m_data(kFlushAt + kLineRoom) {}
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Put(char c) {
        Room(1);
        m_data[m_used++] = c;
    }
    void Put(std::string_view text) {
        Room(text.size());
        std::memcpy(m_data.data() + m_used, text.data(), text.size());
        m_used += text.size();
    }
    void Hex(uint64_t value, HexStyle style) {
        Room(kMaxNumberText);
        m_used += WriteHex(m_data.data() + m_used, value, style);
    }
    void Dec(uint64_t value) {
        Room(kMaxNumberText);
        m_used += WriteDec(m_data.data() + m_used, value);
    }
    // Spaces up to `width` characters after the position `start`.
    void PadFrom(size_t start, size_t width) {
        if (m_used - start >= width) return;
        const size_t n = width - (m_used - start);
        // Cells are narrow: a fixed block of spaces is one store, where a
        // memset of n would be a call.
        static constexpr char kSpaces[] = "                                ";
        constexpr size_t kBlock = sizeof kSpaces - 1;
        Room(std::max(n, kBlock));
        if (n <= kBlock) {
            std::memcpy(m_data.data() + m_used, kSpaces, kBlock);
        } else {
            std::memset(m_data.data() + m_used, ' ', n);
        }
        m_used += n;
    }
    // The same for UTF-8 text: its characters are counted, not its bytes.
    void PadTextFrom(size_t start, size_t width) {
        size_t bytes = 0;
        for (size_t i = start; i < m_used; ++i)
            bytes += (static_cast<unsigned char>(m_data[i]) & 0xC0) == 0x80;
        PadFrom(start + bytes, width);
    }
    void TrimSpaces() {
        while (m_used > m_lineStart && m_data[m_used - 1] == ' ') --m_used;
    }
    size_t Position() const { return m_used; }
    void EndLine() {
        Put('\n');
        m_lineStart = m_used;
        if (m_used >= kFlushAt) Flush();
    }
    void Flush();
    bool Failed() const { return m_failed; }

private:
    static constexpr size_t kFlushAt = 1 << 16;
    static constexpr size_t kLineRoom = 1 << 12;

    void Room(size_t n) {
        if (m_data.size() - m_used < n) m_data.resize(m_used + n + kLineRoom);
    }

    std::FILE* m_file;
    std::vector<char> m_data;
    size_t m_used = 0, m_lineStart = 0;
    bool m_failed = false;
};

enum class Cell {
    Id,      // hexadecimal and decimal: key_hex and key_dec
    Number,  // a signed decimal number
    Text,
    Notes,  // a list, joined with "; " where the format has no lists
};

struct Column {
    std::string_view key;    // CSV/TSV header and JSON key
    std::string_view title;  // table header
    Cell cell;
    size_t width = 0;  // a text cell's width in the table, where not the usual
};

class RecordWriter {
public:
    // A table's ID cells are as wide as the largest ID its rows may hold
    // needs, and at least as wide as "0x1869F 99999" (the gumps of the item
    // data's 16-bit animations): rows stream, so no width is measured from
    // them.
    RecordWriter(Output& out, Format format, HexStyle style, std::span<const Column> columns,
                 uint64_t largestId = 0);

    void Id(std::optional<uint64_t> value);
    void Number(std::optional<int64_t> value);  // nothing: none
    void Text(std::string_view text);           // empty: none
    void Notes(const NoteList& notes);
    void EndRow();

private:
    void Header();
    void BeginCell();
    void Key();  // JSON: "key":
    void Quote(std::string_view text);
    static bool NeedsQuotes(std::string_view text);  // in CSV
    static bool NeedsQuotes(const NoteList& notes);
    size_t WidthOf(const Column& column) const;  // in the table

    Output& m_out;
    Format m_format;
    HexStyle m_style;
    std::span<const Column> m_columns;
    size_t m_column = 0;
    bool m_headerDone = false;
    size_t m_hexWidth, m_decWidth;  // of an ID cell in the table
};

}  // namespace wendrak::cli
