// export: every gump the client draws, or the gumps named, each as png
// draws it (RGBA, its own size, no hue) into a folder as FOLDER/0xC5BA.png.
// The gumps are read on this thread, as the index and the client keep
// state; the workers draw and deflate them side by side (most of the
// time) and write them one at a time.
#include <atomic>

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
    uint32_t id = 0;
    GumpArt art;
    std::string png;  // empty when it could not be made
};

// What the workers share: where they write, and how many they did.
struct Shared {
    std::string dir;
    std::atomic<uint64_t> written{0}, failed{0};
};

void Draw(void*, void* job) {
    Job& j = *static_cast<Job*>(job);
    const Picture picture{j.art.Width(), j.art.Height(), {{&j.art, 0, 0, nullptr}}};
    EncodePng(picture, j.png);
    j.art = {};
}

std::string Write(void* context, void* job) {
    Shared& shared = *static_cast<Shared*>(context);
    const std::unique_ptr<Job> j(static_cast<Job*>(job));
    const std::string path = PathIn(shared.dir, Hex(j->id) + ".png");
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

// "1 gump", "2 gumps".
std::string Counted(uint64_t n, std::string_view thing) {
    return Grouped(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

}  // namespace

void RunExport(Context& c) {
    const Options& o = c.options;
    if (!o.to || o.to->text.empty()) {
        c.diag.Usage(o.to ? "--to needs a folder name"
                          : "export writes into a folder: give it with --to FOLDER");
        return;
    }
    Shared shared;
    shared.dir = o.to->text;
    std::string error;
    if (!MakeFolder(shared.dir, error)) {
        c.diag.Error(shared.dir + ": " + error);
        return;
    }
    Client& client = *c.client;
    uint64_t total = 0;
    if (o.operands.empty()) {
        ForEachGump(client.Index(), [&](uint32_t) { ++total; });
    } else if (const NamedIds named = IdsNamed(o); named.known) {
        total = named.count;
    }

    Progress progress(c.terminal, "export", "gump");
    c.diag.ShowProgress(&progress);
    uint64_t done = 0, placeholders = 0, sizeless = 0, missing = 0, unreadable = 0;
    {
        Workers workers(std::min(Workers::Processors(), kMostThreads), kBudget, Draw, Write, &shared);
        const auto tell = [&] {
            for (const std::string& message : workers.TakeMessages()) c.diag.Error(message);
        };
        const auto each = [&](uint32_t id) {
            switch (client.Info(id).state) {
                case GumpState::Placeholder:
                    ++placeholders;
                    break;
                case GumpState::NoSize:
                    ++sizeless;
                    break;
                case GumpState::Missing:
                case GumpState::NoSlot:
                    ++missing;
                    break;
                case GumpState::Present:
                case GumpState::Unreadable: {
                    auto job = std::make_unique<Job>();
                    job->id = id;
                    if (const std::optional<Problem> problem = client.ArtOf(id, job->art)) {
                        ++unreadable;
                        if (client.FirstAskedAbout(id)) c.diag.Report(*problem);
                        break;
                    }
                    const uint64_t weight = uint64_t{job->art.Width()} * job->art.Height() * 4;
                    workers.Add(job.release(), weight);
                    break;
                }
            }
            progress.Update(++done, total);
            tell();
        };
        if (o.operands.empty()) {
            ForEachGump(client.Index(), each);
        } else {
            ForEachId(c, o.operands, each);
        }
        workers.Finish();
        tell();
    }
    // The pictures on the disk at once, rather than each flushed as it is written.
    // (Should that fail, the run does not say so.)
    std::string unsynced;
    SyncFolder(shared.dir, unsynced);
    progress.Clear();
    c.diag.ShowProgress(nullptr);

    const uint64_t passed = placeholders + sizeless + missing;
    std::string summary = Counted(shared.written, "gump") + " written, " + Grouped(passed) + " passed over";
    if (passed > 0) {
        std::string why;
        const auto add = [&](uint64_t n, const std::string& text) {
            if (n == 0) return;
            if (!why.empty()) why += ", ";
            why += text;
        };
        add(placeholders, Counted(placeholders, "placeholder"));
        add(sizeless, Counted(sizeless, "record") + " without a size");
        add(missing, Grouped(missing) + " missing");
        summary += " (" + why + ")";
    }
    summary += ", " + Grouped(unreadable) + " unreadable";
    if (shared.failed > 0) summary += ", " + Grouped(shared.failed) + " not written";
    c.diag.Report({shared.dir, summary, Level::Note});
}

}  // namespace wendrak::cli
