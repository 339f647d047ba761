// The transform of compression 3 made for a 640 x 480 gump whose every pixel
// is a run of its own (the tests' writer's pattern: the most data a gump of
// that size has), beside the reader undoing the same transform, in the same
// process, in turns: "TRANSFORM_US UNDO_US", the medians of the runs.
//
//   wendrak_transform_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "tests/uo/client_writer.h"
#include "uo/formats/gump_data.h"
#include "uo/formats/gump_pack.h"

namespace {

using Clock = std::chrono::steady_clock;

long Median(std::vector<long> us) {
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace wendrak::uo;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const testing::TestGump gump = testing::PatternGump(1, 640, 480);
    const StoredArt art{640, 480, std::vector<unsigned char>(gump.art.begin(), gump.art.end())};
    const std::vector<unsigned char> final = UopGumpData(art);
    std::vector<unsigned char> t = TransformForEntry(final), out;
    GumpUnpacker unpacker;
    if (!unpacker.UndoTransform(t, std::numeric_limits<size_t>::max(), out).empty() || out != final) {
        std::fprintf(stderr, "transform_bench: the transform does not read back\n");
        return 1;
    }
    const auto us = [](Clock::time_point from) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count());
    };
    std::vector<long> made, undone;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point start = Clock::now();
        t = TransformForEntry(final);
        made.push_back(us(start));
        start = Clock::now();
        (void)unpacker.UndoTransform(t, std::numeric_limits<size_t>::max(), out);
        undone.push_back(us(start));
    }
    std::printf("%ld %ld\n", Median(made), Median(undone));
    return 0;
}
