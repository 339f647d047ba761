// Results as rows, in a table for people or in CSV, TSV or JSON Lines for
// scripts. Rows are written as they come, so output streams.
//
//   RecordWriter w(out, Format::Csv, HexStyle::Prefixed, kColumns);
//   w.Id(618); w.Id(50618); w.Notes(notes); w.EndRow();
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ids.h"

namespace wendrak::cli {

enum class Format { Table, Csv, Tsv, Json };

// Buffered standard output.
class Output {
public:
    explicit Output(std::FILE* file) : m_file(file) {}
    ~Output() { Flush(); }
    std::string& Buffer() { return m_buffer; }
    void Commit() {
        if (m_buffer.size() >= (1 << 16)) Flush();
    }
    void Flush();
    bool Failed() const { return m_failed; }

private:
    std::FILE* m_file;
    std::string m_buffer;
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
};

class RecordWriter {
public:
    RecordWriter(Output& out, Format format, HexStyle style, std::span<const Column> columns);

    void Id(std::optional<uint64_t> value);
    void Number(int64_t value);
    void Text(std::string_view text);  // empty: none
    void Notes(const NoteList& notes);
    void EndRow();

private:
    void BeginCell();
    void Pad(size_t start, size_t width);
    void Quote(std::string_view text);

    Output& m_out;
    Format m_format;
    HexStyle m_style;
    std::span<const Column> m_columns;
    size_t m_column = 0;
    bool m_headerDone = false;
    std::string m_joined;
};

}  // namespace wendrak::cli
