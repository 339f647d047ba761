#include "input.h"

#include <algorithm>
#include <cstring>

namespace wendrak::cli {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool EndsToken(char c) {
    return IsSpace(c) || c == '#';
}

}  // namespace

bool TokenReader::Fill() {
    if (m_eof) return false;
    m_pos = 0;
    m_end = std::fread(m_buffer, 1, sizeof m_buffer, m_in);
    if (m_end == 0) {
        m_eof = true;
        m_failed = std::ferror(m_in) != 0;
        return false;
    }
    return true;
}

bool TokenReader::Next(std::string_view& token, uint64_t& line, bool& tooLong) {
    // White space, line ends and comments before the token.
    for (;;) {
        if (m_pos == m_end && !Fill()) return false;
        const char c = m_buffer[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == '#') {
            const void* lineEnd = std::memchr(m_buffer + m_pos, '\n', m_end - m_pos);
            m_pos = lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - m_buffer) : m_end;
        } else if (IsSpace(c)) {
            ++m_pos;
        } else {
            break;
        }
    }
    line = m_line;
    size_t start = m_pos;
    while (m_pos < m_end && !EndsToken(m_buffer[m_pos])) ++m_pos;
    size_t length = m_pos - start;
    if (m_pos < m_end) {
        // The whole token is in the buffer: no copy.
        tooLong = length > kMaxToken;
        token = std::string_view(m_buffer + start, std::min(length, kMaxToken));
        return true;
    }
    // The token runs on into the next block.
    m_token.assign(m_buffer + start, std::min(length, kMaxToken));
    while (Fill()) {
        start = m_pos;
        while (m_pos < m_end && !EndsToken(m_buffer[m_pos])) ++m_pos;
        const size_t more = m_pos - start;
        if (m_token.size() < kMaxToken)
            m_token.append(m_buffer + start, std::min(more, kMaxToken - m_token.size()));
        length += more;
        if (m_pos < m_end) break;
    }
    tooLong = length > kMaxToken;
    token = m_token;
    return true;
}

}  // namespace wendrak::cli
