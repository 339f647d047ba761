// IDs from standard input: separated by white space or line ends (LF, CRLF
// or a lone CR), "#" starting a comment to the end of the line. Reads in
// blocks, so a stream of any length takes constant memory; a token, a
// comment or a CRLF may span two blocks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace wendrak::cli {

class TokenReader {
public:
    // Tokens longer than this are cut there and marked too long.
    static constexpr size_t kMaxToken = 64;
    static constexpr size_t kBlockSize = 1 << 16;

    // blockSize is how much one read asks for; tests make it small so that
    // every boundary falls somewhere inside their text.
    explicit TokenReader(std::FILE* in, size_t blockSize = kBlockSize);

    // The next token and its line number; false at the end of the input.
    // The token is valid until the next call.
    bool Next(std::string_view& token, uint64_t& line, bool& tooLong);
    bool Failed() const { return m_failed; }

private:
    bool Fill();
    void LineEnd(char c);

    std::FILE* m_in;
    size_t m_blockSize;
    std::unique_ptr<char[]> m_buffer;
    size_t m_pos = 0, m_end = 0;
    bool m_eof = false, m_failed = false;
    // Carried from block to block: inside a comment; the last byte was a CR,
    // so an LF now ends no second line.
    bool m_comment = false, m_afterCr = false;
    uint64_t m_line = 1;
    std::string m_token;
};

}  // namespace wendrak::cli
