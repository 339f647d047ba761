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

TEST(Digits, TheValueOfEachDigitInEitherCase) {
    const std::string_view hex = "0123456789abcdef", upper = "ABCDEF";
    for (size_t i = 0; i < hex.size(); ++i) EXPECT_EQ(HexDigit(hex[i]), static_cast<int>(i)) << hex[i];
    for (size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(HexDigit(upper[i]), static_cast<int>(10 + i));
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(DecDigit(c), c - '0');
    for (char c : {'/', ':', '@', 'G', '`', 'g', 'x', ' ', '\0', '\xB2'}) {
        EXPECT_EQ(HexDigit(c), -1) << int{c};
        EXPECT_EQ(DecDigit(c), -1) << int{c};
    }
    EXPECT_EQ(DecDigit('a'), -1);
    EXPECT_EQ(DigitValue('a', 16), 10u);
    EXPECT_GE(DigitValue('a', 10), 10u);
    EXPECT_GE(DigitValue('G', 16), 16u);
}

TEST(Digits, ARunReadToItsEndWithAValueUpToItsBound) {
    struct Case {
        const char* text;
        unsigned base;
        uint64_t bound;
        size_t length;
        uint64_t value;
        bool tooLarge;
    };
    const Case cases[] = {
        {"", 10, UINT64_MAX, 0, 0, false},
        {"x12", 16, UINT64_MAX, 0, 0, false},
        {"-5", 10, UINT64_MAX, 0, 0, false},
        {"50618 ", 10, UINT64_MAX, 5, 50618, false},
        {"c5Ba,", 16, UINT64_MAX, 4, 0xC5BA, false},
        {"12ab", 10, UINT64_MAX, 2, 12, false},
        {"0x1A", 16, UINT64_MAX, 1, 0, false},
        // The bound itself, and one past it, in the last digit or before it.
        {"4294967295", 10, UINT32_MAX, 10, UINT32_MAX, false},
        {"4294967296", 10, UINT32_MAX, 10, UINT32_MAX, true},
        {"4294967300", 10, UINT32_MAX, 10, UINT32_MAX, true},
        {"FFFFFFFF", 16, UINT32_MAX, 8, UINT32_MAX, false},
        {"100000000", 16, UINT32_MAX, 9, UINT32_MAX, true},
        {"65535", 10, 65535, 5, 65535, false},
        {"65536", 10, 65535, 5, 65535, true},
        {"70000", 10, 65535, 5, 65535, true},
        {"0", 10, 0, 1, 0, false},
        {"1", 10, 0, 1, 0, true},
        // Leading zeros add nothing; every digit is counted past the bound.
        {"000000000000000000000042", 10, 100, 24, 42, false},
        {"99999999999999999999999 7", 10, UINT32_MAX, 23, UINT32_MAX, true},
        {"18446744073709551615", 10, UINT64_MAX, 20, UINT64_MAX, false},
        {"18446744073709551616", 10, UINT64_MAX, 20, UINT64_MAX, true},
        {"FFFFFFFFFFFFFFFF", 16, UINT64_MAX, 16, UINT64_MAX, false},
        {"10000000000000000", 16, UINT64_MAX, 17, UINT64_MAX, true},
    };
    for (const Case& c : cases) {
        const DigitRun run = ReadDigits(c.text, c.base, c.bound);
        EXPECT_EQ(run.length, c.length) << c.text;
        EXPECT_EQ(run.value, c.value) << c.text;
        EXPECT_EQ(run.tooLarge, c.tooLarge) << c.text;
    }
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
