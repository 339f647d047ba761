#include "core/fixed_text.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

TEST(FixedText, HoldsWhatFitsAndSaysWhenItCutsTheRest) {
    FixedText<6> text("ab");
    text.Append('c').Append("de");
    EXPECT_EQ(text, "abcde");
    EXPECT_EQ(text.size(), 5u);
    EXPECT_STREQ(text.c_str(), "abcde");
    EXPECT_FALSE(text.Cut());

    text.Append("");
    EXPECT_FALSE(text.Cut()) << "nothing to append is nothing cut";
    text.Append('f');
    EXPECT_EQ(text, "abcde");
    EXPECT_TRUE(text.Cut());
    text.Append("");
    EXPECT_TRUE(text.Cut()) << "a cut stays told";

    const FixedText<4> cut("abcdef");
    EXPECT_EQ(cut, "abc");
    EXPECT_STREQ(cut.c_str(), "abc");
    EXPECT_TRUE(cut.Cut());
}

TEST(FixedText, StartsEmpty) {
    const FixedText<1> none;
    EXPECT_TRUE(none.empty());
    EXPECT_STREQ(none.c_str(), "");
    EXPECT_FALSE(none.Cut());
    EXPECT_EQ(FixedText<1>("x"), "");
    EXPECT_TRUE(FixedText<1>("x").Cut());
}

}  // namespace
}  // namespace wendrak
