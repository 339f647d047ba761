// import --anim ANIM --from FOLDER: an animation's frames, laid out as
// export --anim writes them (FOLDER/a00/d0/f00.png and frames.txt, which
// keeps each frame's centre and size), put into the anim file the
// animation's route names, a block a direction, through the journal; with
// --vd FILE, the blocks of a .vd file as they are. Actions and directions
// the folder or file has no frames for are left as the client has them.
#include <algorithm>
#include <array>
#include <map>

#include "changes.h"
#include "core/number_text.h"
#include "uo/formats/anim_frame_encode.h"
#include "uo/formats/anim_vd.h"
#include "uo/formats/def_text.h"
#include "uo/pictures/image_in.h"
#include "uo/writers/frames_writer.h"

namespace wendrak::cli {
namespace {

// No frames.txt comes near this, nor a frame's picture.
constexpr uint64_t kMaxList = uint64_t{16} << 20;
constexpr uint64_t kMaxFrameFile = uint64_t{64} << 20;

// A line of frames.txt: the frame's picture, relative to the folder, and its
// centre and size.
struct ListedFrame {
    std::string path;
    int32_t centerX = 0, centerY = 0;
    uint32_t width = 0, height = 0;
    uint64_t line = 0;
};
// An action's directions, each frame at its number.
using ListedAction = std::array<std::map<uint32_t, ListedFrame>, kAnimDirections>;

// "a12/d3/f04.png" (either slash, any case): action, direction, frame.
bool ReadFramePath(std::string_view path, uint32_t& action, uint32_t& direction, uint32_t& frame) {
    uint32_t* fields[] = {&action, &direction, &frame};
    const char letters[] = {'a', 'd', 'f'};
    size_t at = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (at >= path.size() || (path[at] | 0x20) != letters[i]) return false;
        const DigitRun n = ReadDigits(path.substr(at + 1), 10, 999);
        if (n.length == 0 || n.tooLarge) return false;
        *fields[i] = static_cast<uint32_t>(n.value);
        at += 1 + n.length;
        if (i < 2 && (at >= path.size() || (path[at] != '/' && path[at] != '\\'))) return false;
        at += i < 2;
    }
    std::string end(path.substr(at));
    for (char& ch : end) ch = static_cast<char>(ch | 0x20);
    return end == ".png" && direction < kAnimDirections;
}

// A signed decimal field; false for anything else.
bool ReadField(std::string_view text, int64_t least, int64_t most, int64_t& value) {
    const bool minus = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(minus);
    const DigitRun n = ReadDigits(digits, 10, static_cast<uint64_t>(most) + 1);
    if (digits.empty() || n.length != digits.size() || n.tooLarge) return false;
    value = minus ? -static_cast<int64_t>(n.value) : static_cast<int64_t>(n.value);
    return value >= least && value <= most;
}

// frames.txt's lines, by action: blank lines, "#" lines and a line's end in
// any form are taken; fields are split by tabs or spaces. False, with an
// error naming the line, for a line of another form or a frame listed twice.
bool ReadFramesList(Context& c, const std::string& dir, std::map<uint32_t, ListedAction>& actions) {
    const std::string path = PathIn(dir, "frames.txt");
    std::string text, error;
    if (!ReadWholeFile(path, kMaxList, "is larger than 16 MiB, which no frames.txt is", text, error)) {
        c.diag.Error(path + ": " + error + "; nothing is imported");
        return false;
    }
    // A byte order mark, as some editors save a text file with, is no part
    // of the first line; the lines end as the client's .def files may.
    MemorySource source(std::string_view(text).substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0));
    for (DefLines lines(source); lines.Next();) {
        const std::string_view row = lines.Text();
        const uint64_t line = lines.Number();
        std::vector<std::string_view> fields;
        for (size_t i = 0; i < row.size();) {
            i = row.find_first_not_of(" \t", i);
            if (i == std::string_view::npos) break;
            const size_t j = std::min(row.find_first_of(" \t", i), row.size());
            fields.push_back(row.substr(i, j - i));
            i = j;
        }
        if (fields.empty() || fields[0][0] == '#') continue;
        const std::string where = path + " line " + std::to_string(line) + ": ";
        uint32_t a = 0, d = 0, f = 0;
        int64_t v[4] = {};
        const bool numbers = fields.size() == 5 && ReadField(fields[1], INT16_MIN, INT16_MAX, v[0]) &&
                             ReadField(fields[2], INT16_MIN, INT16_MAX, v[1]) &&
                             ReadField(fields[3], 0, INT16_MAX, v[2]) &&
                             ReadField(fields[4], 0, INT16_MAX, v[3]);
        if (lines.TooLong() || !numbers || !ReadFramePath(fields[0], a, d, f)) {
            c.diag.Error(where +
                         "is no frame's line (a00/d0/f00.png, its centre's x and y, its width and height, "
                         "apart by tabs or spaces); nothing is imported");
            return false;
        }
        // Either slash may part the folders; the picture is opened with '/'.
        std::string path(fields[0]);
        std::replace(path.begin(), path.end(), '\\', '/');
        ListedFrame frame{std::move(path),
                          static_cast<int32_t>(v[0]),
                          static_cast<int32_t>(v[1]),
                          static_cast<uint32_t>(v[2]),
                          static_cast<uint32_t>(v[3]),
                          line};
        if (!actions[a][d].emplace(f, std::move(frame)).second) {
            c.diag.Error(where + "lists " + std::string(fields[0]) + " again; nothing is imported");
            return false;
        }
    }
    if (actions.empty()) c.diag.Error(path + ": lists no frame; nothing is imported");
    return !actions.empty();
}

