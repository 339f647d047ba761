// bodyconv.def and equipconv.def: each line's reading and problems, the
// file the client takes a body's frames from, and the shipped files' messy
// forms read back as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uo/formats/body_conv.h"
#include "uo/formats/equip_conv.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

std::vector<std::string> Texts(const ProblemList& problems) {
    std::vector<std::string> texts;
    for (const Problem& p : problems) texts.push_back((p.level == Level::Note ? "note " : "") + p.Text());
    return texts;
}

// "body anim2,anim3,... @line", the columns the line gives.
std::string Shown(const BodyConvLine& l) {
    std::string text = std::to_string(l.body) + " ";
    for (int i = 0; i < l.columns; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(l.anims[i]);
    }
    return text + " @" + std::to_string(l.line);
}

std::vector<std::string> LinesOf(const BodyConv& conv) {
    std::vector<std::string> lines;
    for (const BodyConvLine& l : conv.Lines()) lines.push_back(Shown(l));
    return lines;
}

BodyConv ReadBody(const std::string& text) {
    MemorySource source(text);
    return ReadBodyConv(source, "bodyconv.def");
}

TEST(BodyConv, EachLineWithItsColumnsAndProblems) {
    struct Case {
        std::string text;
        std::vector<std::string> lines, problems;
    } cases[] = {
        {"400 -1 400 -1 -1\n", {"400 -1,400,-1,-1 @1"}, {}},
        // Tabs and spaces mixed, a trailing comment, a sixth column.
        {"\t667\t -1  -1\t-1 267\t367\t# gargoyle\n", {"667 -1,-1,-1,267,367 @1"}, {}},
        // Comment lines of both kinds, and a blank one.
        {"# Object LBR AoS\n\"Humans are in anim3\"\n   \"quoted\" 1 2 3\n\n401 -1 401 -1 -1",
         {"401 -1,401,-1,-1 @5"},
         {}},
        // CR alone ends a line.
        {"1 2 -1 -1 -1\r2 3 -1 -1 -1\r\n3 4 -1 -1 -1",
         {"1 2,-1,-1,-1 @1", "2 3,-1,-1,-1 @2", "3 4,-1,-1,-1 @3"},
         {}},
        // Fewer columns than five: the rest are -1, with a note.
        {"10 20\n",
         {"10 20 @1"},
         {"note bodyconv.def: line 1: fewer than the columns ANIM2 .. ANIM5: the rest read as -1"}},
        // A repeat counts over the earlier line.
        {"400 -1 400 -1 -1\n400 -1 -1 5 -1\n",
         {"400 -1,400,-1,-1 @1", "400 -1,-1,5,-1 @2"},
         {"note bodyconv.def: line 2: a body given again: the later line counts"}},
        // Bad lines are left out, each with its reason; the rest stand.
        {"abc 1 2 3 4\n65536 1 2 3 4\n400\n400 -2 -1 -1 -1\n400 x -1 -1 -1\n400 1 2 3 4 5 6\n"
         "400 65536 1 1 1\n400 1-1 1 1\n" +
             std::string(5000, '1') + "\n401 1 2 3 4",
         {"401 1,2,3,4 @10"},
         {"bodyconv.def: line 1: no body number from 0 to 65535 at the start",
          "bodyconv.def: line 2: no body number from 0 to 65535 at the start",
          "bodyconv.def: line 3: no ANIM2 column after the body",
          "bodyconv.def: line 4: ANIM2 is neither -1 nor a body number from 0 to 65535",
          "bodyconv.def: line 5: ANIM2 is no number",
          "bodyconv.def: line 6: more than the six columns BODY ANIM2 .. ANIM6",
          "bodyconv.def: line 7: ANIM2 is neither -1 nor a body number from 0 to 65535",
          "bodyconv.def: line 8: ANIM2 is no number", "bodyconv.def: line 9: longer than 4,096 characters"}},
    };
    for (const Case& c : cases) {
        const BodyConv conv = ReadBody(c.text);
        EXPECT_EQ(LinesOf(conv), c.lines) << c.text;
        EXPECT_EQ(Texts(conv.Problems()), c.problems) << c.text;
    }
}

