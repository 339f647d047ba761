// The number readers: the run of digits that every one of them reads, the
// command line's ID tokens in both notations, the pages' hexadecimal and
// decimal texts and their conversion, the stream of tokens from standard
// input, and the messages that quote them. Whatever reads as a number
// writes back as text that reads as the same number.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/ids.h"
#include "cli/input.h"
#include "cli/output.h"
#include "core/base_conv.h"
#include "core/number_text.h"
#include "fuzz_support.h"

namespace {

using namespace wendrak;
using namespace wendrak::cli;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;

// Takes a char of any value: a byte from 0x80 up, negative where char is signed, is in none of the
// ranges and so is no digit.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsDecDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes a range back as a token for ReadIdToken: both ends in the same notation and style, joined
// by "-", or a single number when the ends are equal. style has no effect on decimal.
std::string Written(const IdRange& range, Notation notation, HexStyle style) {
    std::string out;
    const auto one = [&](uint32_t v) {
        if (notation == Notation::Hex) {
            AppendHex(out, v, style);
        } else {
            AppendDec(out, v);
        }
    };
    one(range.first);
    if (range.last != range.first) {
        out += '-';
        one(range.last);
    }
    return out;
}

void CheckIdToken(std::string_view token, Notation notation) {
    const IdToken t = ReadIdToken(token, notation);
    if (!t.ok) {
        Require(StartsWith(t.error, Quoted(token)), "a refusal quotes the token");
        return;
    }
    Require(t.error.empty(), "a token that reads has no error");
    Require(t.range.first <= t.range.last, "a range does not end before it starts");
    // The search starts at the second character, so a leading "-" does not count as the mark of a
    // range.
    Require(token.find('-', 1) != std::string_view::npos || t.range.first == t.range.last,
            "a single ID is a range of one");
    // Both ends are compared, not just that the text reads, so a text that comes back as another
    // range fails too.
    const auto same = [&](const std::string& text, Notation n) {
        const IdToken back = ReadIdToken(text, n);
        return back.ok && back.range.first == t.range.first && back.range.last == t.range.last;
    };
    if (notation == Notation::Hex) {
        for (HexStyle style : {HexStyle::Prefixed, HexStyle::Plain, HexStyle::Sphere}) {
            Require(same(Written(t.range, Notation::Hex, style), Notation::Hex), "hex IDs read back");
        }
    } else {
        Require(same(Written(t.range, Notation::Dec, HexStyle::Plain), Notation::Dec),
                "decimal IDs read back");
    }
    // "0x" means hexadecimal in either notation.
    Require(same(Written(t.range, Notation::Hex, HexStyle::Prefixed), Notation::Dec),
            "prefixed hex IDs read back as decimal-notation tokens");

    // A bare number that the pages can read gives them the same value.
    if (token.find('-') == std::string_view::npos && token.substr(0, 2) != "0x" &&
        token.substr(0, 2) != "0X") {
        // The readers may stop before the end of a text, but a token that ReadIdToken took has to
        // be read whole here, hence the check of n.end. Ranges and "0x" tokens are kept out above
        // because they need not mean the same to both sides.
        const ParsedNumber n = notation == Notation::Hex ? ParseHex(token) : ParseDec(token);
        if (n.status == ParseStatus::Ok) {
            Require(n.end == token.size() && static_cast<uint32_t>(n.value) == t.range.first,
                    "an ID and the pages' reading of it agree");
        }
    }
}

void CheckQuoted(std::string_view token) {
    const std::string q = Quoted(token);
    Require(q.size() >= 2 && q.front() == '"' && q.back() == '"', "a quoted token is in quotes");
    // The limit is 165 characters with the quotes, however long the token is.
    Require(q.size() <= 2 + 40 * 4 + 3, "a quoted token is short");
    for (char c : q) Require(c >= 0x20 && c < 0x7F, "a quoted token is printable ASCII");
}

// Whether s is well-formed UTF-8 with no control character, by the table of
// well-formed byte sequences (lead byte ranges, then the second byte's).
bool PrintableUtf8(std::string_view s) {
    struct Form {
        unsigned char lead0, lead1, second0, second1;
        size_t length;
    };
    // The narrowed second bytes do the refusing: after C2 they shut out the controls U+0080 to
    // U+009F (C2 85 fails, C2 A0 passes), after E0 and F0 overlong forms, after ED surrogates, and
    // after F4 anything above U+10FFFF. A single byte has no second one, so its zeros are not
    // looked at.
    static constexpr Form kForms[] = {
        {0x20, 0x7E, 0, 0, 1},       {0xC2, 0xC2, 0xA0, 0xBF, 2}, {0xC3, 0xDF, 0x80, 0xBF, 2},
        {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3},
        {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4},
        {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (size_t i = 0; i < s.size();) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
        const Form* form = nullptr;
        // The lead ranges do not overlap, so at most one row matches. Bytes 80 to C1 and F5 to FF
        // match none, which leaves form null.
        for (const Form& f : kForms) {
            if (b(0) >= f.lead0 && b(0) <= f.lead1) form = &f;
        }
        // The length is checked before any later byte is read; a sequence cut short by the end of
        // s is refused here.
        if (form == nullptr || s.size() - i < form->length) return false;
        if (form->length > 1 && (b(1) < form->second0 || b(1) > form->second1)) return false;
        for (size_t k = 2; k < form->length; ++k) {
            if (b(k) < 0x80 || b(k) > 0xBF) return false;
        }
        i += form->length;
    }
    return true;
}

// A message is one line of printable UTF-8, and the text itself where it
// is printable UTF-8 already.
void CheckMessage(std::string_view text) {
    char* written = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&written, &size);
    Require(f != nullptr, "a stream in memory opens");
    Diagnostics(f).Error(text);
    // A memory stream's pointer and size are only settled by a flush or a close, so the stream is
    // closed before they are read. The buffer then belongs to the caller, who frees it.
    std::fclose(f);
    const std::string line(written, size);
    std::free(written);
    Require(StartsWith(line, "wendrak-cli: ") && line.back() == '\n', "a message is one line of its own");
    // The prefix is 13 characters and the line end one more. The check above makes the line at
    // least 14 long, so the subtraction cannot wrap.
    const std::string_view body = std::string_view(line).substr(13, line.size() - 14);
    // This also proves that the message is a single line, since a line end inside the body is a
    // control character.
    Require(PrintableUtf8(body), "a message is printable UTF-8");
    if (PrintableUtf8(text)) Require(body == text, "printable UTF-8 is shown as it is");
}

// The run's digits against their text: its value is what the digits write
// when it is within the bound, and the run is too large just when its
// digits, without leading zeros, make a longer text than the bound's, or
// one as long that sorts after it.
void CheckDigits(std::string_view text, bool hex) {
    const auto isDigit = [&](char c) { return hex ? IsHexDigit(c) : IsDecDigit(c); };
    size_t length = 0;
    while (length < text.size() && isDigit(text[length])) ++length;
    std::string digits(text.substr(0, length));
    for (char& c : digits) c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const auto written = [&](uint64_t v) {
        char out[kMaxDigits];
        const size_t n = hex ? WriteHexDigits(out, v) : WriteDecDigits(out, v);
        return std::string(out, n);
    };
    for (uint64_t bound : {uint64_t{0}, uint64_t{9}, uint64_t{65535}, uint64_t{UINT32_MAX}, uint64_t{1} << 40,
                           uint64_t{UINT64_MAX}}) {
        const DigitRun run = ReadDigits(text, hex ? 16 : 10, bound);
        Require(run.length == length, "a run is every digit up to the first other character");
        const std::string limit = written(bound);
        const bool past = digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
        Require(run.tooLarge == past, "a run is too large just when its digits pass the bound");
        if (past) {
            Require(run.value == bound, "a run past the bound has the bound's value");
        } else if (length == 0) {
            Require(run.value == 0, "no digits have no value");
        } else {
            Require(written(run.value) == (digits.empty() ? "0" : digits), "a run's value writes its digits");
        }
    }
}

void CheckParsed(std::string_view text, bool hex) {
    const ParsedNumber n = hex ? ParseHex(text) : ParseDec(text);
    Require(n.end <= text.size(), "a number does not end past its text");
    if (n.status != ParseStatus::Ok) {
        Require(n.value == 0 && n.end == 0, "nothing is read from what is no number");
        return;
    }
    // n.end is one past the last digit, and text may go on after it. Testing n.end > 0 first keeps
    // the index in range.
    Require(n.end > 0 && (hex ? IsHexDigit(text[n.end - 1]) : IsDecDigit(text[n.end - 1])),
            "a number ends with a digit");
    // For "12g" in hexadecimal, a number that reads has to end at 2: an end of 1 would leave the
    // digit "2" behind, and an end of 3 would fail the check above.
    Require(n.end == text.size() || !(hex ? IsHexDigit(text[n.end]) : IsDecDigit(text[n.end])),
            "a number takes all of its digits");
    const NumberText formatted = hex ? FormatHex(n.value) : FormatDec(n.value);
    const ParsedNumber back = hex ? ParseHex(formatted) : ParseDec(formatted);
    Require(back.status == ParseStatus::Ok && back.value == n.value && back.end == formatted.size(),
            "a number's text reads back as the number");
}

void CheckConversion(std::string_view text) {
    for (ConvMode mode : {ConvModeToHex, ConvModeToDec}) {
        const BaseConversion c = ConvertBase(mode, text);
        const bool toHex = mode == ConvModeToHex;
        const ParsedNumber read = toHex ? ParseDec(text) : ParseHex(text);
        if (text.empty()) {
            Require(c.error == InputError::Empty, "an empty input is refused as empty");
            continue;
        }
        Require((c.error == InputError::None) == (read.status == ParseStatus::Ok),
                "the conversion refuses exactly what does not read");
        if (c.error != InputError::None) {
            Require((c.error == InputError::TooLarge) == (read.status == ParseStatus::TooLarge),
                    "too large is told apart from no number");
            continue;
        }
        Require(c.value == read.value && c.end == read.end, "the conversion reads as the reader does");
        // The output goes through the opposite direction and has to be consumed whole, so "255"
        // turned to hexadecimal must come back as 255.
        const BaseConversion back = ConvertBase(toHex ? ConvModeToDec : ConvModeToHex, c.output);
        Require(back.error == InputError::None && back.value == c.value && back.end == c.output.size(),
                "the output converts back to the number");
    }
    // This runs for an empty text too, so a missing direction has to win over InputError::Empty.
    Require(ConvertBase(ConvModeNone, text).error == InputError::NoChoice, "no direction is refused first");
}

// The tokens of the stream as its rules say: white space and line ends
// separate them, "#" comments to the end of the line; LF, CRLF and a lone
// CR each end a line.
struct Token {
    std::string text;
    uint64_t line;
    // Set when the token had more than TokenReader::kMaxToken bytes; text then holds just the
    // first kMaxToken.
    bool tooLong;
    bool operator==(const Token&) const = default;
};
// A plain model of TokenReader that sees the whole text at once and so has no block boundaries to
// handle. CheckStream compares the two.
std::vector<Token> Split(std::string_view text) {
    std::vector<Token> tokens;
    uint64_t line = 1;
    bool comment = false, inToken = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (space || c == '#') inToken = false;
        if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) ++line;
        if (c == '\n' || c == '\r') {
            comment = false;
        } else if (c == '#') {
            comment = true;
        } else if (!space && !comment) {
            if (!inToken) tokens.push_back({"", line, false});
            inToken = true;
            Token& t = tokens.back();
            // Bytes past the limit are dropped but the token stays open, so its tail does not
            // start a second token. A token of exactly kMaxToken bytes is not too long.
            if (t.text.size() < TokenReader::kMaxToken) {
                t.text += c;
            } else {
                t.tooLong = true;
            }
        }
    }
    return tokens;
}

