#include "core/help_topics.h"

#include <gtest/gtest.h>

#include <string>

namespace wendrak {
namespace {

const std::string kRule22(22, '_');
const std::string kSeparator44 = std::string(1, '\n').append(44, '_').append(1, '\n');

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

TEST(HelpTopics, SevenEntriesInListOrderWithTheFifthBlank) {
    const char* const lists[] = {"Anim ID", "Gump ID",          "Gump m\xE4nnlich", "Gump weiblich",
                                 "",        "Animation Linken", "Gumpbild Patchen"};
    const char* const headings[] = {
        "Animations ID Hilfe", "Gumpbild ID Hilfe", "Gumpbild m\xE4nnlich", "Gumpbild weiblich", "",
        "Animation Linken",    "Gumpbild Patchen"};
    ASSERT_EQ(g_helpTopics.size(), 7u);
    for (size_t i = 0; i < g_helpTopics.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(g_helpTopics[i].listText, lists[i]);
        EXPECT_STREQ(g_helpTopics[i].heading, headings[i]);
        EXPECT_EQ(g_helpTopics[i].rule, i == 4 ? std::string() : kRule22);
    }
    EXPECT_STREQ(g_helpTopics[4].body, "");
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
    const std::string anim = g_helpTopics[0].body;
    EXPECT_EQ(anim.rfind("Die Animation hat als eindeutige Zuordnung einen \n\nhexadezimalen", 0), 0u);
    EXPECT_NE(anim.find("f\xFCr das m\xE4nnliche und\n\nweibliche"), std::string::npos);
    EXPECT_NE(std::string(g_helpTopics[1].body).find("die ID.\n\n\nAls Beispiel"), std::string::npos);

    for (int row : {2, 3}) {
        const std::string body = g_helpTopics[row].body;
        EXPECT_TRUE(EndsWith(body, "\n\nGumpbild.\n\n"));
        EXPECT_NE(body.find("ben\xF6tigt man ein "), std::string::npos);
    }

    const std::string link = g_helpTopics[5].body;
    const std::string patch = g_helpTopics[6].body;
    EXPECT_NE(link.find(kSeparator44), std::string::npos);
    EXPECT_NE(patch.find(kSeparator44), std::string::npos);
    EXPECT_NE(link.find("Gegenst\xE4nde in\n\"Ultima Online\" einzuf\xFCgen."), std::string::npos);
    EXPECT_TRUE(EndsWith(link, "\n\n\t\"Drevik\""));
    EXPECT_NE(
        patch.find(":\n   \"Pellarin\"\n   \"Ostrove\"\n   \"Grimbal\"\n   \"Sallo\"\t alle Tool\xB4s sind"),
        std::string::npos);
}

TEST(FindHelpTopic, MatchesListTextsExactly) {
    for (const HelpTopic& topic : g_helpTopics) EXPECT_EQ(FindHelpTopic(topic.listText), &topic);
    EXPECT_EQ(FindHelpTopic(""), &g_helpTopics[4]);
    EXPECT_EQ(FindHelpTopic("gump id"), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump ID "), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump mannlich"), nullptr);
    EXPECT_EQ(FindHelpTopic("Gump"), nullptr);
}

TEST(HelpTopics, InitialTexts) {
    EXPECT_STREQ(kHelpInitialHeading, "Hilfe");
    EXPECT_EQ(kHelpInitialRule, kRule22);
    EXPECT_STREQ(kHelpInitialBody, "");
}

}  // namespace
}  // namespace wendrak