TEST(BodyConv, TheLastLineOfABodyCountsAndLinesOfOthersStay) {
    const BodyConv conv = ReadBody("400 1 -1 -1 -1\n401 2 -1 -1 -1\n400 3 -1 -1 -1\n");
    ASSERT_NE(conv.LineOf(400), nullptr);
    EXPECT_EQ(Shown(*conv.LineOf(400)), "400 3,-1,-1,-1 @3");
    ASSERT_NE(conv.LineOf(401), nullptr);
    EXPECT_EQ(Shown(*conv.LineOf(401)), "401 2,-1,-1,-1 @2");
    EXPECT_EQ(conv.LineOf(402), nullptr);
}

TEST(BodyConv, RouteTakesTheFirstNamedFileThatIsPresent) {
    const BodyConvLine several{666, {66, -1, 166, 266, 366}, 5, 1};
    const BodyConvLine five{667, {-1, -1, -1, 267, -1}, 4, 1};
    const BodyConvLine none{1, {-1, -1, -1, -1, -1}, 4, 1};
    struct Case {
        const BodyConvLine& line;
        AnimFiles present;
        std::optional<BodyRoute> route;
    } cases[] = {
        {several, AnimFiles().With(2).With(3).With(4).With(5).With(6), BodyRoute{2, 66}},
        {several, AnimFiles().With(4).With(5), BodyRoute{4, 166}},
        // anim3.mul is there, but the line does not name it.
        {several, AnimFiles().With(3).With(5), BodyRoute{5, 266}},
        {several, AnimFiles().With(6), BodyRoute{6, 366}},
        {several, AnimFiles().With(3), std::nullopt},
        {five, AnimFiles().With(2).With(3).With(4).With(5), BodyRoute{5, 267}},
        {five, AnimFiles().With(2).With(3).With(4), std::nullopt},
        {none, AnimFiles().With(2).With(3).With(4).With(5).With(6), std::nullopt},
        // Numbers that name no file are none.
        {several, AnimFiles().With(1).With(7), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteOf(c.line, c.present), c.route) << Shown(c.line);
    }
}

TEST(BodyConv, TheShippedFormsReadBackAsWritten) {
    const testing::WrittenDef written = testing::SampleBodyConv();
    const BodyConv conv = ReadBody(written.text);
    EXPECT_EQ(LinesOf(conv), (std::vector<std::string>{
                                 "400 -1,400,-1,-1 @" + std::to_string(written.lines[0]),
                                 "401 -1,401,-1,-1 @" + std::to_string(written.lines[1]),
                                 "605 -1,-1,105,-1 @" + std::to_string(written.lines[2]),
                                 "606 -1,-1,106,-1 @" + std::to_string(written.lines[3]),
                                 "666 66,-1,166,266 @" + std::to_string(written.lines[4]),
                                 "667 -1,-1,-1,267,367 @" + std::to_string(written.lines[5]),
                                 "401 -1,-1,401,-1 @" + std::to_string(written.lines[6]),
                             }));
    EXPECT_EQ(Texts(conv.Problems()),
              (std::vector<std::string>{"note bodyconv.def: line " + std::to_string(written.lines[6]) +
                                        ": a body given again: the later line counts"}));
    // The elf's frames are in anim4.mul, the gargoyle's where the client has a file.
    const AnimFiles all = AnimFiles().With(2).With(3).With(4).With(5);
    EXPECT_EQ(RouteOf(*conv.LineOf(605), all), (BodyRoute{4, 105}));
    EXPECT_EQ(RouteOf(*conv.LineOf(401), all), (BodyRoute{4, 401}));
    EXPECT_EQ(RouteOf(*conv.LineOf(666), all), (BodyRoute{2, 66}));
    EXPECT_EQ(RouteOf(*conv.LineOf(666), AnimFiles().With(5)), (BodyRoute{5, 266}));
    EXPECT_EQ(RouteOf(*conv.LineOf(667), AnimFiles().With(6)), (BodyRoute{6, 367}));
}

