#include "output.h"

#include <algorithm>

#include "core/number_text.h"

namespace wendrak::cli {

size_t WriteHex(char* out, uint64_t value, HexStyle style) {
    size_t length = 0;
    if (style == HexStyle::Prefixed) out[length++] = '0', out[length++] = 'x';
    if (style == HexStyle::Sphere) out[length++] = '0';
    return length + WriteHexDigits(out + length, value);
}

void AppendHex(std::string& out, uint64_t value, HexStyle style) {
    char text[kMaxNumberText];
    out.append(text, WriteHex(text, value, style));
}

namespace {

// Table cells are at least this wide, so rows line up without being seen
// first; a wider text widens its own row only.
constexpr size_t kHexWidth = 7;  // 0x1869F
constexpr size_t kDecWidth = 5;  // 99999
constexpr size_t kTextWidth = 10;
constexpr size_t kNumberWidth = 11;  // -2147483648

}  // namespace

size_t RecordWriter::WidthOf(const Column& column) const {
    switch (column.cell) {
        case Cell::Id:
            return m_hexWidth + 1 + m_decWidth;
        case Cell::Number:
            return kNumberWidth;
        case Cell::Text:
            return column.width != 0 ? column.width : kTextWidth;
        case Cell::Notes:
            return 0;
    }
    return 0;
}

void Output::Flush() {
    if (m_used > 0 && std::fwrite(m_data.data(), 1, m_used, m_file) != m_used) m_failed = true;
    m_used = m_lineStart = 0;
    if (std::fflush(m_file) != 0) m_failed = true;
}

// CSV and TSV start with their header, rows or none, so that a script
// always finds its keys; a table shows its header with its first row, and
// JSON Lines has none.
RecordWriter::RecordWriter(Output& out, Format format, HexStyle style, std::span<const Column> columns,
                           uint64_t largestId)
    : m_out(out), m_format(format), m_style(style), m_columns(columns) {
    char text[kMaxNumberText];
    m_hexWidth = std::max(kHexWidth, WriteHex(text, largestId, style));
    m_decWidth = std::max(kDecWidth, WriteDec(text, largestId));
    if (m_format == Format::Csv || m_format == Format::Tsv) Header();
}

void RecordWriter::Header() {
    m_headerDone = true;
    const char sep = m_format == Format::Csv ? ',' : '\t';
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (m_format == Format::Table) {
            if (i > 0) m_out.Put("  ");
            const size_t start = m_out.Position();
            m_out.Put(c.title);
            m_out.PadFrom(start, WidthOf(c));
            continue;
        }
        if (i > 0) m_out.Put(sep);
        m_out.Put(c.key);
        if (c.cell == Cell::Id) {
            m_out.Put("_hex");
            m_out.Put(sep);
            m_out.Put(c.key);
            m_out.Put("_dec");
        }
    }
    if (m_format == Format::Table) m_out.TrimSpaces();
    m_out.EndLine();
}

void RecordWriter::BeginCell() {
    if (!m_headerDone && m_format == Format::Table) Header();
    if (m_column == 0) {
        if (m_format == Format::Json) m_out.Put('{');
        return;
    }
    switch (m_format) {
        case Format::Table:
            m_out.Put("  ");
            break;
        case Format::Csv:
        case Format::Json:
            m_out.Put(',');
            break;
        case Format::Tsv:
            m_out.Put('\t');
            break;
    }
}

void RecordWriter::Key() {
    m_out.Put('"');
    m_out.Put(m_columns[m_column].key);
    m_out.Put("\":");
}

bool RecordWriter::NeedsQuotes(std::string_view text) {
    // A short cell is looked at a character at a time; over notes of a
    // hundred characters one memchr a character is faster.
    if (text.size() < 32) {
        for (char c : text) {
            if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
        }
        return false;
    }
    return text.find(',') != text.npos || text.find('"') != text.npos || text.find('\n') != text.npos ||
           text.find('\r') != text.npos;
}

bool RecordWriter::NeedsQuotes(const NoteList& notes) {
    for (size_t i = 0; i < notes.Size(); ++i) {
        if (NeedsQuotes(notes[i])) return true;
    }
    return false;
}

namespace {

// Writes text in runs between the characters that `next` finds (the
// position of the next one from a position, or npos), each of which
// `escape` writes: a run at a time, not a character at a time.
template <typename Next, typename Escape>
void PutEscaped(Output& out, std::string_view text, Next next, Escape escape) {
    size_t run = 0;
    for (size_t i = next(text, 0); i != text.npos; i = next(text, i + 1)) {
        out.Put(text.substr(run, i - run));
        escape(text[i]);
        run = i + 1;
    }
    out.Put(text.substr(run));
}

// The next character from `from` that JSON must escape.
size_t NextJsonSpecial(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '"' || c == '\\') return i;
    }
    return text.npos;
}

size_t NextQuote(std::string_view text, size_t from) {
    return text.find('"', from);
}

