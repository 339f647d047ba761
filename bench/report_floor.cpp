// The floor of `wendrak-cli audit --html` for the benchmark: the same
// pictures, drawn and written as the report draws and writes them (the
// library's paperdolls on the human body, its PNGs, each written beside its
// file and renamed over it, the folder put on the disk at the end), from
// the list of their names that the report left, and nothing else: no
// tiledata, no chains, no page.
//
//   wendrak_report_floor CLIENT NAMES OUT_DIR
//
// NAMES holds a picture's name a line, as the report names them:
// paperdoll-GENDER[-GUMP[-hue-N|-partial-N]].png.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "uo/system/files.h"
#include "uo/pictures/paperdoll.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wendrak_report_floor CLIENT NAMES OUT_DIR\n");
        return 2;
    }
    Client client;
    ProblemList problems;
    BodyArt body;
    std::string error;
    if (!client.Open(argv[1], 0, problems) || !ReadBodyArt(client, Body::Human, body, problems) ||
        !MakeFolder(argv[3], error)) {
        std::fprintf(stderr, "%s: cannot draw from it or write to %s %s\n", argv[1], argv[3], error.c_str());
        return 1;
    }
    std::ifstream names(argv[2]);
    std::string name, png;
    size_t written = 0;
    while (std::getline(names, name)) {
        Gender gender;
        Shown shown;
        Paint paint;
        bool partial;
        if (!ReadName(name, gender, shown, paint.number, partial) ||
            HueFor(client, paint.number, partial, paint.hue)) {
            std::fprintf(stderr, "%s: no picture of this client\n", name.c_str());
            return 1;
        }
        PaperdollArt doll;
        NoteList notes;
        doll.Make(client, body, shown, gender, paint, notes);
        doll.Load(client, problems);
        Picture picture{doll.Width(), doll.Height(), {}};
        doll.AddTo(picture, 0);
        if (!EncodePng(picture, png, Effort::Fast) ||
            !WriteReplacing(PathIn(argv[3], name), png, error, Flush::Later)) {
            std::fprintf(stderr, "%s: cannot be written %s\n", name.c_str(), error.c_str());
            return 1;
        }
        ++written;
    }
    SyncFolder(argv[3], error);
    std::printf("%zu pictures\n", written);
    return 0;
}
