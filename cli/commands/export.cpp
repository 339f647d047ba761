// export: every gump the client draws, or the gumps named, each as png
// draws it (RGBA, its own size, no hue) into a folder as FOLDER/0xC5BA.png;
// with --art the items' art the same way, as FOLDER/0x1F03.png; with --anim
// every frame of an animation as FOLDER/a00/d0/f00.png (action, direction
// as the files hold it, frame), in a hue if asked for, and their centres
// in FOLDER/frames.txt; with --anim and --vd FILE, the animation as a .vd
// file of UOFiddler's. The pictures are read on this thread, as the
// indexes and the client keep state; the workers draw and deflate them
// side by side (most of the time) and write them one at a time.
#include <atomic>

#include "cli/workers.h"
#include "pictures.h"
#include "uo/formats/anim_frame_encode.h"
#include "uo/formats/anim_vd.h"

namespace wendrak::cli {
namespace {

// The pictures handed out and not yet written weigh at most this, each its
// RGBA size, which bounds both its art's data and its PNG; so the run's
// memory is bounded whatever the client's size.
constexpr uint64_t kBudget = uint64_t{32} << 20;
// The reading on one thread feeds no more.
constexpr unsigned kMostThreads = 16;

struct Job {
    std::string path;  // in the folder
    GumpArt art;       // a gump's,
    ItemArt item;      // with --art an item's,
    AnimFrame frame;   // or with --anim a frame's, in the hue
    const Hue* hue = nullptr;
    std::string png;  // empty when it could not be made
};

// What the workers share: where they write, and how many they did.
struct Shared {
    std::string dir;
    std::atomic<uint64_t> written{0}, failed{0};
};

void Draw(void*, void* job) {
    Job& j = *static_cast<Job*>(job);
    std::vector<uint8_t> pixels;
    Picture picture{j.art.Width(), j.art.Height(), {{&j.art, 0, 0, nullptr}}};
    if (j.item.Width() > 0) {
        picture = ArtPicture(j.item, nullptr, pixels);
    } else if (j.frame.width > 0) {
        pixels.assign(size_t{j.frame.width} * j.frame.height * 4, 0);
        DrawFrame(j.frame, j.hue, false, 0, 0, j.frame.width, j.frame.height, pixels.data());
        picture = {j.frame.width, j.frame.height, {}, pixels.data()};
    }
    EncodePng(picture, j.png);
    j.art = {};
    j.item = {};
    j.frame = {};
}

std::string Write(void* context, void* job) {
    Shared& shared = *static_cast<Shared*>(context);
    const std::unique_ptr<Job> j(static_cast<Job*>(job));
    const std::string path = PathIn(shared.dir, j->path);
    std::string error = "the picture could not be compressed";
    if (!j->png.empty() && WriteReplacing(path, j->png, error, Flush::Later, Specials::Refused)) {
        ++shared.written;
        return {};
    }
    ++shared.failed;
    return path + ": " + error;
}

// The IDs the client's index has: a MUL index's slots; a UOP file's gumps
// up to kLastWalkedUopGump, and past it those that verdata.mul patches.
template <typename Each>
void ForEachGump(GumpIndex& index, Each each) {
    const uint32_t last = index.IsUop() ? kLastWalkedUopGump : kLastGumpSlot;
    for (uint32_t id = 0; id <= last; ++id) {
        if (index.Occupied(id)) each(id);
    }
    for (uint32_t id : index.PatchesPast(last)) each(id);
}

// The items whose art slots are taken (verdata.mul's patches among them);
// none where the client has no art index.
template <typename Each>
void ForEachItem(Client& client, Each each) {
    GumpIndex* index = client.ArtIndex();
    if (!index) return;
    for (uint32_t item = 0; item <= kLastItem; ++item) {
        if (index->Occupied(ArtOfItem(item))) each(item);
    }
}

// "1 gump", "2 gumps".
std::string Counted(uint64_t n, std::string_view thing) {
    return Grouped(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

// What a run passed over and could not read, for its closing note.
struct Tally {
    uint64_t placeholders = 0, sizeless = 0, missing = 0, empty = 0, unreadable = 0;
};

// A run's workers, which draw and write the pictures handed to Add, and
// its progress line, which Step moves on; End waits for the pictures and
// flushes the folder.
class Run {
public:
    Run(Context& c, Shared& shared, std::string_view step, uint64_t total)
        : m_c(c),
          m_shared(shared),
          m_total(total),
          m_progress(c.terminal, "export", step),
          m_workers(std::min(Workers::Processors(), kMostThreads), kBudget, Draw, Write, &shared) {
        c.diag.ShowProgress(&m_progress);
    }
    void Add(Job* job, uint64_t weight) { m_workers.Add(job, weight); }
    void Step(uint64_t done) {
        m_progress.Update(done, m_total);
        Tell();
    }
    void End() {
        m_workers.Finish();
        Tell();
        // The pictures on the disk at once, rather than each flushed as it is written.
        // (Should that fail, the run does not say so.)
        std::string unsynced;
        SyncFolder(m_shared.dir, unsynced);
        m_progress.Clear();
        m_c.diag.ShowProgress(nullptr);
    }

private:
    void Tell() {
        for (const std::string& message : m_workers.TakeMessages()) m_c.diag.Error(message);
    }
    Context& m_c;
    Shared& m_shared;
    uint64_t m_total;
    Progress m_progress;
    Workers m_workers;
};

// The closing note: what was written, passed over and why, unreadable (the
// things, or `unreadable` where those are no pictures), and not written.
void Summarize(Context& c, const Shared& shared, std::string_view thing, const Tally& tally,
               std::string_view unreadable = {}) {
    const uint64_t passed = tally.placeholders + tally.sizeless + tally.missing + tally.empty;
    std::string summary = Counted(shared.written, thing) + " written, " + Grouped(passed) + " passed over";
    if (passed > 0) {
        std::string why;
        const auto add = [&](uint64_t n, const std::string& text) {
            if (n == 0) return;
            if (!why.empty()) why += ", ";
            why += text;
        };
        add(tally.placeholders, Counted(tally.placeholders, "placeholder"));
        add(tally.sizeless, Counted(tally.sizeless, "record") + " without a size");
        add(tally.missing, Grouped(tally.missing) + " missing");
        add(tally.empty, Grouped(tally.empty) + " of 0 x 0");
        summary += " (" + why + ")";
    }
    summary += ", " +
               (unreadable.empty() ? Grouped(tally.unreadable) : Counted(tally.unreadable, unreadable)) +
               " unreadable";
    if (shared.failed > 0) summary += ", " + Grouped(shared.failed) + " not written";
    c.diag.Report({shared.dir, summary, Level::Note});
}

// The gumps, or with --art the items' art: all of them, or those named.
void ExportPictures(Context& c, Shared& shared) {
    const Options& o = c.options;
    Client& client = *c.client;
    // What the run writes: gumps, or the items' art; the rest is the same.
    const bool items = o.art;
    const std::string_view thing = items ? "item" : "gump";
    const auto walk = [&](auto each) {
        if (items) {
            ForEachItem(client, each);
        } else {
            ForEachGump(client.Index(), each);
        }
    };
    const auto info = [&](uint32_t id) {
        if (!items) return client.Info(id);
        return id <= kLastItem ? client.ArtInfo(ArtOfItem(id)) : GumpInfo{};
    };
    uint64_t total = 0;
    if (o.operands.empty()) {
        walk([&](uint32_t) { ++total; });
    } else if (const NamedIds named = IdsNamed(o); named.known) {
        total = named.count;
    }
    Tally tally;
    Run run(c, shared, thing, total);
    uint64_t done = 0;
    const auto each = [&](uint32_t id) {
        switch (info(id).state) {
            case GumpState::Placeholder:
                ++tally.placeholders;
                break;
            case GumpState::NoSize:
                ++tally.sizeless;
                break;
            case GumpState::Missing:
            case GumpState::NoSlot:
                ++tally.missing;
                break;
            case GumpState::Present:
            case GumpState::Unreadable: {
                auto job = std::make_unique<Job>();
                job->path = Hex(id) + ".png";
                const std::optional<Problem> problem =
                    items ? client.ItemArtOf(ArtOfItem(id), job->item) : client.ArtOf(id, job->art);
                // (A run asks about gumps or items only, so their IDs
                // tell them apart.)
                if (problem) {
                    ++tally.unreadable;
                    if (client.FirstAskedAbout(id)) c.diag.Report(*problem);
                    break;
                }
                const uint64_t weight = (uint64_t{job->art.Width()} * job->art.Height() +
                                         uint64_t{job->item.Width()} * job->item.Height()) *
                                        4;
                run.Add(job.release(), weight);
                break;
            }
        }
        run.Step(++done);
    };
    if (o.operands.empty()) {
        walk(each);
    } else {
        ForEachId(c, o.operands, each);
    }
    run.End();
    Summarize(c, shared, thing, tally);
}

// The folder made, if there is none; false, with the error told, when it
// cannot be.
bool Made(Context& c, const std::string& dir) {
    std::string error;
    if (MakeFolder(dir, error)) return true;
    c.diag.Error(dir + ": " + error);
    return false;
}

// Appends a letter and n with at least two digits: "a00", "f12".
void Numbered(std::string& out, char letter, uint32_t n) {
    out += letter;
    if (n < 10) out += '0';
    AppendDec(out, n);
}

// With --anim: every frame of every action and direction of the
// animation's route as FOLDER/a00/d0/f00.png, and frames.txt, which keeps
// each frame's centre and size, a line each in that order.
// The route of --anim's animation; none, with a message, where the option
// is no animation ID, goes with IDs or --art, or nothing has frames for it.
std::optional<AnimationRoute> RouteToExport(Context& c, std::string& anim) {
    const Options& o = c.options;
    const std::optional<uint32_t> id = AnimOption(c);
    if (!id) return std::nullopt;
    if (o.art || !o.operands.empty()) {
        c.diag.Usage("export --anim writes the animation's frames alone: no --art, no IDs");
        return std::nullopt;
    }
    AnimationRoute route = c.client->AnimationOf(*id);
    anim = "animation " + Hex(*id) + ": ";
    if (route.file.empty()) {
        std::string why = "no anim file has frames for it";
        for (const std::string& note : route.notes) why += "; " + note;
        c.diag.Error(anim + why);
        return std::nullopt;
    }
    return route;
}

void ExportFrames(Context& c, Shared& shared) {
    std::string anim;
    const std::optional<AnimationRoute> found = RouteToExport(c, anim);
    if (!found) return;
    const AnimationRoute& route = *found;
    Client& client = *c.client;
    Paint paint;
    if (!ChosenPaint(c, false, paint) || !Made(c, shared.dir)) return;
    std::string list = "# The frames of " + anim;
    list += route.file;
    list += ", body " + Hex(route.body) + "\n";
    for (const std::string& note : route.notes) list += "# " + note + "\n";
    list +=
        "# A line a frame: its picture, its centre's x and y, its width and height. A frame of 0 x 0\n"
        "# has no picture. Directions 5 to 7 are those of 3 to 1, drawn mirrored.\n";
    Tally tally;
    uint64_t listed = 0;
    const uint32_t actions = client.ActionsOf(route);
    Run run(c, shared, "action", actions);
    ActionFrames action;
    for (uint32_t a = 0; a < actions; ++a) {
        client.FramesOf(route, a, action);
        for (const Problem& problem : action.problems) {
            c.diag.Report(problem);
            list += "# unreadable: " + problem.Text() + "\n";
        }
        tally.unreadable += action.problems.size();
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            // "a00/d0/": the direction's folder, made for its first picture.
            std::string folder;
            Numbered(folder, 'a', a);
            const size_t up = folder.size();
            folder += "/d";
            AppendDec(folder, d);
            folder += '/';
            int made = 0;  // 1 once it is there, -1 when it cannot be
            for (uint32_t n = 0; n < action.directions[d].size(); ++n) {
                AnimFrame& frame = action.directions[d][n];
                const size_t at = list.size();
                list += folder;
                Numbered(list, 'f', n);
                list += ".png";
                const std::string name = list.substr(at);
                for (int64_t v : {int64_t{frame.centerX}, int64_t{frame.centerY}, int64_t{frame.width},
                                  int64_t{frame.height}}) {
                    list += v < 0 ? "\t-" : "\t";
                    AppendDec(list, static_cast<uint64_t>(v < 0 ? -v : v));
                }
                list += '\n';
                ++listed;
                if (frame.width == 0) {
                    ++tally.empty;
                    continue;
                }
                if (made == 0) {
                    made = Made(c, PathIn(shared.dir, folder.substr(0, up))) &&
                                   Made(c, PathIn(shared.dir, folder.substr(0, folder.size() - 1)))
                               ? 1
                               : -1;
                }
                if (made < 0) {
                    ++shared.failed;
                    continue;
                }
                auto job = std::make_unique<Job>();
                job->path = name;
                job->hue = paint.hue ? &*paint.hue : nullptr;
                const uint64_t weight = uint64_t{frame.width} * frame.height * 4;
                job->frame = std::move(frame);
                run.Add(job.release(), weight);
            }
        }
        run.Step(a + 1);
    }
    run.End();
    if (listed == 0 && tally.unreadable == 0) {
        c.diag.Error(anim + std::string(route.file) + " has no frames for body " + Hex(route.body));
        return;
    }
    const std::string path = PathIn(shared.dir, "frames.txt");
    if (std::string error; !WriteReplacing(path, list, error)) c.diag.Error(path + ": " + error);
    Summarize(c, shared, "frame", tally, "block");
}

// The type of .vd file a route's body is: by its actions in a MUL file, by
// mobtypes.txt's type in the UOP files.
VdType VdTypeOf(const Client& client, const AnimationRoute& route) {
    uint32_t actions = client.ActionsOf(route);
    if (route.uop) {
        const MobTypeLine* line = client.Types().Lookup(route.body);
        const MobType type = line ? line->type : MobType::Human;
        actions = type == MobType::Animal                                ? 13
                  : type == MobType::Human || type == MobType::Equipment ? 35
                                                                         : 22;
    }
    return actions == 22 ? VdType::HighDetail : actions == 13 ? VdType::LowDetail : VdType::People;
}

// With --vd: every direction's frames as a block of anim.mul's form, one
// palette a block (quantized, with a note, where a UOP direction's frames
// have more colours than it holds), the record's extra 0 as UOFiddler gives
// a block it made; written beside the file and renamed over it.
void ExportVd(Context& c) {
    std::string anim;
    const std::optional<AnimationRoute> found = RouteToExport(c, anim);
    if (!found) return;
    const AnimationRoute& route = *found;
    Client& client = *c.client;
    const VdType type = VdTypeOf(client, route);
    const uint32_t actions = VdActions(type);
    std::vector<std::vector<unsigned char>> blocks(size_t{actions} * kAnimDirections);
    ActionFrames action;
    std::vector<RgbaFrame> frames;
    uint64_t written = 0, unreadable = 0;
    for (uint32_t a = 0; a < actions && a < client.ActionsOf(route); ++a) {
        client.FramesOf(route, a, action);
        for (const Problem& problem : action.problems) c.diag.Report(problem);
        unreadable += action.problems.size();
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            if (!(action.blocks >> d & 1) || action.directions[d].empty()) continue;
            frames.clear();
            for (const AnimFrame& f : action.directions[d]) frames.push_back(RgbaOf(f));
            EncodedFrames block;
            const std::string which = "action " + std::to_string(a) + ", direction " + std::to_string(d);
            if (std::string why = EncodeMulBlock(frames, block); !why.empty()) {
                c.diag.Error(anim + which + ": " + why + "; nothing is written");
                return;
            }
            if (!block.exact) {
                c.diag.Report({c.options.vd->text,
                               anim + which + ": " + Grouped(block.distinctColours) +
                                   " colours, quantized to a palette of 256 (mean error " +
                                   std::to_string(static_cast<int>(block.meanError + 0.5)) + " of 255)",
                               Level::Note});
            }
            blocks[size_t{a} * kAnimDirections + d] = std::move(block.bytes);
            written += frames.size();
        }
    }
    std::vector<VdBlockToWrite> toWrite;
    for (const auto& b : blocks) toWrite.push_back({b, 0});
    std::vector<unsigned char> file;
    const std::string& path = c.options.vd->text;
    std::string error = WriteVd(type, toWrite, file);
    if (error.empty()) WriteReplacing(path, {reinterpret_cast<const char*>(file.data()), file.size()}, error);
    if (!error.empty()) {
        c.diag.Error(path + ": " + error);
        return;
    }
    c.diag.Report({path,
                   anim + Grouped(written) + (written == 1 ? " frame" : " frames") + " of " +
                       std::to_string(actions) + " actions written" +
                       (unreadable > 0 ? ", " + Grouped(unreadable) + " blocks unreadable" : ""),
                   Level::Note});
}

}  // namespace

void RunExport(Context& c) {
    const Options& o = c.options;
    if (o.anim && o.vd) {
        if (o.to) return c.diag.Usage("export --anim writes a folder (--to) or a .vd file (--vd), not both");
        return ExportVd(c);
    }
    if (!o.to || o.to->text.empty()) {
        c.diag.Usage(o.to ? "--to needs a folder name"
                          : "export writes into a folder: give it with --to FOLDER");
        return;
    }
    Shared shared;
    shared.dir = o.to->text;
    if (o.anim) {
        ExportFrames(c, shared);
    } else if (o.hue != 0 || o.partial) {
        c.diag.Usage(std::string(o.hue != 0 ? "--hue" : "--partial") +
                     " goes with --anim: export paints an animation's frames, not gumps or art");
    } else if (Made(c, shared.dir)) {
        ExportPictures(c, shared);
    }
}

}  // namespace wendrak::cli