std::vector<Token> Read(std::string_view text, size_t blockSize) {
    // fmemopen wants a writable buffer, hence the copy, which has to outlive the stream.
    std::string buffer(text);
    std::FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
    Require(f != nullptr, "the text opens as a stream");
    TokenReader reader(f, blockSize);
    std::vector<Token> tokens;
    std::string_view token;
    uint64_t line = 0;
    bool tooLong = false;
    while (reader.Next(token, line, tooLong)) {
        // Each token takes at least one byte, so this also stops the loop if Next keeps returning
        // tokens.
        Require(tokens.size() <= text.size(), "no more tokens than the text has bytes");
        tokens.push_back({std::string(token), line, tooLong});
    }
    // Next returning false does not by itself tell the end of the text from a failed read.
    Require(!reader.Failed(), "a text in memory reads without failing");
    std::fclose(f);
    return tokens;
}

// The text read whole, and in blocks of sizes that put a boundary inside
// tokens, comments and CRLFs: the input's first byte picks one more.
void CheckStream(std::string_view text) {
    if (text.empty()) return;  // fmemopen takes no empty buffer
    const std::vector<Token> whole = Read(text, TokenReader::kBlockSize);
    Require(whole == Split(text), "each token as the text has it, on its line");
    // Gives 1 to 128, never 0: a first byte of 0xFF gives 1 + 127 = 128.
    const size_t picked = 1 + static_cast<unsigned char>(text[0]) % 128;
    for (size_t block : {size_t{1}, size_t{2}, size_t{3}, TokenReader::kMaxToken, picked}) {
        // A block as large as the text puts no boundary inside it.
        if (block >= text.size()) continue;
        Require(Read(text, block) == whole, "the tokens and their lines do not depend on the block size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckQuoted(text);
    CheckMessage(text);
    CheckIdToken(text, Notation::Hex);
    CheckIdToken(text, Notation::Dec);
    CheckDigits(text, true);
    CheckDigits(text, false);
    CheckParsed(text, true);
    CheckParsed(text, false);
    CheckConversion(text);
    CheckStream(text);
    return 0;
}
