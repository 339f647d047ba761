#include "gump_def_writer.h"

#include "uo/base/text.h"
#include "uo/system/files.h"

namespace wendrak::uo {
namespace {

// No real gump.def, bodyconv.def or mobtypes.txt comes near this; a larger
// one is not rewritten.
constexpr uint64_t kMaxGumpDef = uint64_t{16} << 20;

// The line end the file uses already: CRLF, LF or a CR alone; a new file
// gets the client's own, CRLF.
std::string_view LineEndOf(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

std::string GumpDefFile(const Client& client) {
    return client.GumpDefPath().empty() ? PathIn(client.Dir(), "gump.def") : client.GumpDefPath();
}

std::string GumpDefText(const NewGumpDefLine& line) {
    std::string text;
    AppendDec(text, line.gump);
    text += " {";
    AppendDec(text, line.fill);
    text += "} 0";
    return text;
}

bool PlanGumpDef(Client& client, std::span<const NewGumpDefLine> lines, Change& change,
                 ProblemList& problems) {
    const bool there = !client.GumpDefPath().empty();
    const std::string path = GumpDefFile(client);
    // Lines worked out without all of it might be there already.
    if (there && !lines.empty() && !client.GumpDefWhole()) {
        problems.push_back({std::string(FileNameOf(path)), "could not be read whole, so nothing is added"});
        return false;
    }
    std::vector<std::string> texts;
    for (const NewGumpDefLine& line : lines) texts.push_back(GumpDefText(line));
    return PlanDefLines(path, there, texts, change, problems);
}

bool PlanDefLines(const std::string& path, bool there, std::span<const std::string> texts, Change& change,
                  ProblemList& problems) {
    const std::string name(FileNameOf(path));
    if (texts.empty()) {
        problems.push_back({name, "nothing to add", Level::Note});
        return false;
    }
    std::string old;
    if (there) {
        if (IsReadOnly(path)) {
            problems.push_back({name, "is read-only, so nothing is added"});
            return false;
        }
        std::string error;
        if (!ReadWholeFile(path, kMaxGumpDef, "is larger than 16 MiB, which no definition file is", old,
                           error)) {
            problems.push_back({name, error + ", so nothing is added"});
            return false;
        }
    }
    std::string error;
    if (!Replaceable(path, error)) {
        problems.push_back({name, error + ", so nothing is added"});
        return false;
    }
    // Each line its own region past the old end, which a rewritten file
    // holds as zeros until the change.
    const std::string_view end = LineEndOf(old);
    FileChange fc{name, FileChange::How::Rewritten, old.size(), old.size(), {}, {}};
    bool ended = old.empty() || old.back() == '\n' || old.back() == '\r';
    for (const std::string& text : texts) {
        std::string bytes = ended ? "" : std::string(end);
        bytes += text;
        bytes += end;
        ended = true;
        fc.regions.push_back({fc.sizeAfter, std::string(bytes.size(), '\0'), bytes, "the line " + text});
        fc.sizeAfter += bytes.size();
    }
    change.files.push_back(std::move(fc));
    return true;
}

}  // namespace wendrak::uo