// Errors come first, twenty of them and a count of the rest; then each kind
// of note once, with its first line numbers, however many lines have it.
TEST(BodyConv, ErrorsFirstThenEachKindOfNoteOnce) {
    std::string text = "400 1 2 3 4\n401 1\n";
    for (int i = 0; i < 8; ++i) text += "400 1 2 3 4\n";
    for (int i = 0; i < 23; ++i) text += "x\n";
    text += "402 1\n";
    const BodyConv conv = ReadBody(text);
    const std::vector<std::string> texts = Texts(conv.Problems());
    ASSERT_EQ(texts.size(), 23u);
    EXPECT_EQ(texts[0], "bodyconv.def: line 11: no body number from 0 to 65535 at the start");
    EXPECT_EQ(texts[19], "bodyconv.def: line 30: no body number from 0 to 65535 at the start");
    EXPECT_EQ(texts[20], "bodyconv.def: 3 more lines with errors");
    EXPECT_EQ(
        texts[21],
        "note bodyconv.def: lines 2 and 34: fewer than the columns ANIM2 .. ANIM5: the rest read as -1");
    EXPECT_EQ(texts[22],
              "note bodyconv.def: lines 3, 4, 5, 6, 7 and 3 more: a body given again: the later line counts");
    EXPECT_EQ(conv.Lines().size(), 11u);
}

// "body equipment>convertTo gump written=resolved hue @line".
std::string Shown(const EquipConvLine& l) {
    return std::to_string(l.body) + " " + std::to_string(l.equipment) + ">" + std::to_string(l.convertTo) +
           " gump " + std::to_string(l.gump) + "=" + std::to_string(l.maleGump) + " hue " +
           std::to_string(l.hue) + " @" + std::to_string(l.line);
}

std::vector<std::string> LinesOf(const EquipConv& conv) {
    std::vector<std::string> lines;
    for (const EquipConvLine& l : conv.Lines()) lines.push_back(Shown(l));
    return lines;
}

EquipConv ReadEquip(const std::string& text) {
    MemorySource source(text);
    return ReadEquipConv(source, "equipconv.def");
}

TEST(EquipConv, EachLineWithItsGumpAndProblems) {
    struct Case {
        std::string text;
        std::vector<std::string> lines, problems;
    } cases[] = {
        // GUMP 0 is EQUIPMENT + 50000, -1 CONVERT-TO + 50000, else itself.
        {"605 468 469 0 0\n606 468 470 -1 0\n666 468 471 62000 33\n",
         {"605 468>469 gump 0=50468 hue 0 @1", "606 468>470 gump -1=50470 hue 0 @2",
          "666 468>471 gump 62000=62000 hue 33 @3"},
         {}},
        // Tabs and spaces, comments of both kinds, CR alone.
        {"#bodyType\tequipmentID\n\"Elves\"\r\t400 \t1\t2  0\t7 # note\r\n",
         {"400 1>2 gump 0=50001 hue 7 @3"},
         {}},
        // The edges of the gump IDs.
        {"1 15534 1 0 0\n1 15535 1 0 0\n1 1 15534 -1 0\n1 2 15535 -1 0\n1 3 1 65534 0\n1 4 1 65535 0\n",
         {"1 15534>1 gump 0=65534 hue 0 @1", "1 1>15534 gump -1=65534 hue 0 @3",
          "1 3>1 gump 65534=65534 hue 0 @5"},
         {"equipconv.def: line 2: EQUIPMENT + 50,000 is past gump 65,534",
          "equipconv.def: line 4: CONVERT-TO + 50,000 is past gump 65,534",
          "equipconv.def: line 6: GUMP is not from -1 to 65534"}},
        // A repeated pair: the later line counts; another body's line is no repeat.
        {"605 468 469 0 0\n606 468 469 0 0\n605 468 472 -1 0\n",
         {"605 468>469 gump 0=50468 hue 0 @1", "606 468>469 gump 0=50468 hue 0 @2",
          "605 468>472 gump -1=50472 hue 0 @3"},
         {"note equipconv.def: line 3: a body and equipment given again: the later line counts"}},
        {"x 1 2 0 0\n1 2 3 0\n1 2 3 -2 0\n1 2 3 0 0 9\n1 2 3 0 65536\n1 2 3 0x1 0\n-1 2 3 0 0\n1 2 3 0 0\n"
         "1 2 -2 0 0",
         {"1 2>3 gump 0=50002 hue 0 @8"},
         {"equipconv.def: line 1: BODY is no number", "equipconv.def: line 3: GUMP is not from -1 to 65534",
          "equipconv.def: line 4: more than the five columns BODY EQUIPMENT CONVERT-TO GUMP HUE",
          "equipconv.def: line 5: HUE is not from 0 to 65535", "equipconv.def: line 6: GUMP is no number",
          "equipconv.def: line 7: BODY is not from 0 to 65535",
          "equipconv.def: line 9: CONVERT-TO is not from -1 to 65535",
          // A line short of its columns the client passes over.
          "note equipconv.def: line 2: fewer than the five columns BODY EQUIPMENT CONVERT-TO GUMP HUE: "
          "passed "
          "over, as the client passes over it"}},
    };
    for (const Case& c : cases) {
        const EquipConv conv = ReadEquip(c.text);
        EXPECT_EQ(LinesOf(conv), c.lines) << c.text;
        EXPECT_EQ(Texts(conv.Problems()), c.problems) << c.text;
    }
}

