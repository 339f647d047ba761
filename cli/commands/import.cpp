// import: images put into the client as gumps, or with --art as items' art,
// through the journal: one picture and its file, or every image of a folder
// named by its ID.
#include <algorithm>

#include "changes.h"
#include "runs.h"
#include "core/number_text.h"
#include "uo/pictures/image_in.h"
#include "uo/formats/gump_encode.h"
#include "uo/formats/item_art_encode.h"
#include "uo/writers/gump_writer.h"

namespace wendrak::cli {
namespace {

// No image a painting program writes for a gump comes near this.
constexpr uint64_t kMaxImageFile = uint64_t{256} << 20;

struct ImageFile {
    uint32_t id;
    std::string path;
};

// What the pictures are called in messages: gumps, or with --art items.
struct Kind {
    bool art;
    std::string picture;  // "gump", "item"
    std::string one;      // "a gump ID", "an item ID"
    std::string names;    // the names a folder's files may have
};
Kind KindOf(const Options& o) {
    if (o.art) return {true, "item", "an item ID", "0x1F03.png or 7939.png"};
    return {false, "gump", "a gump ID", "0xC5BA.png or 50618.png"};
}

// The picture a file of the folder is named by: 0xC5BA.png (as export names
// them) or 50618.png, in any case; nothing for another name.
std::optional<uint32_t> IdNamed(std::string_view lowerName) {
    const size_t dot = lowerName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view kind = lowerName.substr(dot + 1), stem = lowerName.substr(0, dot);
    if (kind != "png" && kind != "bmp" && kind != "tga") return std::nullopt;
    const bool hex = stem.starts_with("0x");
    const std::string_view digits = hex ? stem.substr(2) : stem;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    const DigitRun id = ReadDigits(digits, hex ? 16 : 10, UINT32_MAX);
    if (id.length != digits.size() || id.tooLarge) return std::nullopt;
    return static_cast<uint32_t>(id.value);
}

bool FilesOfFolder(Context& c, const Kind& kind, const std::string& dir, std::vector<ImageFile>& files) {
    Folder folder;
    std::string error;
    if (!folder.List(dir, error)) {
        c.diag.Error(dir + ": " + error + "; nothing is imported");
        return false;
    }
    // The paths come in the order the names are matched.
    size_t passed = 0;
    std::vector<uint32_t> ids;
    const std::vector<std::string> paths = folder.FindAll([&](std::string_view name) {
        const std::optional<uint32_t> id = IdNamed(name);
        if (id) ids.push_back(*id);
        passed += !id;
        return id.has_value();
    });
    for (size_t i = 0; i < paths.size(); ++i) files.push_back({ids[i], paths[i]});
    if (passed > 0) {
        c.diag.Report({dir,
                       Grouped(passed) + (passed == 1 ? " file is" : " files are") + " not named by " +
                           kind.one + " (" + kind.names + ") and passed over",
                       Level::Note});
    }
    if (files.empty()) c.diag.Error(dir + ": holds no image named by " + kind.one + "; nothing is imported");
    return !files.empty();
}

// The image of the file; false, with a message, when it cannot be a gump's.
// The file's bytes are let go once it is decoded.
bool ImageOf(Context& c, const ImageFile& f, RgbaImage& image) {
    std::string error;
    {
        std::string bytes;
        if (ReadWholeFile(f.path, kMaxImageFile, "is larger than 256 MiB, which no gump's image is", bytes,
                          error)) {
            error = DecodeImage({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, image);
        }
    }
    if (error.empty()) return true;
    c.diag.Error(std::string(FileNameOf(f.path)) + ": " + error + "; nothing is imported");
    return false;
}

// The image of the file as the gump's art, or the item's with its flag, its
// pixels let go once it is encoded; false, with a message, when it cannot
// be one.
bool ArtOf(Context& c, const Kind& kind, uint32_t flag, const ImageFile& f, StoredArt& art) {
    std::string error;
    {
        RgbaImage image;
        if (!ImageOf(c, f, image)) return false;
        error = kind.art ? EncodeItemArt(image, flag, art) : EncodeGumpArt(image, art);
    }
    if (error.empty()) return true;
    c.diag.Error(std::string(FileNameOf(f.path)) + ": " + error + "; nothing is imported");
    return false;
}

}  // namespace

void RunImport(Context& c) {
    const Options& o = c.options;
    if (o.anim) return RunImportFrames(c);
    const Kind kind = KindOf(o);
    std::vector<ImageFile> files;
    if (o.from) {
        if (!o.operands.empty()) {
            c.diag.Usage("import takes " + kind.one + " and a file, or --from DIR, not both");
            return;
        }
        if (!FilesOfFolder(c, kind, o.from->text, files)) return;
    } else {
        if (o.operands.size() != 2) {
            c.diag.Usage("import takes " + kind.one + " and an image file, or --from DIR");
            return;
        }
        const IdToken t = ReadIdToken(o.operands[0].text, o.notation);
        if (!t.ok || t.range.first != t.range.last) {
            c.diag.Usage("import takes one " + kind.picture + " ID, not " + Quoted(o.operands[0].text));
            return;
        }
        files.push_back({t.range.first, o.operands[1].text});
    }
    std::sort(files.begin(), files.end(), [](const ImageFile& a, const ImageFile& b) { return a.id < b.id; });
    for (size_t i = 1; i < files.size(); ++i) {
        if (files[i].id != files[i - 1].id) continue;
        c.diag.Error(std::string(FileNameOf(files[i - 1].path)) + " and " +
                     std::string(FileNameOf(files[i].path)) + " are both " + kind.picture + " " +
                     Hex(files[i].id) + "; nothing is imported");
        return;
    }
    // Every image is checked, and each that cannot be a picture named, before
    // anything is written; none is kept, but read again as it is added.
    bool good = true;
    std::vector<uint32_t> ids;
    for (const ImageFile& f : files) {
        RgbaImage image;
        good = ImageOf(c, f, image) && good;
        ids.push_back(f.id);
    }
    if (!good) return;
    // Each gump's bytes go into the file as it is encoded (counted only for
    // a dry run), and are given back where the change is not made.
    GumpPlan plan(*c.client, o.dryRun ? GumpPlan::Appends::Counted : GumpPlan::Appends::ToFile,
                  kind.art ? Pictures::Art : Pictures::Gumps);
    ProblemList problems;
    const auto tell = [&] {
        c.diag.Report(problems);
        problems.clear();
    };
    if (!plan.Start(ids, problems)) return tell();
    tell();
    const uint32_t flag = kind.art ? ItemArtFlagOf(*c.client) : 0;
    std::string size;  // of the one picture, for its note
    for (const ImageFile& f : files) {
        StoredArt art;
        if (!ArtOf(c, kind, flag, f, art)) {
            plan.GiveBack(problems);
            return tell();
        }
        // The lock still the one at its name right before each gump goes
        // in: else another writer may be appending to the same file.
        if (!LockStillHeld(c)) {
            plan.GiveBack(problems);
            return tell();
        }
        if (!plan.Add(f.id, art, problems)) return tell();
        size = std::to_string(art.width) + "x" + std::to_string(art.height);
    }
    std::string what = "import " + Hex(ids.front());
    if (ids.size() > 1) what += " and " + Grouped(ids.size() - 1) + " more";
    Change change{what, {}};
    if (!plan.Finish(change, problems)) return tell();
    c.client->CloseFiles();
    const std::string done =
        ids.size() == 1 ? kind.picture + " " + Hex(ids[0]) + (kind.art ? "'s art" : "") + " imported from " +
                              std::string(FileNameOf(files[0].path)) + " (" + size + ")"
                        : Grouped(ids.size()) + (kind.art ? " items' art" : " gumps") + " imported";
    const std::string& index = kind.art ? c.client->ArtIndexPath() : c.client->IndexPath();
    if (MakeChange(c, change, std::string(FileNameOf(index)), done) == ApplyResult::Unchanged)
        plan.GiveBack(problems);
    tell();
}

}  // namespace wendrak::cli
