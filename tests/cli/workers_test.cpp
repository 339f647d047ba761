// The workers' queue: every job made and put once, the puts one at a time,
// the makes side by side, and never more weight handed out than the budget
// holds (a job heavier than all of it still goes).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "cli/workers.h"

namespace wendrak::cli {
namespace {

struct TestJob {
    int number;
    int64_t weight;
};

// What the jobs saw.
struct Seen {
    std::atomic<int> making{0}, mostMaking{0}, putting{0}, mostPutting{0};
    std::atomic<int64_t> out{0}, mostOut{0};  // the weight given to Add and not yet put
    bool sideBySide = false;                  // the makes are to run side by side
    std::mutex lock;
    std::vector<int> put;  // in the order they were put
};

void Most(std::atomic<int>& most, int now) {
    for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
    }
}

// The first make waits for a second one to start beside it, where the
// case runs them side by side; given up after 10 s, when they are not.
void Make(void* context, void* job) {
    Seen& seen = *static_cast<Seen*>(context);
    Most(seen.mostMaking, ++seen.making);
    if (seen.sideBySide && static_cast<TestJob*>(job)->number == 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.mostMaking < 2 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    }
    --seen.making;
}

std::string Put(void* context, void* job) {
    Seen& seen = *static_cast<Seen*>(context);
    const std::unique_ptr<TestJob> j(static_cast<TestJob*>(job));
    Most(seen.mostPutting, ++seen.putting);
    // Slow, so that the jobs pile up: only the budget holds them back.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        const std::lock_guard<std::mutex> hold(seen.lock);
        seen.put.push_back(j->number);
    }
    --seen.putting;
    seen.out -= j->weight;
    return j->number % 5 == 0 ? "job " + std::to_string(j->number) : std::string();
}

TEST(Workers, EveryJobOnceWithinTheBudget) {
    const struct {
        unsigned threads;
        uint64_t budget;
        int64_t weight;
        int64_t mostOut;  // the most weight ever out
    } cases[] = {
        {1, 100, 10, 10},    // each job in Add
        {4, 100, 10, 100},   // ten at a time at most
        {4, 100, 150, 150},  // each heavier than the budget: one at a time
        {8, 1000, 10, 1000},
    };
    for (const auto& c : cases) {
        Seen seen;
        seen.sideBySide = c.threads > 1 && c.weight * 2 <= static_cast<int64_t>(c.budget);
        std::vector<std::string> messages;
        constexpr int kJobs = 200;
        {
            Workers workers(c.threads, c.budget, Make, Put, &seen);
            EXPECT_EQ(workers.Threads(), c.threads > 1 ? c.threads : 0u);
            for (int i = 0; i < kJobs; ++i) {
                workers.Add(new TestJob{i, c.weight}, static_cast<uint64_t>(c.weight));
                const int64_t out = seen.out += c.weight;
                for (int64_t m = seen.mostOut; out > m && !seen.mostOut.compare_exchange_weak(m, out);) {
                }
                if (c.threads <= 1) {
                    const std::lock_guard<std::mutex> hold(seen.lock);
                    EXPECT_EQ(seen.put.size(), static_cast<size_t>(i + 1)) << "not done in Add";
                }
                for (std::string& m : workers.TakeMessages()) messages.push_back(std::move(m));
            }
            workers.Finish();
            for (std::string& m : workers.TakeMessages()) messages.push_back(std::move(m));
        }
        EXPECT_LE(seen.mostOut, c.mostOut) << c.threads << " " << c.budget << " " << c.weight;
        EXPECT_EQ(seen.mostPutting, 1);
        if (seen.sideBySide) {
            EXPECT_GE(seen.mostMaking, 2) << "the makes are not side by side";
        }
        EXPECT_EQ(std::set<int>(seen.put.begin(), seen.put.end()).size(), static_cast<size_t>(kJobs));
        EXPECT_EQ(seen.put.size(), static_cast<size_t>(kJobs));
        // The messages, in the order their jobs were put.
        std::vector<std::string> expected;
        for (int n : seen.put) {
            if (n % 5 == 0) expected.push_back("job " + std::to_string(n));
        }
        EXPECT_EQ(messages, expected);
    }
}

}  // namespace
}  // namespace wendrak::cli
