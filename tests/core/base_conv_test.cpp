#include "core/base_conv.h"

#include <gtest/gtest.h>

#include "tests/core/cases.h"

namespace wendrak {
namespace {

using namespace cases;

class BaseConversionCases : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseConversionCases, ShowsTheNumberInTheOtherBase) {
    const BaseConversion c = ConvertBase(GetParam().mode, GetParam().input);
    ASSERT_EQ(c.error, InputError::None);
    EXPECT_EQ(c.value, GetParam().value);
    EXPECT_EQ(c.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseConversionCases, testing::ValuesIn(kBaseCases));

class RefusedInputs : public testing::TestWithParam<RefusedBase> {};

TEST_P(RefusedInputs, ComputeNothing) {
    const BaseConversion c = ConvertBase(GetParam().mode, GetParam().input);
    EXPECT_EQ(c.error, GetParam().error);
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(c.output, "");
}

INSTANTIATE_TEST_SUITE_P(All, RefusedInputs, testing::ValuesIn(kRefusedBases));

}  // namespace
}  // namespace wendrak
