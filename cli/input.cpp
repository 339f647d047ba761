#include "input.h"

namespace wendrak::cli {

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
    m_token.clear();
    tooLong = false;
    bool inComment = false, inToken = false;
    while (m_pos < m_end || Fill()) {
        const char c = m_buffer[m_pos];
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (inToken && (space || c == '#')) break;
        ++m_pos;
        if (c == '\n') {
            ++m_line;
            inComment = false;
        } else if (c == '#') {
            inComment = true;
        } else if (!inComment && !space) {
            if (!inToken) line = m_line;
            inToken = true;
            if (m_token.size() < kMaxToken) {
                m_token += c;
            } else {
                tooLong = true;
            }
        }
    }
    token = m_token;
    return inToken;
}

}  // namespace wendrak::cli
