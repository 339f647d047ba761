/*
 * Parses definition lines into a body and its numbers in the later animation files, and picks the
 * file to use for one line. ReadDefinitions hands each definition to the lambda in ReadBodyConv,
 * where ParseLine fills a BodyConvLine or says what is wrong; only lines without an error reach
 * m_lines. RouteOf then needs just such a line and the set of files present.
 */
#include "body_conv.h"

#include <string_view>

#include "def_text.h"
#include "uo/base/text.h"

namespace wendrak::uo {
namespace {

constexpr int64_t kLastBody = 0xFFFF;

// Empty when the line holds a definition; else what is wrong.
std::string ParseLine(std::string_view text, BodyConvLine& line) {
    int64_t value = 0;
    if (!ReadDefNumber(text, value) || value < 0 || value > kLastBody) {
        return "no body number from 0 to 65535 at the start";
    }
    line.body = static_cast<uint32_t>(value);
    // Columns the line leaves out keep this -1.
    line.anims.fill(-1);
    line.columns = 0;
    while (true) {
        SkipDefBlanks(text);
        if (text.empty()) break;
        if (line.columns == line.anims.size()) return "more than the six columns BODY ANIM2 .. ANIM6";
        const std::string column = "ANIM" + std::to_string(kFirstConvAnimFile + line.columns);
        // Reading stops at the first character that is no digit, so "12x" leaves "x" behind and is
        // refused here.
        if (!ReadDefNumber(text, value) || (!text.empty() && !IsDefBlank(text.front()))) {
            return column + " is no number";
        }
        if (value != -1 && (value < 0 || value > kLastBody)) {
            return column + " is neither -1 nor a body number from 0 to 65535";
        }
        line.anims[line.columns++] = static_cast<int32_t>(value);
    }
    if (line.columns == 0) return "no ANIM2 column after the body";
    return {};
}

}  // namespace

BodyConv ReadBodyConv(ByteSource& source, const std::string& fileName) {
    BodyConv conv;
    DefProblems problems(fileName, conv.m_problems);
    ReadDefinitions(source, problems, kQuotedProse, [&](std::string_view text, uint64_t number) {
        BodyConvLine line{};
        line.line = number;
        const std::string what = ParseLine(text, line);
        if (!what.empty()) {
            problems.Add(number, what);
            return;
        }
        // "400 -1 200" gives two columns: it is noted, yet still added below.
        if (line.columns < 4)
            problems.Note(number, "fewer than the columns ANIM2 .. ANIM5: the rest read as -1");
        conv.m_lines.Add(line.body, line, problems, "a body given again: the later line counts");
    });
    return conv;
}

std::optional<BodyRoute> RouteOf(const BodyConvLine& line, AnimFiles present) {
    for (int file = kFirstConvAnimFile; file <= kLastConvAnimFile; ++file) {
        const int32_t body = line.In(file);
        // Body 0 is a valid number, hence >= 0. With ANIM2 at -1, ANIM3 at 200 and ANIM4 at 90,
        // and files 3 and 4 present, the route is file 3, body 200.
        if (body >= 0 && present.Has(file)) return BodyRoute{file, static_cast<uint32_t>(body)};
    }
    return std::nullopt;
}

}  // namespace wendrak::uo
