// What a client's readers find of items' art, for the scripts that stop
// changes part way (change_faults.sh, power_loss.sh): for each item, the
// files OUT/art-ITEM.rgba (its width, height and flag, then its pixels as
// drawn over transparent ones) and OUT/art-ITEM.err (why it cannot be
// drawn), one of them empty, and the client's problems in OUT/art-open.err.
//
//   wendrak_art_seen DIR OUT ITEM...   (ITEM in hexadecimal)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "uo/client.h"

int main(int argc, char** argv) {
    using namespace wendrak::uo;
    if (argc < 3) {
        std::fprintf(stderr, "usage: wendrak_art_seen DIR OUT ITEM...\n");
        return 2;
    }
    const std::string out = argv[2];
    Client client;
    ProblemList problems;
    const bool opened = client.Open(argv[1], kReadItemArt, problems);
    std::ofstream open(out + "/art-open.err", std::ios::binary);
    for (const Problem& p : problems) open << p.Text() << '\n';
    for (int i = 3; i < argc; ++i) {
        const std::string name = out + "/art-" + argv[i];
        const uint32_t id = ArtOfItem(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 16)));
        ItemArt art;
        std::optional<Problem> problem;
        StoredArt stored;
        if (!opened) {
            problem = Problem{argv[1], "the client cannot be opened"};
        } else if (!(problem = client.ItemArtOf(id, art))) {
            if (std::string fault = client.ArtIndex()->ReadArt(id, client.ArtDataFiles(), stored);
                !fault.empty())
                problem = Problem{"", fault};
        }
        // Both files each time, one of them empty, as a state read as
        // before is compared file by file with one read as after.
        std::ofstream err(name + ".err", std::ios::binary), file(name + ".rgba", std::ios::binary);
        if (problem) {
            err << problem->Text() << '\n';
            continue;
        }
        std::vector<uint8_t> rgba(size_t{art.Width()} * art.Height() * 4);
        art.Draw(nullptr, rgba.data());
        file << art.Width() << ' ' << art.Height() << ' ' << stored.flag << '\n';
        file.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    }
    return 0;
}
