#include "input.h"

#include <algorithm>

namespace wendrak::cli {
namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || IsLineEnd(c) || c == '\v' || c == '\f';
}
bool EndsToken(char c) {
    return IsSpace(c) || c == '#';
}

}  // namespace

TokenReader::TokenReader(std::FILE* in, size_t blockSize)
    : m_in(in), m_blockSize(std::max<size_t>(blockSize, 1)), m_buffer(new char[m_blockSize]) {}

bool TokenReader::Fill() {
    if (m_eof) return false;
    m_pos = 0;
    m_end = std::fread(m_buffer.get(), 1, m_blockSize, m_in);
    if (m_end == 0) {
        m_eof = true;
        m_failed = std::ferror(m_in) != 0;
        return false;
    }
    return true;
}

// LF, CRLF and a lone CR each end one line, and with it any comment.
void TokenReader::LineEnd(char c) {
    if (c == '\r' || !m_afterCr) ++m_line;
    m_afterCr = c == '\r';
    m_comment = false;
}

bool TokenReader::Next(std::string_view& token, uint64_t& line, bool& tooLong) {
    // White space, line ends and comments before the token.
    const char* const buffer = m_buffer.get();
    for (;;) {
        if (m_pos == m_end && !Fill()) return false;
        const char c = buffer[m_pos];
        if (IsLineEnd(c)) {
            LineEnd(c);
            ++m_pos;
            continue;
        }
        m_afterCr = false;
        if (m_comment) {
            while (m_pos < m_end && !IsLineEnd(buffer[m_pos])) ++m_pos;
        } else if (c == '#') {
            m_comment = true;
            ++m_pos;
        } else if (IsSpace(c)) {
            ++m_pos;
        } else {
            break;
        }
    }
    line = m_line;
    size_t start = m_pos;
    while (m_pos < m_end && !EndsToken(buffer[m_pos])) ++m_pos;
    size_t length = m_pos - start;
    if (m_pos < m_end) {
        // The whole token is in the buffer: no copy.
        tooLong = length > kMaxToken;
        token = std::string_view(buffer + start, std::min(length, kMaxToken));
        return true;
    }
    // The token runs on into the next block.
    m_token.assign(buffer + start, std::min(length, kMaxToken));
    while (Fill()) {
        start = m_pos;
        while (m_pos < m_end && !EndsToken(buffer[m_pos])) ++m_pos;
        const size_t more = m_pos - start;
        if (m_token.size() < kMaxToken)
            m_token.append(buffer + start, std::min(more, kMaxToken - m_token.size()));
        length += more;
        if (m_pos < m_end) break;
    }
    tooLong = length > kMaxToken;
    token = m_token;
    return true;
}

}  // namespace wendrak::cli
