#include "diagnostics.h"

#include <cstdint>
#include <string>

namespace wendrak::cli {
namespace {

// The length of the character that s starts with when it is printable
// ASCII or well-formed UTF-8 (no overlong form, surrogate or C1 control),
// else 0.
size_t PrintableLength(std::string_view s) {
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t n = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return 0;
        code = code << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return code < 0xA0 ? 0 : n;
}

}  // namespace

// A message shows a folder's or an argument's name as it is where that is
// printable UTF-8, and every other byte as \xNN, as Quoted() writes it: so no
// message can drive the terminal, and a name that is not UTF-8 shows what
// its bytes are.
void Diagnostics::Write(std::string_view prefix, std::string_view text, std::string_view suffix) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string line = "wendrak-cli: ";
    line += prefix;
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = PrintableLength(text.substr(i)); n > 0) {
            line.append(text.substr(i, n));
            i += n;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        line += "\\x";
        line += kDigits[c >> 4];
        line += kDigits[c & 15];
    }
    line += suffix;
    line += '\n';
    if (m_progress) m_progress->Clear();
    std::fwrite(line.data(), 1, line.size(), m_err);
}

void Diagnostics::Report(const Problem& problem) {
    const bool note = problem.level == Level::Note;
    Write(note ? "note: " : "", problem.Text(), "");
    if (!note) m_error = true;
}

void Diagnostics::Report(const ProblemList& problems) {
    for (const Problem& p : problems) Report(p);
}

void Diagnostics::Usage(std::string_view what) {
    Write("", what, " (see wendrak-cli --help)");
    m_usage = true;
}

}  // namespace wendrak::cli