void PutCsvQuoted(Output& out, std::string_view text) {
    PutEscaped(out, text, NextQuote, [&](char) { out.Put("\"\""); });
}

}  // namespace

void RecordWriter::Quote(std::string_view text) {
    switch (m_format) {
        case Format::Table:
            m_out.Put(text);
            break;
        case Format::Tsv:
            PutEscaped(
                m_out, text, [](std::string_view t, size_t from) { return t.find_first_of("\t\n\r", from); },
                [&](char) { m_out.Put(' '); });
            break;
        case Format::Csv:
            if (!NeedsQuotes(text)) {
                m_out.Put(text);
                break;
            }
            m_out.Put('"');
            PutCsvQuoted(m_out, text);
            m_out.Put('"');
            break;
        case Format::Json:
            m_out.Put('"');
            PutEscaped(m_out, text, NextJsonSpecial, [&](char c) {
                if (c == '"' || c == '\\') {
                    m_out.Put('\\');
                    m_out.Put(c);
                    return;
                }
                static const char kDigits[] = "0123456789abcdef";
                m_out.Put("\\u00");
                m_out.Put(kDigits[(c >> 4) & 15]);
                m_out.Put(kDigits[c & 15]);
            });
            m_out.Put('"');
            break;
    }
}

void RecordWriter::Id(std::optional<uint64_t> value) {
    BeginCell();
    switch (m_format) {
        case Format::Table: {
            const size_t start = m_out.Position();
            if (value) {
                m_out.Hex(*value, m_style);
                m_out.PadFrom(start, m_hexWidth);
                m_out.Put(' ');
                m_out.Dec(*value);
            } else {
                m_out.Put('-');
            }
            m_out.PadFrom(start, m_hexWidth + 1 + m_decWidth);
            break;
        }
        case Format::Csv:
        case Format::Tsv:
            if (value) m_out.Hex(*value, m_style);
            m_out.Put(m_format == Format::Csv ? ',' : '\t');
            if (value) m_out.Dec(*value);
            break;
        case Format::Json: {
            const std::string_view key = m_columns[m_column].key;
            m_out.Put('"');
            m_out.Put(key);
            m_out.Put("_hex\":");
            if (value) {
                m_out.Put('"');
                m_out.Hex(*value, m_style);
                m_out.Put('"');
            } else {
                m_out.Put("null");
            }
            m_out.Put(",\"");
            m_out.Put(key);
            m_out.Put("_dec\":");
            if (value) {
                m_out.Dec(*value);
            } else {
                m_out.Put("null");
            }
            break;
        }
    }
    ++m_column;
}

void RecordWriter::Number(std::optional<int64_t> value) {
    BeginCell();
    if (m_format == Format::Json) Key();
    const size_t start = m_out.Position();
    if (!value) {
        // None: null, an empty field, or the table's dash.
        if (m_format == Format::Json) m_out.Put("null");
        if (m_format == Format::Table) m_out.Put('-');
    } else {
        if (*value < 0) m_out.Put('-');
        m_out.Dec(*value < 0 ? 0 - static_cast<uint64_t>(*value) : static_cast<uint64_t>(*value));
    }
    if (m_format == Format::Table) m_out.PadFrom(start, kNumberWidth);
    ++m_column;
}

void RecordWriter::Text(std::string_view text) {
    BeginCell();
    if (m_format == Format::Json) {
        Key();
        if (text.empty()) {
            m_out.Put("null");
        } else {
            Quote(text);
        }
    } else {
        const size_t start = m_out.Position();
        Quote(text.empty() && m_format == Format::Table ? "-" : text);
        if (m_format == Format::Table) m_out.PadTextFrom(start, WidthOf(m_columns[m_column]));
    }
    ++m_column;
}

void RecordWriter::Notes(const NoteList& notes) {
    BeginCell();
    if (m_format == Format::Json) {
        Key();
        m_out.Put('[');
        for (size_t i = 0; i < notes.Size(); ++i) {
            if (i > 0) m_out.Put(',');
            Quote(notes[i]);
        }
        m_out.Put(']');
    } else if (m_format == Format::Csv && NeedsQuotes(notes)) {
        // One field, quoted as a whole.
        m_out.Put('"');
        for (size_t i = 0; i < notes.Size(); ++i) {
            if (i > 0) m_out.Put("; ");
            PutCsvQuoted(m_out, notes[i]);
        }
        m_out.Put('"');
    } else {
        for (size_t i = 0; i < notes.Size(); ++i) {
            if (i > 0) m_out.Put("; ");
            if (m_format == Format::Tsv) {
                Quote(notes[i]);
            } else {
                m_out.Put(notes[i]);
            }
        }
    }
    ++m_column;
}

void RecordWriter::EndRow() {
    if (m_format == Format::Json) {
        m_out.Put('}');
    } else if (m_format == Format::Table) {
        m_out.TrimSpaces();
    }
    m_out.EndLine();
    m_column = 0;
}

}  // namespace wendrak::cli
