// IDs from standard input: separated by white space or line ends (LF or
// CRLF), "#" starting a comment to the end of the line. Reads in blocks, so
// a stream of any length takes constant memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace wendrak::cli {

class TokenReader {
public:
    // Tokens longer than this are cut there and marked too long.
    static constexpr size_t kMaxToken = 64;

    explicit TokenReader(std::FILE* in) : m_in(in) {}

    // The next token and its line number; false at the end of the input.
    // The token is valid until the next call.
    bool Next(std::string_view& token, uint64_t& line, bool& tooLong);
    bool Failed() const { return m_failed; }

private:
    bool Fill();

    std::FILE* m_in;
    char m_buffer[1 << 16];
    size_t m_pos = 0, m_end = 0;
    bool m_eof = false, m_failed = false;
    uint64_t m_line = 1;
    std::string m_token;
};

}  // namespace wendrak::cli