// A direction's frames, their pictures read; false, with an error, where a
// frame is missing from the numbers or its picture is not its size.
bool ReadDirection(Context& c, const std::string& dir, uint32_t action, uint32_t direction,
                   const std::map<uint32_t, ListedFrame>& listed, std::vector<RgbaFrame>& frames) {
    frames.clear();
    for (const auto& [number, f] : listed) {
        if (number != frames.size()) {
            c.diag.Error(PathIn(dir, "frames.txt") + ": action " + std::to_string(action) + ", direction " +
                         std::to_string(direction) + " has no frame " + std::to_string(frames.size()) +
                         " before its frame " + std::to_string(number) + "; nothing is imported");
            return false;
        }
        RgbaFrame& frame = frames.emplace_back();
        frame.centerX = f.centerX;
        frame.centerY = f.centerY;
        if (f.width == 0 || f.height == 0) continue;
        const std::string path = PathIn(dir, f.path);
        std::string bytes, error;
        RgbaImage image;
        if (ReadWholeFile(path, kMaxFrameFile, "is larger than 64 MiB, which no frame's picture is", bytes,
                          error))
            error = DecodeImage({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, image);
        if (error.empty() && (image.width != f.width || image.height != f.height)) {
            error = "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    ", where frames.txt line " + std::to_string(f.line) + " gives " +
                    std::to_string(f.width) + " x " + std::to_string(f.height);
        }
        if (!error.empty()) {
            c.diag.Error(path + ": " + error + "; nothing is imported");
            return false;
        }
        frame.width = image.width;
        frame.height = image.height;
        frame.rgba = std::move(image.rgba);
    }
    return true;
}

// "the slot of anim.mul's body 0x26A, a monster's of 22 actions", for a
// refusal.
std::string SlotOf(const FramesPlan& plan) {
    const uint32_t n = plan.Actions();
    if (plan.Uop())
        return "the " + std::to_string(n) + " actions body " + Hex(plan.Body()) + " can have in " +
               plan.FileName();
    const std::string kind = n == 22   ? "a monster's"
                             : n == 13 ? "an animal's"
                                       : "a person's or their equipment's";
    return "the slot of " + plan.FileName() + "'s body " + Hex(plan.Body()) + ", " + kind + " of " +
           std::to_string(n) + " actions";
}

// What went in, for the closing note.
struct Added {
    uint64_t blocks = 0, frames = 0;
    std::vector<uint32_t> absent;  // actions without frames in the folder or file
};

bool GiveBack(FramesPlan& plan, ProblemList& problems) {
    plan.GiveBack(problems);
    return false;
}

// A block into the plan, the lock still the one at its name: else another
// writer may be appending to the same file.
bool Add(Context& c, FramesPlan& plan, uint32_t action, uint32_t direction,
         std::span<const unsigned char> block, ProblemList& problems) {
    if (!LockStillHeld(c)) return GiveBack(plan, problems);
    return plan.AddBlock(action, direction, block, problems);
}

// The note of frames quantized to a palette, where they were.
void NoteQuantized(const std::string& source, const std::string& which, const EncodedFrames& encoded,
                   ProblemList& problems) {
    if (encoded.exact) return;
    problems.push_back({source,
                        which + ": " + Grouped(encoded.distinctColours) +
                            " colours, quantized to a palette of 256 (mean error " +
                            std::to_string(static_cast<int>(encoded.meanError + 0.5)) + " of 255)",
                        Level::Note});
}

// An action's five directions as one UOP entry: a direction the folder or
// file has no frames for keeps the frames the client has for it, and each
// is padded with frames of nothing to as many as the others have where the
// client counts an entry's frames over five.
bool AddEntry(Context& c, const std::string& source, FramesPlan& plan, uint32_t anim, uint32_t action,
              RgbaDirections& directions, ProblemList& problems, Added& added) {
    const std::string which = "action " + std::to_string(action);
    if (std::any_of(directions.begin(), directions.end(), [](const auto& d) { return d.empty(); })) {
        const AnimationRoute route = c.client->AnimationOf(anim);
        if (route.uop && route.body == plan.Body()) {
            ActionFrames held;
            c.client->FramesOf(route, action, held);
            for (uint32_t d = 0; d < kAnimDirections; ++d) {
                if (!directions[d].empty()) continue;
                for (const AnimFrame& f : held.directions[d]) directions[d].push_back(RgbaOf(f));
            }
        }
    }
    if (plan.FramesPerDirection() == 0) PadDirections(directions);
    EncodedFrames entry;
    if (std::string why = EncodeUopAction(plan.Body(), action, directions, plan.FramesPerDirection(), entry);
        !why.empty()) {
        c.diag.Error(source + ": " + which + ": " + why + "; nothing is imported");
        return GiveBack(plan, problems);
    }
    NoteQuantized(source, which, entry, problems);
    if (!LockStillHeld(c)) return GiveBack(plan, problems);
    if (!plan.AddAction(action, entry.bytes, problems)) return false;
    ++added.blocks;
    for (const auto& d : directions) added.frames += d.size();
    return true;
}

// The frames of the folder, a block a direction (an entry an action in the
// UOP files); false where they cannot all go in (what was appended then
// given back).
bool AddFolder(Context& c, const std::string& dir, uint32_t anim, FramesPlan& plan, ProblemList& problems,
               Added& added) {
    std::map<uint32_t, ListedAction> listed;
    if (!ReadFramesList(c, dir, listed)) return false;
    if (listed.rbegin()->first >= plan.Actions()) {
        c.diag.Error(dir + ": action " + std::to_string(listed.rbegin()->first) + " cannot go into " +
                     SlotOf(plan) + "; nothing is imported");
        return false;
    }
    RgbaDirections directions;
    // The UOP files name up to 100 actions: those past the folder's last are
    // no action it lacks.
    const uint32_t actions = plan.Uop() ? listed.rbegin()->first + 1 : plan.Actions();
    for (uint32_t a = 0; a < actions; ++a) {
        const auto it = listed.find(a);
        if (it == listed.end()) {
            added.absent.push_back(a);
            continue;
        }
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            std::vector<RgbaFrame>& frames = directions[d];
            frames.clear();
            if (it->second[d].empty()) continue;
            if (!ReadDirection(c, dir, a, d, it->second[d], frames)) return GiveBack(plan, problems);
            if (plan.Uop()) continue;
            const std::string which = "action " + std::to_string(a) + ", direction " + std::to_string(d);
            EncodedFrames block;
            if (std::string why = EncodeMulBlock(frames, block); !why.empty()) {
                c.diag.Error(dir + ": " + which + ": " + why + "; nothing is imported");
                return GiveBack(plan, problems);
            }
            NoteQuantized(dir, which, block, problems);
            if (!Add(c, plan, a, d, block.bytes, problems)) return false;
            ++added.blocks;
            added.frames += frames.size();
        }
        if (plan.Uop() && !AddEntry(c, dir, plan, anim, a, directions, problems, added)) return false;
    }
    return true;
}

