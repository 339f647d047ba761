/*
 * Reads lines that give a gump one or more replacements and a hue. ParseLine takes a line apart
 * from left to right and appends the replacements straight to the vector shared by all lines;
 * ReadGumpDef records which stretch of it belongs to the line, or cuts it back when the line is
 * refused.
 */
#include "gump_def.h"

#include <string_view>

#include "def_text.h"
#include "uo/base/text.h"

#include "core/gump_anim.h"
#include "core/number_text.h"

namespace wendrak::uo {
namespace {

// A decimal gump ID, from 0 to the last slot.
bool ReadId(std::string_view& s, uint32_t& id) {
    // Blanks are dropped even when no ID follows; the digits are removed only once they are
    // accepted.
    SkipDefBlanks(s);
    const DigitRun run = ReadDigits(s, 10, kLastGumpSlot);
    if (run.length == 0 || run.tooLarge) return false;
    s.remove_prefix(run.length);
    id = static_cast<uint32_t>(run.value);
    return true;
}

// Empty when the line holds a definition; else what is wrong. The
// alternatives are appended to alternatives.
std::string ParseLine(std::string_view line, uint32_t& orig, uint32_t& hue,
                      std::vector<uint32_t>& alternatives) {
    if (!ReadId(line, orig)) return "no gump ID from 0 to " + std::to_string(kLastGumpSlot) + " at the start";
    SkipDefBlanks(line);
    const bool braced = !line.empty() && line.front() == '{';
    if (braced) line.remove_prefix(1);
    // In a list, commas and blanks alike part the IDs: the client splits it
    // on both, and passes over empty parts.
    const auto skipSeparators = [&] {
        // A comma counts as a separator only inside braces; after a bare replacement it ends up as
        // an error.
        while (!line.empty() && (IsDefBlank(line.front()) || (braced && line.front() == ',')))
            line.remove_prefix(1);
    };
    skipSeparators();
    uint32_t alternative = 0;
    // At least one replacement is required, so an empty "{}" is refused here.
    if (!ReadId(line, alternative))
        return "no replacement gump ID from 0 to " + std::to_string(kLastGumpSlot);
    alternatives.push_back(alternative);
    if (braced) {
        while (true) {
            // Each further ID needs a separator before it, so the length must have shrunk. "{5, 6}
            // 33" gives the replacements 5 and 6 and the hue 33, while "{5;6}" stops at the
            // semicolon.
            const size_t before = line.size();
            skipSeparators();
            if (!line.empty() && line.front() == '}') break;
            if (line.empty()) return "the replacement list has no closing \"}\"";
            if (line.size() == before || !ReadId(line, alternative))
                return "the replacement list holds something other than gump IDs";
            alternatives.push_back(alternative);
        }
        line.remove_prefix(1);
    }
    // The hue; a line without one has none.
    SkipDefBlanks(line);
    const DigitRun digits = ReadDigits(line, 10, UINT32_MAX);
    // Nine digits reach at most 999,999,999, which fits in 32 bits, so the cast below loses
    // nothing.
    if (digits.length > 9) return "the hue has more than nine digits";
    hue = static_cast<uint32_t>(digits.value);
    line.remove_prefix(digits.length);
    SkipDefBlanks(line);
    if (!line.empty()) return "something other than a hue after the replacement";
    return {};
}

}  // namespace

bool GumpDef::Names(uint32_t orig) const {
    // A scan of all lines, so its cost grows with the file.
    for (const GumpDefLine& line : m_lines) {
        if (line.orig == orig) return true;
    }
    return false;
}

GumpDef ReadGumpDef(ByteSource& source, const std::string& fileName) {
    GumpDef def;
    DefProblems problems(fileName, def.m_problems);
    def.m_whole =
        ReadDefinitions(source, problems, kSlashComments, [&](std::string_view text, uint64_t number) {
            uint32_t orig = 0, hue = 0;
            // Where this line's replacements will begin.
            const size_t first = def.m_alternatives.size();
            const std::string what = ParseLine(text, orig, hue, def.m_alternatives);
            if (!what.empty()) {
                // ParseLine may have appended some IDs before it met the error; left in place,
                // they would belong to no line.
                def.m_alternatives.resize(first);
                problems.Add(number, what);
                return;
            }
            // The stretch is kept as a start index and a count, which stay right when the vector
            // grows and moves its storage.
            def.m_lines.push_back({orig, hue, number, static_cast<uint32_t>(first),
                                   static_cast<uint32_t>(def.m_alternatives.size() - first)});
        });
    return def;
}

}  // namespace wendrak::uo