TEST(EquipConv, TheShippedFormsReadBackAsWritten) {
    const testing::WrittenDef written = testing::SampleEquipConv();
    const EquipConv conv = ReadEquip(written.text);
    const auto at = [&](size_t i) { return " @" + std::to_string(written.lines[i]); };
    EXPECT_EQ(LinesOf(conv), (std::vector<std::string>{
                                 "605 468>469 gump 0=50468 hue 0" + at(0),
                                 "606 468>470 gump -1=50470 hue 0" + at(1),
                                 "666 468>471 gump 62000=62000 hue 33" + at(2),
                                 "667 468>472 gump 0=50468 hue 0" + at(3),
                                 "400 468>473 gump -1=50473 hue 0" + at(4),
                                 "605 468>474 gump 0=50468 hue 5" + at(5),
                                 "401 680>685 gump 60685=60685 hue 0" + at(6),
                                 "666 865>865 gump 50885=50885 hue 0" + at(7),
                             }));
    EXPECT_EQ(Texts(conv.Problems()),
              (std::vector<std::string>{"note equipconv.def: line " + std::to_string(written.lines[5]) +
                                        ": a body and equipment given again: the later line counts"}));
    ASSERT_NE(conv.Lookup(605, 468), nullptr);
    EXPECT_EQ(conv.Lookup(605, 468)->convertTo, 474u);
    EXPECT_EQ(conv.Lookup(605, 469), nullptr);
    EXPECT_EQ(conv.Lookup(401, 468), nullptr);
}

}  // namespace
}  // namespace wendrak::uo

namespace wendrak::uo {
namespace {

// The paperdolls of a converted item take the animation number of the
// line's gump, as the open client does, and then the usual gumps of it; a
// CONVERT-TO of -1 keeps the item's animation and takes the line's gump.
TEST(EquipConv, TheLinesGumpAsAnAnimationNumber) {
    struct Case {
        std::string line;
        uint32_t convertTo, anim;
    } cases[] = {
        {"605 468 469 0 0", 469, 468},      // GUMP 0: EQUIPMENT's male gump
        {"606 468 470 -1 0", 470, 470},     // GUMP -1: CONVERT-TO's male gump
        {"401 680 685 60685 0", 685, 685},  // written as a female gump
        {"400 1 2 50000 0", 2, 0},         {"400 1 2 59999 0", 2, 9999},
        {"400 1 2 1234 0", 2, 1234},  // below the paperdoll gumps: an animation number itself
        {"666 865 -1 50885 0", 865, 885},  {"666 865 -1 0 0", 865, 865},
        {"666 865 -1 -1 0", 865, 865},
    };
    for (const Case& c : cases) {
        const EquipConv conv = ReadEquip(c.line + "\n");
        ASSERT_EQ(conv.Lines().size(), 1u) << c.line;
        EXPECT_TRUE(conv.Problems().empty()) << c.line;
        EXPECT_EQ(conv.Lines()[0].convertTo, c.convertTo) << c.line;
        EXPECT_EQ(conv.Lines()[0].anim, c.anim) << c.line;
    }
}

}  // namespace
}  // namespace wendrak::uo
