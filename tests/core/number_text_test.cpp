#include "core/number_text.h"

#include <gtest/gtest.h>

#include "tests/core/cases.h"

namespace wendrak {
namespace {

// Hexadecimal is read as sscanf "%x" reads it, decimal as atoi does, each
// within 32 bits.
enum class Reader { Hex, Dec };
constexpr Reader kHex = Reader::Hex;
constexpr Reader kDec = Reader::Dec;

ParsedNumber Read(Reader reader, std::string_view text) {
    return reader == kHex ? ParseHex(text) : ParseDec(text);
}

struct ParseCase {
    Reader reader;
    const char* text;
    ParseStatus status;
    int32_t value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << (c.reader == kHex ? "hex" : "dec") << " \"" << c.text << '"';
}

class NumberReadingCases : public testing::TestWithParam<ParseCase> {};

TEST_P(NumberReadingCases, ReadsAsTheCRuntimeWithLimits) {
    const ParsedNumber n = Read(GetParam().reader, GetParam().text);
    EXPECT_EQ(n.status, GetParam().status);
    EXPECT_EQ(n.value, GetParam().value);
}

using enum ParseStatus;

const ParseCase kParseCases[] = {
    {kHex, "26A", Ok, 0x26A},
    {kHex, "c5ba", Ok, 0xC5BA},
    {kHex, "  26a", Ok, 0x26A},
    {kHex, "\t\n26a", Ok, 0x26A},
    {kHex, "26A xyz", Ok, 0x26A},
    {kHex, "26G", Ok, 0x26},
    // From C-runtime test suites.
    {kHex, "0x519", Ok, 0x519},
    {kHex, "0x51g", Ok, 0x51},
    {kHex, "+2a", Ok, 42},
    {kHex, "0x2A", Ok, 42},
    {kHex, " 0x2A", Ok, 42},
    {kHex, "-7b", Ok, -123},
    {kHex, "ffffffff", Ok, -1},
    {kHex, "-0", Ok, 0},
    // Limits of 32 bits.
    {kHex, "7FFFFFFF", Ok, INT32_MAX},
    {kHex, "80000000", Ok, INT32_MIN},
    {kHex, "-1", Ok, -1},
    {kHex, "-FFFFFFFF", Ok, 1},
    {kHex, "00000000FFFFFFFF", Ok, -1},
    {kHex, "100000000", TooLarge, 0},
    {kHex, "0x123456789", TooLarge, 0},
    // "0x" without a digit reads the 0 and stops at the x.
    {kHex, "0x", Ok, 0},
    {kHex, "0xg", Ok, 0},
    {kHex, "-0X", Ok, 0},
    // No number at all.
    {kHex, "", NoNumber, 0},
    {kHex, " ", NoNumber, 0},
    {kHex, "xyz", NoNumber, 0},
    {kHex, "x1", NoNumber, 0},
    {kHex, "-", NoNumber, 0},
    {kHex, "+ 1", NoNumber, 0},
    {kHex, "--1", NoNumber, 0},

    {kDec, "255", Ok, 255},
    {kDec, "  42", Ok, 42},
    {kDec, "+42", Ok, 42},
    {kDec, "-42", Ok, -42},
    {kDec, "12abc", Ok, 12},
    {kDec, "0x1A", Ok, 0},
    // Limits of 32 bits.
    {kDec, "2147483647", Ok, INT32_MAX},
    {kDec, "-2147483648", Ok, INT32_MIN},
    {kDec, "0000000000002147483647", Ok, INT32_MAX},
    {kDec, "2147483648", TooLarge, 0},
    {kDec, "-2147483649", TooLarge, 0},
    {kDec, "99999999999999999999", TooLarge, 0},
    // No number at all.
    {kDec, "", NoNumber, 0},
    {kDec, "abc", NoNumber, 0},
    {kDec, "-", NoNumber, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, NumberReadingCases, testing::ValuesIn(kParseCases));

TEST(NumberReading, EndsAtTheFirstCharacterThatIsNotPartOfTheNumber) {
    struct Case {
        Reader reader;
        const char* text;
        size_t end;
    };
    const Case cases[] = {
        {kHex, "26A xyz", 3}, {kHex, "  -0x51g", 7}, {kHex, "0x", 1}, {kDec, " +12abc", 4}, {kDec, "0x1A", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.reader, c.text).end, c.end) << c.text;
}

TEST(NumberFormat, DigitsOfSixtyFourBits) {
    struct Case {
        uint64_t value;
        const char* dec;
        const char* hex;
    } cases[] = {
        {0, "0", "0"},
        {9, "9", "9"},
        {10, "10", "A"},
        {99, "99", "63"},
        {100, "100", "64"},
        {50618, "50618", "C5BA"},
        {0xFFFFFFFF, "4294967295", "FFFFFFFF"},
        {0x100000000, "4294967296", "100000000"},
        {UINT64_MAX, "18446744073709551615", "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        char digits[kMaxDigits];
        EXPECT_EQ(std::string_view(digits, WriteDecDigits(digits, c.value)), c.dec);
        EXPECT_EQ(std::string_view(digits, WriteHexDigits(digits, c.value)), c.hex);
    }
}

TEST(NumberFormat, SignedDecimalAndTwosComplementHex) {
    EXPECT_EQ(FormatDec(0), "0");
    EXPECT_EQ(FormatDec(-49984), "-49984");
    EXPECT_EQ(FormatDec(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatHex(0), "0");
    EXPECT_EQ(FormatHex(0xC5BA), "C5BA");
    EXPECT_EQ(FormatHex(-1), "FFFFFFFF");
    EXPECT_EQ(FormatHex(INT32_MIN), "80000000");
}

TEST(InputErrorText, GermanTextsInWindows1252) {
    for (const cases::ErrorBox& box : cases::kErrorBoxes) {
        EXPECT_STREQ(InputErrorText(box.error), box.text) << static_cast<int>(box.error);
    }
}

}  // namespace
}  // namespace wendrak
