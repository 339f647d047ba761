#include "core/gump_anim.h"

#include <gtest/gtest.h>

#include "tests/core/cases.h"

namespace wendrak {
namespace {

using namespace cases;

class IdConversionCases : public testing::TestWithParam<IdCase> {};

TEST_P(IdConversionCases, ShowsResultInDecimalAndHex) {
    const IdConversion c = ConvertId(GetParam().input, GetParam().offset);
    ASSERT_EQ(c.error, InputError::None);
    EXPECT_EQ(c.resultDec, GetParam().dec);
    EXPECT_EQ(c.resultHex, GetParam().hex);
    EXPECT_EQ(c.value, c.parsed);
    EXPECT_EQ(c.decimal, FormatDec(c.parsed));
}

INSTANTIATE_TEST_SUITE_P(Cases, IdConversionCases, testing::ValuesIn(kIdCases));

TEST(IdConversion, RefusesEmptyNonHexAndOverlongInputWhateverTheOffset) {
    for (const RefusedId& c : kRefusedIds) {
        for (int32_t offset : kIdOffsets) {
            EXPECT_EQ(ConvertId(c.input, offset).error, c.error) << '"' << c.input << "\" " << offset;
        }
    }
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
