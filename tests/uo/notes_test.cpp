// The notes on IDs that the rule alone does not show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "uo/notes.h"

namespace wendrak::uo {
namespace {

std::vector<std::string> ToVector(const NoteList& notes) {
    std::vector<std::string> v;
    for (size_t i = 0; i < notes.Size(); ++i) v.emplace_back(notes[i]);
    return v;
}

std::vector<std::string> AnimNotes(uint32_t anim) {
    NoteList notes;
    AddAnimNotes(anim, notes);
    return ToVector(notes);
}

std::vector<std::string> GumpNotes(uint32_t gump, std::optional<uint32_t> anim) {
    NoteList notes;
    AddGumpNotes(gump, anim, notes);
    return ToVector(notes);
}

TEST(IdNotes, SlotsAmbiguityAndTheAnimationField) {
    EXPECT_TRUE(AnimNotes(0x159E).empty());
    EXPECT_EQ(AnimNotes(0x159F),
              std::vector<std::string>{"no slot for the female gump in the gump index (0 to 0xFFFE)"});
    EXPECT_EQ(AnimNotes(0x3CAE), AnimNotes(0x159F));
    EXPECT_EQ(
        AnimNotes(0x3CAF),
        std::vector<std::string>{"no slot for the male or the female gump in the gump index (0 to 0xFFFE)"});
    EXPECT_EQ(AnimNotes(0x10000).back(),
              "the animation ID does not fit the item data's 16-bit animation field (above 0xFFFF)");

    EXPECT_EQ(GumpNotes(49999, std::nullopt),
              std::vector<std::string>{"no paperdoll gump: they start at 50000 (0xC350)"});
    EXPECT_TRUE(GumpNotes(59999, 9999).empty());
    EXPECT_EQ(GumpNotes(60618, 618),
              std::vector<std::string>{"ambiguous: the female gump of 0x26A or the male gump of 0x297A"});
    EXPECT_EQ(GumpNotes(65535, 5535).back(), "no slot in the gump index (0 to 0xFFFE)");
    EXPECT_EQ(GumpNotes(70000, 20000).size(), 2u);
}

TEST(IdNotes, AListIsClearedForTheNextRow) {
    NoteList notes;
    AddAnimNotes(0x10000, notes);
    EXPECT_EQ(notes.Size(), 2u);
    notes.Clear();
    AddGumpNotes(49999, std::nullopt, notes);
    EXPECT_EQ(ToVector(notes), std::vector<std::string>{"no paperdoll gump: they start at 50000 (0xC350)"});
}

// A note extended in the middle of a list: the others stay as they were,
// on both sides.
TEST(IdNotes, ANoteIsExtendedInPlace) {
    NoteList notes;
    notes.Add("first");
    notes.Add({"sec", "ond"});
    notes.Add("third");
    notes.Extend(1, " (see gumpdef)");
    notes.Extend(2, "!");
    EXPECT_EQ(ToVector(notes), (std::vector<std::string>{"first", "second (see gumpdef)", "third!"}));
}

}  // namespace
}  // namespace wendrak::uo
