// export: every gump the client draws, or the gumps named, each as png
// draws it (RGBA, its own size, no hue) into a folder as FOLDER/0xC5BA.png;
// with --art the items' art the same way, as FOLDER/0x1F03.png. The
// pictures are read on this thread, as the indexes and the client keep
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
    GumpArt art;      // a gump's,
    ItemArt item;     // or with --art an item's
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
    const Picture picture = j.item.Width() > 0
                                ? ArtPicture(j.item, nullptr, pixels)
                                : Picture{j.art.Width(), j.art.Height(), {{&j.art, 0, 0, nullptr}}};
    EncodePng(picture, j.png);
    j.art = {};
    j.item = {};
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

    Progress progress(c.terminal, "export", thing);
    c.diag.ShowProgress(&progress);
    uint64_t done = 0, placeholders = 0, sizeless = 0, missing = 0, unreadable = 0;
    {
        Workers workers(std::min(Workers::Processors(), kMostThreads), kBudget, Draw, Write, &shared);
        const auto tell = [&] {
            for (const std::string& message : workers.TakeMessages()) c.diag.Error(message);
        };
        const auto each = [&](uint32_t id) {
            switch (info(id).state) {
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
                    const std::optional<Problem> problem =
                        items ? client.ItemArtOf(ArtOfItem(id), job->item) : client.ArtOf(id, job->art);
                    // (A run asks about gumps or items only, so their IDs
                    // tell them apart.)
                    if (problem) {
                        ++unreadable;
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
            progress.Update(++done, total);
            tell();
        };
        if (o.operands.empty()) {
            walk(each);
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
    std::string summary = Counted(shared.written, thing) + " written, " + Grouped(passed) + " passed over";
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
