#include "core/help_topics.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/cases.h"

namespace wendrak {
namespace {

using namespace cases;

const std::string kRule(kHelpRuleLength, '_');
const std::string kSeparator44 = std::string(1, '\n').append(44, '_').append(1, '\n');

TEST(HelpTopics, SevenEntriesInListOrderWithTheFifthBlank) {
    ASSERT_EQ(g_helpTopics.size(), std::size(kHelpEntries));
    for (size_t i = 0; i < g_helpTopics.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(g_helpTopics[i].listText, kHelpEntries[i].listText);
        EXPECT_STREQ(g_helpTopics[i].heading, kHelpEntries[i].heading);
        EXPECT_EQ(g_helpTopics[i].rule, i == kBlankHelpEntry ? std::string() : kRule);
    }
    EXPECT_STREQ(g_helpTopics[kBlankHelpEntry].listText, "");
    EXPECT_STREQ(g_helpTopics[kBlankHelpEntry].body, "");
}

TEST(HelpTopics, BodiesKeepEveryByte) {
    // Sizes pin the trailing blanks and the runs of line feeds.
    const size_t sizes[] = {297, 196, 207, 206, 0, 253, 334};
    for (size_t i = 0; i < g_helpTopics.size(); ++i) {
        const std::string body = g_helpTopics[i].body;
        SCOPED_TRACE(i);
        EXPECT_EQ(body.size(), sizes[i]);
        EXPECT_EQ(body.find_first_of("\r%"), std::string::npos);
    }
    for (const HelpBodyPiece& piece : kHelpBodyPieces) {
        EXPECT_TRUE(Holds(std::string(g_helpTopics[piece.entry].body), std::string(piece.text), piece.where))
            << piece.entry << ": " << testing::PrintToString(std::string(piece.text));
    }
    EXPECT_NE(std::string(g_helpTopics[5].body).find(kSeparator44), std::string::npos);
    EXPECT_NE(std::string(g_helpTopics[6].body).find(kSeparator44), std::string::npos);
}

TEST(FindHelpTopic, MatchesListTextsExactly) {
    for (const HelpTopic& topic : g_helpTopics) EXPECT_EQ(FindHelpTopic(topic.listText), &topic);
    EXPECT_EQ(FindHelpTopic(""), &g_helpTopics[kBlankHelpEntry]);
    EXPECT_EQ(FindHelpTopic("gump id"), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump ID "), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump mannlich"), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump"), nullptr);
}

TEST(HelpTopics, InitialTexts) {
    EXPECT_STREQ(kHelpInitialHeading, "Hilfe");
    EXPECT_EQ(kHelpInitialRule, kRule);
    EXPECT_STREQ(kHelpInitialBody, "");
}

}  // namespace
}  // namespace wendrak
