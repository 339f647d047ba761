#include "output.h"

#include <algorithm>

namespace wendrak::cli {
namespace {

// Table cells are this wide, so rows line up without being seen first; a
// wider value widens its own row only.
constexpr size_t kHexWidth = 7;  // 0x1869F
constexpr size_t kDecWidth = 5;  // 99999
constexpr size_t kTextWidth = 10;
constexpr size_t kNumberWidth = 11;  // -2147483648

size_t WidthOf(Cell cell) {
    switch (cell) {
        case Cell::Id:
            return kHexWidth + 1 + kDecWidth;
        case Cell::Number:
            return kNumberWidth;
        case Cell::Text:
            return kTextWidth;
        case Cell::Notes:
            return 0;
    }
    return 0;
}

}  // namespace

void Output::Flush() {
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
        m_failed = true;
    }
    m_buffer.clear();
    if (std::fflush(m_file) != 0) m_failed = true;
}

RecordWriter::RecordWriter(Output& out, Format format, HexStyle style, std::span<const Column> columns)
    : m_out(out), m_format(format), m_style(style), m_columns(columns) {}

void RecordWriter::Pad(size_t start, size_t width) {
    std::string& b = m_out.Buffer();
    if (b.size() - start < width) b.append(width - (b.size() - start), ' ');
}

void RecordWriter::BeginCell() {
    std::string& b = m_out.Buffer();
    if (!m_headerDone) {
        m_headerDone = true;
        if (m_format != Format::Json) {
            for (size_t i = 0; i < m_columns.size(); ++i) {
                const Column& c = m_columns[i];
                if (m_format == Format::Table) {
                    if (i > 0) b += "  ";
                    const size_t start = b.size();
                    b += c.title;
                    if (i + 1 < m_columns.size()) Pad(start, WidthOf(c.cell));
                } else {
                    const char sep = m_format == Format::Csv ? ',' : '\t';
                    if (i > 0) b += sep;
                    b += c.key;
                    if (c.cell == Cell::Id) {
                        b += "_hex";
                        b += sep;
                        b += c.key;
                        b += "_dec";
                    }
                }
            }
            b += '\n';
        }
    }
    if (m_column == 0 && m_format == Format::Json) b += '{';
    if (m_column > 0) {
        switch (m_format) {
            case Format::Table:
                b += "  ";
                break;
            case Format::Csv:
            case Format::Json:
                b += ',';
                break;
            case Format::Tsv:
                b += '\t';
                break;
        }
    }
}

void RecordWriter::Quote(std::string_view text) {
    std::string& b = m_out.Buffer();
    switch (m_format) {
        case Format::Table:
            b += text;
            break;
        case Format::Tsv:
            for (char c : text) b += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
            break;
        case Format::Csv:
            if (std::none_of(text.begin(), text.end(),
                             [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; })) {
                b += text;
            } else {
                b += '"';
                for (char c : text) {
                    if (c == '"') b += '"';
                    b += c;
                }
                b += '"';
            }
            break;
        case Format::Json:
            b += '"';
            for (char c : text) {
                if (c == '"' || c == '\\') {
                    b += '\\';
                    b += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    static const char kDigits[] = "0123456789abcdef";
                    b += "\\u00";
                    b += kDigits[(c >> 4) & 15];
                    b += kDigits[c & 15];
                } else {
                    b += c;
                }
            }
            b += '"';
            break;
    }
}

void RecordWriter::Id(std::optional<uint64_t> value) {
    BeginCell();
    std::string& b = m_out.Buffer();
    const std::string_view key = m_columns[m_column].key;
    switch (m_format) {
        case Format::Table: {
            const size_t start = b.size();
            if (value) {
                AppendHex(b, *value, m_style);
                Pad(start, kHexWidth);
                b += ' ';
                AppendDec(b, *value);
            } else {
                b += '-';
            }
            Pad(start, WidthOf(Cell::Id));
            break;
        }
        case Format::Csv:
        case Format::Tsv:
            if (value) AppendHex(b, *value, m_style);
            b += m_format == Format::Csv ? ',' : '\t';
            if (value) AppendDec(b, *value);
            break;
        case Format::Json:
            b += '"';
            b += key;
            b += "_hex\":";
            if (value) {
                b += '"';
                AppendHex(b, *value, m_style);
                b += '"';
            } else {
                b += "null";
            }
            b += ",\"";
            b += key;
            b += "_dec\":";
            if (value) {
                AppendDec(b, *value);
            } else {
                b += "null";
            }
            break;
    }
    ++m_column;
}

void RecordWriter::Number(int64_t value) {
    BeginCell();
    std::string& b = m_out.Buffer();
    if (m_format == Format::Json) {
        b += '"';
        b += m_columns[m_column].key;
        b += "\":";
    }
    const size_t start = b.size();
    if (value < 0) b += '-';
    AppendDec(b, value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
    if (m_format == Format::Table) Pad(start, kNumberWidth);
    ++m_column;
}

void RecordWriter::Text(std::string_view text) {
    BeginCell();
    std::string& b = m_out.Buffer();
    if (m_format == Format::Json) {
        b += '"';
        b += m_columns[m_column].key;
        b += "\":";
        if (text.empty()) {
            b += "null";
        } else {
            Quote(text);
        }
    } else {
        const size_t start = b.size();
        Quote(text.empty() && m_format == Format::Table ? "-" : text);
        if (m_format == Format::Table) Pad(start, kTextWidth);
    }
    ++m_column;
}

void RecordWriter::Notes(const NoteList& notes) {
    BeginCell();
    std::string& b = m_out.Buffer();
    if (m_format == Format::Json) {
        b += '"';
        b += m_columns[m_column].key;
        b += "\":[";
        for (size_t i = 0; i < notes.Size(); ++i) {
            if (i > 0) b += ',';
            Quote(notes[i]);
        }
        b += ']';
    } else if (notes.Size() == 1) {
        Quote(notes[0]);
    } else {
        m_joined.clear();
        for (size_t i = 0; i < notes.Size(); ++i) {
            if (i > 0) m_joined += "; ";
            m_joined += notes[i];
        }
        Quote(m_joined);
    }
    ++m_column;
}

void RecordWriter::EndRow() {
    std::string& b = m_out.Buffer();
    if (m_format == Format::Json) {
        b += '}';
    } else if (m_format == Format::Table) {
        while (!b.empty() && b.back() == ' ') b.pop_back();
    }
    b += '\n';
    m_column = 0;
    m_out.Commit();
}

}  // namespace wendrak::cli
