/*
 * Turns item conversion lines into records and finds them again by body and equipment.
 * ReadEquipConv passes each definition line to ParseLine, which fills a record, sets skip or
 * returns an error text; only a filled record is stored. The paperdoll gump and its animation
 * number are worked out while reading, so Lookup is a plain search with the key that stored the
 * line.
 */
#include "equip_conv.h"

#include <string_view>

#include "def_text.h"
#include "uo/base/text.h"

#include "core/gump_anim.h"

namespace wendrak::uo {
namespace {

constexpr int64_t kLastAnim = 0xFFFF;
constexpr int64_t kLastHue = 0xFFFF;

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. Body 605 (0x25D)
// with equipment 0x1D4 gives 0x25D000001D4, so no two pairs share a key.
uint64_t Key(uint32_t body, uint32_t equipment) {
    return uint64_t{body} << 32 | equipment;
}

// Reads a column and checks it ends there; false when it is no number.
bool ReadColumn(std::string_view& text, int64_t& value) {
    // Without the check on what follows, a column such as "12x" could pass as 12.
    return ReadDefNumber(text, value) && (text.empty() || IsDefBlank(text.front()));
}

// A line that ends before its five columns: the open client reads a line
// of five parts only, and passes over a shorter one.
constexpr std::string_view kShortLine =
    "fewer than the five columns BODY EQUIPMENT CONVERT-TO GUMP HUE: passed over, as the client passes over "
    "it";

// Empty when the line holds a definition, or is one the client passes over
// (skip is set then); else what is wrong.
std::string ParseLine(std::string_view text, EquipConvLine& line, bool& skip) {
    struct Column {
        const char* name;
        int64_t first, last;
    };
    // In the order of the columns, as values[i] is checked against entry i. Only CONVERT-TO and
    // GUMP admit -1, so the unsigned casts of the other columns below cannot wrap.
    static constexpr Column kColumns[] = {{"BODY", 0, kLastAnim},
                                          {"EQUIPMENT", 0, kLastAnim},
                                          {"CONVERT-TO", -1, kLastAnim},
                                          {"GUMP", -1, kLastGumpSlot},
                                          {"HUE", 0, kLastHue}};
    int64_t values[5] = {};
    for (size_t i = 0; i < 5; ++i) {
        const Column& c = kColumns[i];
        SkipDefBlanks(text);
        // A bad column found before the line runs out is still an error; only a line whose columns
        // are good so far is passed over.
        if (text.empty()) {
            skip = true;
            return {};
        }
        if (!ReadColumn(text, values[i])) return std::string(c.name) + " is no number";
        if (values[i] < c.first || values[i] > c.last) {
            return std::string(c.name) + " is not from " + std::to_string(c.first) + " to " +
                   std::to_string(c.last);
        }
    }
    SkipDefBlanks(text);
    if (!text.empty()) return "more than the five columns BODY EQUIPMENT CONVERT-TO GUMP HUE";
    line.body = static_cast<uint32_t>(values[0]);
    line.equipment = static_cast<uint32_t>(values[1]);
    // The -1 is replaced here, so a GUMP of -1 below then falls back on the equipment's own gump.
    line.convertTo = values[2] == -1 ? line.equipment : static_cast<uint32_t>(values[2]);
    line.gump = static_cast<int32_t>(values[3]);
    line.hue = static_cast<uint32_t>(values[4]);
    // Kept in 64 bits until it is checked against the last slot.
    const int64_t gump = line.gump == 0    ? static_cast<int64_t>(GumpOf(line.equipment, Gender::Male))
                         : line.gump == -1 ? static_cast<int64_t>(GumpOf(line.convertTo, Gender::Male))
                                           : values[3];
    // Only a derived gump can fail here: one written in the line has already passed its column's
    // range.
    if (gump > kLastGumpSlot) {
        std::string what = line.gump == 0 ? "EQUIPMENT + " : "CONVERT-TO + ";
        what += Grouped(GumpOf(0, Gender::Male));
        what += " is past gump ";
        what += Grouped(kLastGumpSlot);
        return what;
    }
    line.maleGump = static_cast<uint32_t>(gump);
    const GumpReadings readings = ReadingsOf(line.maleGump);
    // A gump with no reading stands as its own animation number.
    line.anim = readings.empty() ? line.maleGump : readings[0].anim;
    return {};
}

}  // namespace

const EquipConvLine* EquipConv::Lookup(uint32_t body, uint32_t equipment) const {
    return m_lines.Find(Key(body, equipment));
}

EquipConv ReadEquipConv(ByteSource& source, const std::string& fileName) {
    EquipConv conv;
    DefProblems problems(fileName, conv.m_problems);
    ReadDefinitions(source, problems, kQuotedProse, [&](std::string_view text, uint64_t number) {
        EquipConvLine line{};
        line.line = number;
        bool skip = false;
        const std::string what = ParseLine(text, line, skip);
        // Tested before skip, and both returns come before Add, so a half-filled record never
        // reaches the lookup.
        if (!what.empty()) {
            problems.Add(number, what);
            return;
        }
        if (skip) {
            problems.Note(number, kShortLine);
            return;
        }
        conv.m_lines.Add(Key(line.body, line.equipment), line, problems,
                         "a body and equipment given again: the later line counts");
    });
    return conv;
}

}  // namespace wendrak::uo
