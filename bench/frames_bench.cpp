// Decodes every frame of a body's actions through the library, as export
// --anim reads them: the client opened for its animations, the body's route
// followed, and each action's five directions read with their pixels kept,
// `rounds` times. Prints the frames and pixels decoded, and with --check a
// sum of every frame's centre, size and pixels, which the floor
// (frames_floor.cpp) must print alike.
//
//   wendrak_frames_bench [--check] CLIENT BODY ROUNDS
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "uo/client.h"

using namespace wendrak::uo;

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 4 + check) {
        std::fprintf(stderr, "usage: wendrak_frames_bench [--check] CLIENT BODY ROUNDS\n");
        return 2;
    }
    char** arg = argv + 1 + check;
    Client client;
    ProblemList problems;
    if (!client.Open(arg[0], kReadAnimations, problems)) {
        std::fprintf(stderr, "wendrak_frames_bench: the client cannot be opened\n");
        return 1;
    }
    const AnimationRoute route = client.AnimationOf(static_cast<uint32_t>(std::strtoul(arg[1], nullptr, 0)));
    const long rounds = std::strtol(arg[2], nullptr, 10);
    const uint32_t actions = client.ActionsOf(route);
    uint64_t frames = 0, pixels = 0, sum = 0;
    ActionFrames action;
    for (long r = 0; r < rounds; ++r) {
        for (uint32_t a = 0; a < actions; ++a) {
            client.FramesOf(route, a, action);
            if (action.Damaged()) {
                std::fprintf(stderr, "wendrak_frames_bench: %s\n", action.problems[0].Text().c_str());
                return 1;
            }
            for (const auto& direction : action.directions) {
                for (const AnimFrame& f : direction) {
                    if (f.width == 0) continue;
                    ++frames;
                    pixels += f.pixels.size();
                    if (!check) continue;
                    sum = sum * 31 + static_cast<uint32_t>(f.centerX) + f.centerY * 7u + f.width * 13u +
                          f.height;
                    for (uint16_t p : f.pixels) sum = sum * 3 + p;
                }
            }
        }
    }
    std::printf("%s %llu frames %llu pixels", std::string(route.file).c_str(),
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(pixels));
    if (check) std::printf(" sum %016llx", static_cast<unsigned long long>(sum));
    std::printf("\n");
    return 0;
}