// The blocks of the .vd file, each checked to decode first: as they are
// into a MUL file, drawn and made an action's entry for the UOP files.
bool AddVd(Context& c, const std::string& path, uint32_t anim, FramesPlan& plan, ProblemList& problems,
           Added& added) {
    std::string error;
    const std::unique_ptr<File> file = File::Open(path, error);
    VdFile vd;
    if (file) error = ReadVd(*file, std::string(FileNameOf(path)), vd);
    if (!error.empty()) {
        c.diag.Error(path + ": " + error + "; nothing is imported");
        return false;
    }
    if (!vd.Problems().empty()) {
        for (const Problem& p : vd.Problems()) c.diag.Error(p.Text() + "; nothing is imported");
        return false;
    }
    if (!plan.Uop() && vd.Actions() != plan.Actions()) {
        c.diag.Error(path + ": is a body of " + std::to_string(vd.Actions()) +
                     " actions, which cannot go into " + SlotOf(plan) + "; nothing is imported");
        return false;
    }
    std::vector<unsigned char> block;
    std::vector<AnimFrame> frames;
    RgbaDirections directions;
    for (uint32_t a = 0; a < vd.Actions(); ++a) {
        bool any = false;
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            directions[d].clear();
            if (!vd.Block(a, d)) continue;
            any = true;
            const std::string which = "action " + std::to_string(a) + ", direction " + std::to_string(d);
            std::string why = vd.ReadBlock(*file, a, d, block);
            if (why.empty())
                why = DecodeMulBlock(block, frames, plan.Uop() ? FramePixels::Keep : FramePixels::CheckOnly);
            if (!why.empty()) {
                c.diag.Error(path + ": " + which + ": " + why + "; nothing is imported");
                return GiveBack(plan, problems);
            }
            if (plan.Uop()) {
                for (const AnimFrame& f : frames) directions[d].push_back(RgbaOf(f));
                continue;
            }
            if (!Add(c, plan, a, d, block, problems)) return false;
            ++added.blocks;
            added.frames += frames.size();
        }
        if (!any) {
            added.absent.push_back(a);
        } else if (plan.Uop() && !AddEntry(c, path, plan, anim, a, directions, problems, added)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RunImportFrames(Context& c) {
    const Options& o = c.options;
    const std::optional<uint32_t> id = AnimOption(c);
    if (!id) return;
    if (o.from.has_value() == o.vd.has_value() || o.art || !o.operands.empty()) {
        c.diag.Usage(
            "import --anim takes the frames of a folder as export --anim writes it (--from FOLDER) or "
            "of a .vd file (--vd FILE): one of them, no --art, no IDs");
        return;
    }
    const uint32_t anim = *id;
    const std::string source = o.from ? o.from->text : o.vd->text;
    FramesPlan plan(*c.client, o.dryRun ? FramesPlan::Appends::Counted : FramesPlan::Appends::ToFile);
    ProblemList problems;
    const auto tell = [&] {
        c.diag.Report(problems);
        problems.clear();
    };
    if (!plan.Start(anim, o.animFile ? o.animFile->text : std::string(), problems)) return tell();
    Added added;
    if (!(o.from ? AddFolder(c, source, anim, plan, problems, added)
                 : AddVd(c, source, anim, plan, problems, added)))
        return tell();
    if (!added.absent.empty()) {
        problems.push_back({source,
                            "has no frames of action" + std::string(added.absent.size() == 1 ? " " : "s ") +
                                RunsText(added.absent) + ": left as " + plan.FileName() + " has them",
                            Level::Note});
    }
    tell();
    Change change{"import --anim " + Hex(anim), {}};
    if (!plan.Finish(change, problems)) return tell();
    c.client->CloseFiles();
    // A definition file the client has none of is made empty first, which
    // the client reads as none; the change then adds its line.
    std::string error;
    if (!plan.NewDefinitionFile().empty() && !o.dryRun &&
        !WriteReplacing(plan.NewDefinitionFile(), "", error)) {
        c.diag.Error(plan.NewDefinitionFile() + ": " + error + "; nothing is changed");
        plan.GiveBack(problems);
        return tell();
    }
    const std::string unit =
        plan.Uop() ? (added.blocks == 1 ? " entry" : " entries") : (added.blocks == 1 ? " block" : " blocks");
    const std::string done = "animation " + Hex(anim) + ": " + Grouped(added.frames) +
                             (added.frames == 1 ? " frame" : " frames") + " in " + Grouped(added.blocks) +
                             unit + " imported into " + plan.FileName() + ", body " + Hex(plan.Body());
    const std::string& told = change.files.back().name;  // the definition file where a line goes in last
    if (MakeChange(c, change, told, done) == ApplyResult::Unchanged) plan.GiveBack(problems);
    tell();
}

}  // namespace wendrak::cli
