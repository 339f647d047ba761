#include "core/gump_anim.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

constexpr int32_t kGumpMale = kMaleGumpOffset;
constexpr int32_t kGumpFemale = kFemaleGumpOffset;
constexpr int32_t kAnimMale = -kMaleGumpOffset;
constexpr int32_t kAnimFemale = -kFemaleGumpOffset;

struct IdCase {
    const char* input;
    int32_t offset;
    const char* dec;
    const char* hex;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << '"' << c.input << "\" " << c.offset;
}

class IdConversionCases : public testing::TestWithParam<IdCase> {};

TEST_P(IdConversionCases, ShowsResultInDecimalAndHex) {
    const IdConversion c = ConvertId(GetParam().input, GetParam().offset);
    ASSERT_EQ(c.error, InputError::None);
    EXPECT_EQ(c.resultDec, GetParam().dec);
    EXPECT_EQ(c.resultHex, GetParam().hex);
    EXPECT_EQ(c.value, c.parsed);
    EXPECT_EQ(c.decimal, FormatDec(c.parsed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdConversionCases,
    testing::Values(IdCase{"26A", kGumpMale, "50618", "C5BA"}, IdCase{"26A", kGumpFemale, "60618", "ECCA"},
                    IdCase{"C5BA", kAnimMale, "618", "26A"}, IdCase{"c5ba", kAnimMale, "618", "26A"},
                    IdCase{"ECCA", kAnimFemale, "618", "26A"}, IdCase{"0x26a", kGumpMale, "50618", "C5BA"},
                    IdCase{"  26a", kGumpMale, "50618", "C5BA"},
                    IdCase{"26A xyz", kGumpMale, "50618", "C5BA"}, IdCase{"26G", kGumpMale, "50038", "C376"},
                    IdCase{"10", kAnimMale, "-49984", "FFFF3CC0"},
                    IdCase{"10", kAnimFemale, "-59984", "FFFF15B0"}, IdCase{"0", kGumpMale, "50000", "C350"},
                    IdCase{"0", kAnimFemale, "-60000", "FFFF15A0"}, IdCase{"C350", kAnimMale, "0", "0"},
                    IdCase{"FFFFFFFF", kGumpMale, "49999", "C34F"}, IdCase{"-1", kGumpMale, "49999", "C34F"},
                    IdCase{"7FFFFFFF", kGumpMale, "-2147433649", "8000C34F"},
                    IdCase{"80000000", kAnimMale, "2147433648", "7FFF3CB0"}));

TEST(IdConversion, RefusesEmptyNonHexAndOverlongInput) {
    EXPECT_EQ(ConvertId("", kGumpMale).error, InputError::Empty);
    EXPECT_EQ(ConvertId(" ", kGumpMale).error, InputError::NotHex);
    EXPECT_EQ(ConvertId("xyz", kGumpFemale).error, InputError::NotHex);
    EXPECT_EQ(ConvertId("123456789", kAnimMale).error, InputError::TooLarge);
}

TEST(IdConversion, GumpResultLeadsBackToTheAnimation) {
    for (const char* anim : {"1", "26A", "3E8", "FFFF"}) {
        const IdConversion male = ConvertId(anim, kGumpMale);
        EXPECT_EQ(ConvertId(male.resultHex, kAnimMale).result, ParseHex(anim).value) << anim;
        const IdConversion female = ConvertId(anim, kGumpFemale);
        EXPECT_EQ(ConvertId(female.resultHex, kAnimFemale).result, ParseHex(anim).value) << anim;
    }
}

}  // namespace
}  // namespace wendrak
