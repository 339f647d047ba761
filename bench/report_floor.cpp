// The floor of `wendrak-cli audit --html` for the benchmark: the same
// pictures, drawn and written as the report draws and writes them (the
// library's paperdolls on the human body, items' art, and each wearable on
// the walking male body; its PNGs and animated PNGs, each written beside
// its file and renamed over it, the folder put on the disk at the end),
// from the list of their names that the report left, and nothing else: no
// chains, no page. tiledata is read for the walks' items.
//
//   wendrak_report_floor CLIENT NAMES OUT_DIR
//
// NAMES holds a picture's name a line, as the report names them:
// paperdoll-GENDER[-GUMP[-hue-N|-partial-N]].png, art-0xITEM.png and
// walk-0xITEM.png, the last two of a report made without a hue.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "uo/pictures/paperdoll.h"
#include "uo/pictures/preview.h"
#include "uo/system/files.h"

using namespace wendrak;
using namespace wendrak::uo;

namespace {

// What a picture's name says it shows; false for a name of another form.
bool ReadName(const std::string& name, Gender& gender, Shown& shown, uint32_t& hue, bool& partial) {
    std::string rest = name;
    const std::string prefix = "paperdoll-", suffix = ".png";
    if (!rest.starts_with(prefix) || !rest.ends_with(suffix)) return false;
    rest = rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size());
    const std::string genderText = rest.substr(0, rest.find('-'));
    if (genderText != "male" && genderText != "female") return false;
    gender = genderText == "male" ? Gender::Male : Gender::Female;
    rest.erase(0, genderText.size());
    shown = {};
    hue = 0;
    partial = false;
    if (rest.empty()) return true;
    char* end = nullptr;
    shown = {Shown::Own, std::strtoull(rest.c_str() + 1, &end, 10), false, 0};
    rest = end;
    if (rest.starts_with("-hue-") || rest.starts_with("-partial-")) {
        partial = rest.starts_with("-partial-");
        hue = static_cast<uint32_t>(std::strtoul(rest.c_str() + rest.find('-', 1) + 1, &end, 10));
        rest = end;
    }
    return rest.empty();
}

// The item of a name "PREFIX0xITEM.png"; false for a name of another form.
bool ReadItemName(const std::string& name, const std::string& prefix, uint32_t& item) {
    if (!name.starts_with(prefix + "0x") || !name.ends_with(".png")) return false;
    char* end = nullptr;
    item = static_cast<uint32_t>(std::strtoul(name.c_str() + prefix.size() + 2, &end, 16));
    return std::string(end) == ".png";
}

bool Write(const char* dir, const std::string& name, const std::string& png, std::string& error) {
    return WriteReplacing(PathIn(dir, name), png, error, Flush::Later);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_report_floor CLIENT NAMES OUT_DIR\n");
        return 2;
    }
    Client client;
    ProblemList problems;
    BodyArt body;
    Figure walker;
    std::string error;
    if (!client.Open(argv[1], kReadAnimations | kReadEquipConv | kKeepWearables | kReadItemArt, problems) ||
        !client.Tiles() || !ReadBodyArt(client, Body::Human, body, problems) ||
        !BodyFigure(client, IdsOf(Body::Human).male, 0, walker, problems) || !MakeFolder(argv[3], error)) {
        std::fprintf(stderr, "%s: cannot draw from it or write to %s %s\n", argv[1], argv[3], error.c_str());
        return 1;
    }
    const TileData& tiles = *client.Tiles();
    std::ifstream names(argv[2]);
    std::string name, png;
    std::vector<uint8_t> pixels;
    size_t written = 0;
    while (std::getline(names, name)) {
        Gender gender;
        Shown shown;
        Paint paint;
        bool partial;
        uint32_t id = 0;
        bool encoded = false;
        if (ReadName(name, gender, shown, paint.number, partial)) {
            if (HueFor(client, paint.number, partial, paint.hue)) {
                std::fprintf(stderr, "%s: no hue of this client\n", name.c_str());
                return 1;
            }
            PaperdollArt doll;
            NoteList notes;
            doll.Make(client, body, shown, gender, paint, notes);
            doll.Load(client, problems);
            Picture picture{doll.Width(), doll.Height(), {}};
            doll.AddTo(picture, 0);
            encoded = EncodePng(picture, png, Effort::Fast);
        } else if (ReadItemName(name, "art-", id)) {
            ItemArt art;
            if (client.ItemArtOf(ArtOfItem(id), art)) {
                std::fprintf(stderr, "%s: no art of this client\n", name.c_str());
                return 1;
            }
            pixels.assign(size_t{art.Width()} * art.Height() * 4, 0);
            art.Draw(nullptr, pixels.data());
            encoded = EncodePng({art.Width(), art.Height(), {}, pixels.data()}, png, Effort::Fast);
        } else if (ReadItemName(name, "walk-", id)) {
            const auto at = std::lower_bound(tiles.wearableIds.begin(), tiles.wearableIds.end(), id);
            if (at == tiles.wearableIds.end() || *at != id) {
                std::fprintf(stderr, "%s: no wearable of this client\n", name.c_str());
                return 1;
            }
            const ItemToWear item[] = {
                {id, &tiles.wearables[static_cast<size_t>(at - tiles.wearableIds.begin())]}};
            NoteList notes;
            Wear(client, item, std::nullopt, walker, notes);
            const uint32_t facingDown[] = {0};
            FigureAnimation walk;
            encoded = walk.Lay(walker, facingDown, error) && EncodeApng(walk.Frames(), png, Effort::Fast);
        } else {
            std::fprintf(stderr, "%s: no picture of the report\n", name.c_str());
            return 1;
        }
        if (!encoded || !Write(argv[3], name, png, error)) {
            std::fprintf(stderr, "%s: cannot be written %s\n", name.c_str(), error.c_str());
            return 1;
        }
        ++written;
    }
    SyncFolder(argv[3], error);
    std::printf("%zu pictures\n", written);
    return 0;
}
