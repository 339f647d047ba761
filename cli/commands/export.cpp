// export: every gump the client draws, or the gumps named, each as png
// draws it (RGBA, its own size, no hue) into a folder as FOLDER/0xC5BA.png;
// with --art the items' art the same way, as FOLDER/0x1F03.png; with --anim
// every frame of an animation as FOLDER/a00/d0/f00.png (action, direction
// as the files hold it, frame), in a hue if asked for, and their centres
// in FOLDER/frames.txt. The pictures are read on this thread, as the
// indexes and the client keep state; the workers draw and deflate them
// side by side (most of the time) and write them one at a time.
#include <atomic>
#include <cstdio>

#include "cli/workers.h"
#include "pictures.h"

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

// The workers that draw and write the pictures that feed(workers, step)
// hands them on this thread, calling step(done) after each of `total`
// steps of the progress line; then the folder flushed.
template <typename Feed>
void Exporting(Context& c, Shared& shared, std::string_view step, uint64_t total, Feed feed) {
    Progress progress(c.terminal, "export", step);
    c.diag.ShowProgress(&progress);
    {
        Workers workers(std::min(Workers::Processors(), kMostThreads), kBudget, Draw, Write, &shared);
        const auto tell = [&] {
            for (const std::string& message : workers.TakeMessages()) c.diag.Error(message);
        };
        feed(workers, [&](uint64_t done) {
            progress.Update(done, total);
            tell();
        });
        workers.Finish();
        tell();
    }
    // The pictures on the disk at once, rather than each flushed as it is written.
    // (Should that fail, the run does not say so.)
    std::string unsynced;
    SyncFolder(shared.dir, unsynced);
    progress.Clear();
    c.diag.ShowProgress(nullptr);
}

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
    Exporting(c, shared, thing, total, [&](Workers& workers, auto step) {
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
                    workers.Add(job.release(), weight);
                    break;
                }
            }
            step(++done);
        };
        if (o.operands.empty()) {
            walk(each);
        } else {
            ForEachId(c, o.operands, each);
        }
    });
    Summarize(c, shared, thing, tally);
}

// "a00", "d0", "f00": a number of at least `digits` digits after its letter.
std::string Numbered(char letter, uint32_t n, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%0*u", letter, digits, n);
    return text;
}

// With --anim: every frame of every action and direction of the route's
// body as FOLDER/a00/d0/f00.png, and frames.txt, which keeps each frame's
// centre and size in that order, a line each.
void ExportFrames(Context& c, Shared& shared, uint32_t anim, const AnimationRoute& route, const Hue* hue) {
    Client& client = *c.client;
    const uint32_t actions = client.ActionsOf(route);
    std::string list = "# The frames of animation " + Hex(anim) + ": " + std::string(route.file) + ", body " +
                       Hex(route.body) + "\n";
    for (const std::string& note : route.notes) list += "# " + note + "\n";
    list +=
        "# A line a frame: its picture, its centre's x and y, its width and height. A frame of 0 x 0\n"
        "# has no picture. Directions 5 to 7 are those of 3 to 1, drawn mirrored.\n";
    Tally tally;
    uint64_t frames = 0;
    Exporting(c, shared, "action", actions, [&](Workers& workers, auto step) {
        ActionFrames action;
        for (uint32_t a = 0; a < actions; ++a) {
            client.FramesOf(route, a, action);
            for (const Problem& problem : action.problems) {
                c.diag.Report(problem);
                list += "# unreadable: " + problem.Text() + "\n";
            }
            tally.unreadable += action.problems.size();
            for (uint32_t d = 0; d < kAnimDirections; ++d) {
                const std::string folder = Numbered('a', a, 2) + "/" + Numbered('d', d, 1);
                // The direction's folder, made for its first picture.
                std::string made;
                bool unmade = false;
                for (uint32_t n = 0; n < action.directions[d].size(); ++n) {
                    AnimFrame& frame = action.directions[d][n];
                    const std::string name = Numbered('f', n, 2) + ".png";
                    list += folder + "/" + name + "\t" + std::to_string(frame.centerX) + "\t" +
                            std::to_string(frame.centerY) + "\t" + std::to_string(frame.width) + "\t" +
                            std::to_string(frame.height) + "\n";
                    ++frames;
                    if (frame.width == 0) {
                        ++tally.empty;
                        continue;
                    }
                    if (made.empty() && !unmade) {
                        const std::string up = PathIn(shared.dir, Numbered('a', a, 2));
                        const std::string dir = PathIn(up, Numbered('d', d, 1));
                        std::string error;
                        unmade = !MakeFolder(up, error) || !MakeFolder(dir, error);
                        if (unmade) c.diag.Error(dir + ": " + error);
                        made = PathIn(Numbered('a', a, 2), Numbered('d', d, 1));
                    }
                    if (unmade) {
                        ++shared.failed;
                        continue;
                    }
                    auto job = std::make_unique<Job>();
                    job->path = PathIn(made, name);
                    job->hue = hue;
                    const uint64_t weight = uint64_t{frame.width} * frame.height * 4;
                    job->frame = std::move(frame);
                    workers.Add(job.release(), weight);
                }
            }
            step(a + 1);
        }
    });
    if (frames == 0 && tally.unreadable == 0) {
        c.diag.Error("animation " + Hex(anim) + ": " + std::string(route.file) + " has no frames for body " +
                     Hex(route.body));
        return;
    }
    const std::string path = PathIn(shared.dir, "frames.txt");
    if (std::string error; !WriteReplacing(path, list, error)) c.diag.Error(path + ": " + error);
    Summarize(c, shared, "frame", tally, "block");
}

}  // namespace

void RunExport(Context& c) {
    const Options& o = c.options;
    if (!o.to || o.to->text.empty()) {
        c.diag.Usage(o.to ? "--to needs a folder name"
                          : "export writes into a folder: give it with --to FOLDER");
        return;
    }
    // With --anim, its route and the hue are known before the folder is made.
    std::optional<uint32_t> anim;
    AnimationRoute route;
    Paint paint;
    if (o.anim) {
        const IdToken t = ReadIdToken(o.anim->text, o.notation);
        if (!t.ok || t.range.first != t.range.last || t.range.first > 0xFFFF) {
            c.diag.Usage("--anim is a body or animation ID from 0 to 0xFFFF, not " + Quoted(o.anim->text));
            return;
        }
        if (o.art || !o.operands.empty()) {
            c.diag.Usage("export --anim writes the animation's frames alone: no --art, no IDs");
            return;
        }
        anim = t.range.first;
        route = c.client->AnimationOf(*anim);
        if (route.file.empty()) {
            std::string why = "no anim file has frames for it";
            for (const std::string& note : route.notes) why += "; " + note;
            c.diag.Error("animation " + Hex(*anim) + ": " + why);
            return;
        }
        if (!ChosenPaint(c, false, paint)) return;
    } else if (o.hue != 0 || o.partial) {
        c.diag.Usage(std::string(o.hue != 0 ? "--hue" : "--partial") +
                     " goes with --anim: export paints an animation's frames, not gumps or art");
        return;
    }
    Shared shared;
    shared.dir = o.to->text;
    std::string error;
    if (!MakeFolder(shared.dir, error)) {
        c.diag.Error(shared.dir + ": " + error);
        return;
    }
    if (anim) {
        ExportFrames(c, shared, *anim, route, paint.hue ? &*paint.hue : nullptr);
    } else {
        ExportPictures(c, shared);
    }
}

}  // namespace wendrak::cli
