#include "core/base_conv.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

struct BaseCase {
    ConvMode mode;
    const char* input;
    int32_t value;
    const char* output;
};

void PrintTo(const BaseCase& c, std::ostream* os) {
    *os << c.mode << " \"" << c.input << '"';
}

class BaseConversionCases : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseConversionCases, ShowsTheNumberInTheOtherBase) {
    const BaseConversion c = ConvertBase(GetParam().mode, GetParam().input);
    ASSERT_EQ(c.error, InputError::None);
    EXPECT_EQ(c.value, GetParam().value);
    EXPECT_EQ(c.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    DecimalToHex, BaseConversionCases,
    testing::Values(BaseCase{ConvModeToHex, "255", 255, "FF"},
                    BaseCase{ConvModeToHex, "50618", 50618, "C5BA"}, BaseCase{ConvModeToHex, "0", 0, "0"},
                    BaseCase{ConvModeToHex, "-1", -1, "FFFFFFFF"},
                    BaseCase{ConvModeToHex, "-2147483648", INT32_MIN, "80000000"},
                    BaseCase{ConvModeToHex, "2147483647", INT32_MAX, "7FFFFFFF"},
                    BaseCase{ConvModeToHex, "12abc", 12, "C"}, BaseCase{ConvModeToHex, "  42", 42, "2A"},
                    BaseCase{ConvModeToHex, "+42", 42, "2A"}, BaseCase{ConvModeToHex, "0x1A", 0, "0"},
                    BaseCase{ConvModeToHex, "00000000042", 42, "2A"}));

INSTANTIATE_TEST_SUITE_P(HexToDecimal, BaseConversionCases,
                         testing::Values(BaseCase{ConvModeToDec, "FF", 255, "255"},
                                         BaseCase{ConvModeToDec, "ff", 255, "255"},
                                         BaseCase{ConvModeToDec, "0x1A", 26, "26"},
                                         BaseCase{ConvModeToDec, "12", 18, "18"},
                                         BaseCase{ConvModeToDec, "C5BA", 50618, "50618"},
                                         BaseCase{ConvModeToDec, "FFFFFFFF", -1, "-1"},
                                         BaseCase{ConvModeToDec, "80000000", INT32_MIN, "-2147483648"},
                                         BaseCase{ConvModeToDec, "7FFFFFFF", INT32_MAX, "2147483647"},
                                         BaseCase{ConvModeToDec, "-1", -1, "-1"},
                                         BaseCase{ConvModeToDec, "00000000FF", 255, "255"},
                                         BaseCase{ConvModeToDec, "1Agh", 26, "26"}));

struct RefusedCase {
    ConvMode mode;
    const char* input;
    InputError error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.mode << " \"" << c.input << '"';
}

class RefusedInputs : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedInputs, ComputeNothing) {
    const BaseConversion c = ConvertBase(GetParam().mode, GetParam().input);
    EXPECT_EQ(c.error, GetParam().error);
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(c.output, "");
}

INSTANTIATE_TEST_SUITE_P(All, RefusedInputs,
                         testing::Values(RefusedCase{ConvModeNone, "", InputError::NoChoice},
                                         RefusedCase{ConvModeNone, "FF", InputError::NoChoice},
                                         RefusedCase{static_cast<ConvMode>(3), "FF", InputError::NoChoice},
                                         RefusedCase{ConvModeToHex, "", InputError::Empty},
                                         RefusedCase{ConvModeToDec, "", InputError::Empty},
                                         RefusedCase{ConvModeToHex, "abc", InputError::NotDec},
                                         RefusedCase{ConvModeToHex, "xyz", InputError::NotDec},
                                         RefusedCase{ConvModeToHex, "  ", InputError::NotDec},
                                         RefusedCase{ConvModeToHex, "-", InputError::NotDec},
                                         RefusedCase{ConvModeToDec, "xyz", InputError::NotHex},
                                         RefusedCase{ConvModeToDec, " ", InputError::NotHex},
                                         RefusedCase{ConvModeToHex, "2147483648", InputError::TooLarge},
                                         RefusedCase{ConvModeToHex, "-2147483649", InputError::TooLarge},
                                         RefusedCase{ConvModeToHex, "99999999999999999999",
                                                     InputError::TooLarge},
                                         RefusedCase{ConvModeToDec, "100000000", InputError::TooLarge},
                                         RefusedCase{ConvModeToDec, "-1FFFFFFFF", InputError::TooLarge}));

}  // namespace
}  // namespace wendrak
