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
    EXPECT_EQ(c.parsed, GetParam().parsed);
    EXPECT_EQ(c.decimal, GetParam().parsedDec);
    EXPECT_EQ(c.value, GetParam().parsed);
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
    const struct {
        const char* anim;
        int32_t value;
    } cases[] = {{"1", 1}, {"26A", 618}, {"3E8", 1000}, {"FFFF", 65535}};
    for (const auto& c : cases) {
        const IdConversion male = ConvertId(c.anim, kGumpMale);
        EXPECT_EQ(ConvertId(male.resultHex, kAnimMale).result, c.value) << c.anim;
        const IdConversion female = ConvertId(c.anim, kGumpFemale);
        EXPECT_EQ(ConvertId(female.resultHex, kAnimFemale).result, c.value) << c.anim;
    }
}

// The companion's reading of the rule: no wrap, and the slots' bounds.
TEST(IdRule, GumpsWithoutAWrapAndTheLastAnimationsWithSlots) {
    EXPECT_EQ(GumpOf(0x26A, Gender::Male), 50618u);
    EXPECT_EQ(GumpOf(0x26A, Gender::Female), 60618u);
    EXPECT_EQ(GumpOf(0xFFFFFFFF, Gender::Female), uint64_t{0xFFFFFFFF} + 60000);
    EXPECT_EQ(kLastGumpSlot, 0xFFFEu);
    EXPECT_EQ(kLastMaleAnim, 0x3CAEu);
    EXPECT_EQ(kLastFemaleAnim, 0x159Eu);
    EXPECT_EQ(GumpOf(kLastFemaleAnim, Gender::Female), kLastGumpSlot);
}

TEST(IdRule, FemaleFirstFromSixtyThousand) {
    EXPECT_TRUE(ReadingsOf(49999).empty());
    const auto male = ReadingsOf(50000);
    ASSERT_EQ(male.size(), 1u);
    EXPECT_EQ(male[0].gender, Gender::Male);
    EXPECT_EQ(male[0].anim, 0u);
    const auto both = ReadingsOf(60618);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].gender, Gender::Female);
    EXPECT_EQ(both[0].anim, 618u);
    EXPECT_EQ(both[1].gender, Gender::Male);
    EXPECT_EQ(both[1].anim, 10618u);
}

}  // namespace
}  // namespace wendrak
