// Work spread over threads where it pays (export's pictures: drawing and
// deflating them is most of its time): jobs handed to worker threads
// through a queue bounded by the jobs' weight, their bytes, so that a run's
// memory stays bounded however many jobs it makes. A job is done in two
// steps: `make` on any thread, beside the others, then `put` on one thread
// at a time (a file written: the system serializes the writes into one
// folder on its lock of the folder anyway, and threads that contend for
// that lock slow each other down). put frees the job; its result is a
// message, or none, which the caller takes on its own thread.
//
//   Workers workers(Workers::Processors(), 32 << 20, Draw, Write, &shared);
//   workers.Add(new Job{...}, bytes);
//   for (const std::string& m : workers.TakeMessages()) ...
//   workers.Finish();
//
// The threads are the system's own (uo/system/threads.h): std::thread
// would bring the C++ runtime's exception machinery and its thread
// emulation into wendrak-cli.exe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wendrak::cli {

class Workers {
public:
    using Make = void (*)(void* context, void* job);
    using Put = std::string (*)(void* context, void* job);

    // `threads` run the jobs; with 1 or less each runs in Add, on the
    // caller's thread. A thread that cannot be started is done without.
    Workers(unsigned threads, uint64_t budget, Make make, Put put, void* context);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Hands a job of that weight to a worker, waiting while the jobs
    // handed out and not yet done weigh so much that this one would take
    // them past the budget (a job is always taken when none is out).
    void Add(void* job, uint64_t weight);
    // The messages of the jobs done so far, in the order they were put.
    std::vector<std::string> TakeMessages();
    // Waits until every job is done; the threads end.
    void Finish();
    // The threads that take jobs besides the caller's (0 when each runs in Add).
    unsigned Threads() const;

    // The processors this process may run on (its affinity), at least 1.
    static unsigned Processors();

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace wendrak::cli
