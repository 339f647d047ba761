#include "core/number_text.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

struct ParseCase {
    const char* text;
    ParseStatus status;
    int32_t value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class HexReading : public testing::TestWithParam<ParseCase> {};

TEST_P(HexReading, ReadsAsScanfHexWithLimits) {
    const ParsedNumber n = ParseHex(GetParam().text);
    EXPECT_EQ(n.status, GetParam().status);
    EXPECT_EQ(n.value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexReading,
    testing::Values(ParseCase{"26A", ParseStatus::Ok, 0x26A}, ParseCase{"c5ba", ParseStatus::Ok, 0xC5BA},
                    ParseCase{"  26a", ParseStatus::Ok, 0x26A}, ParseCase{"\t\n26a", ParseStatus::Ok, 0x26A},
                    ParseCase{"26A xyz", ParseStatus::Ok, 0x26A}, ParseCase{"26G", ParseStatus::Ok, 0x26},
                    // From C-runtime test suites.
                    ParseCase{"0x519", ParseStatus::Ok, 0x519}, ParseCase{"0x51g", ParseStatus::Ok, 0x51},
                    ParseCase{"+2a", ParseStatus::Ok, 42}, ParseCase{"0x2A", ParseStatus::Ok, 42},
                    ParseCase{" 0x2A", ParseStatus::Ok, 42}, ParseCase{"-7b", ParseStatus::Ok, -123},
                    ParseCase{"ffffffff", ParseStatus::Ok, -1}, ParseCase{"-0", ParseStatus::Ok, 0},
                    // Limits of 32 bits.
                    ParseCase{"7FFFFFFF", ParseStatus::Ok, INT32_MAX},
                    ParseCase{"80000000", ParseStatus::Ok, INT32_MIN}, ParseCase{"-1", ParseStatus::Ok, -1},
                    ParseCase{"-FFFFFFFF", ParseStatus::Ok, 1},
                    ParseCase{"00000000FFFFFFFF", ParseStatus::Ok, -1},
                    ParseCase{"100000000", ParseStatus::TooLarge, 0},
                    ParseCase{"0x123456789", ParseStatus::TooLarge, 0},
                    // "0x" without a digit reads the 0 and stops at the x.
                    ParseCase{"0x", ParseStatus::Ok, 0}, ParseCase{"0xg", ParseStatus::Ok, 0},
                    ParseCase{"-0X", ParseStatus::Ok, 0},
                    // No number at all.
                    ParseCase{"", ParseStatus::NoNumber, 0}, ParseCase{" ", ParseStatus::NoNumber, 0},
                    ParseCase{"xyz", ParseStatus::NoNumber, 0}, ParseCase{"x1", ParseStatus::NoNumber, 0},
                    ParseCase{"-", ParseStatus::NoNumber, 0}, ParseCase{"+ 1", ParseStatus::NoNumber, 0},
                    ParseCase{"--1", ParseStatus::NoNumber, 0}));

class DecReading : public testing::TestWithParam<ParseCase> {};

TEST_P(DecReading, ReadsAsAtoiWithLimits) {
    const ParsedNumber n = ParseDec(GetParam().text);
    EXPECT_EQ(n.status, GetParam().status);
    EXPECT_EQ(n.value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecReading,
    testing::Values(ParseCase{"255", ParseStatus::Ok, 255}, ParseCase{"  42", ParseStatus::Ok, 42},
                    ParseCase{"+42", ParseStatus::Ok, 42}, ParseCase{"-42", ParseStatus::Ok, -42},
                    ParseCase{"12abc", ParseStatus::Ok, 12}, ParseCase{"0x1A", ParseStatus::Ok, 0},
                    ParseCase{"2147483647", ParseStatus::Ok, INT32_MAX},
                    ParseCase{"-2147483648", ParseStatus::Ok, INT32_MIN},
                    ParseCase{"0000000000002147483647", ParseStatus::Ok, INT32_MAX},
                    ParseCase{"2147483648", ParseStatus::TooLarge, 0},
                    ParseCase{"-2147483649", ParseStatus::TooLarge, 0},
                    ParseCase{"99999999999999999999", ParseStatus::TooLarge, 0},
                    ParseCase{"", ParseStatus::NoNumber, 0}, ParseCase{"abc", ParseStatus::NoNumber, 0},
                    ParseCase{"-", ParseStatus::NoNumber, 0}));

TEST(NumberReading, EndsAtTheFirstCharacterThatIsNotPartOfTheNumber) {
    EXPECT_EQ(ParseHex("26A xyz").end, 3u);
    EXPECT_EQ(ParseHex("  -0x51g").end, 7u);
    EXPECT_EQ(ParseHex("0x").end, 1u);
    EXPECT_EQ(ParseDec(" +12abc").end, 4u);
    EXPECT_EQ(ParseDec("0x1A").end, 1u);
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
    EXPECT_STREQ(InputErrorText(InputError::NoChoice), "Keine Auswahl getroffen!");
    EXPECT_STREQ(InputErrorText(InputError::Empty), "Das Eingabefeld ist leer!");
    EXPECT_STREQ(InputErrorText(InputError::NotHex), "Die Eingabe ist keine Hexadezimalzahl!");
    EXPECT_STREQ(InputErrorText(InputError::NotDec), "Die Eingabe ist keine Dezimalzahl!");
    EXPECT_STREQ(InputErrorText(InputError::TooLarge), "Die Zahl ist zu gro\xDF!");
}

}  // namespace
}  // namespace wendrak
