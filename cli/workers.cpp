#include "workers.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "uo/system/threads.h"

namespace wendrak::cli {

using uo::Condition;
using uo::Lock;

struct Workers::State {
    Make make = nullptr;
    Put put = nullptr;
    void* context = nullptr;
    uint64_t budget = 0;
    Lock lock;
    Lock turn;       // for put, one job at a time
    Condition work;  // a job waits, or the workers are to end
    Condition room;  // a job is done
    std::deque<std::pair<void*, uint64_t>> queue;
    uint64_t out = 0;  // the weight of the jobs handed out and not done
    bool ending = false;
    std::vector<std::string> messages;
    std::vector<uintptr_t> threads;

    void Done(std::string message) {
        if (!message.empty()) messages.push_back(std::move(message));
    }

    static void Work(void* argument) {
        State& s = *static_cast<State*>(argument);
        s.lock.Take();
        for (;;) {
            while (s.queue.empty() && !s.ending) s.work.Wait(s.lock);
            if (s.queue.empty()) break;
            const auto [job, weight] = s.queue.front();
            s.queue.pop_front();
            s.lock.Give();
            s.make(s.context, job);
            // The messages come in the order of the puts: taken under the turn.
            s.turn.Take();
            std::string message = s.put(s.context, job);
            s.lock.Take();
            s.turn.Give();
            s.out -= weight;
            s.Done(std::move(message));
            s.room.WakeAll();
        }
        s.lock.Give();
    }
};

Workers::Workers(unsigned threads, uint64_t budget, Make make, Put put, void* context) : m(new State) {
    m->make = make;
    m->put = put;
    m->context = context;
    m->budget = budget;
    for (unsigned i = 0; threads > 1 && i < threads; ++i) {
        uintptr_t thread;
        if (!uo::StartThread(State::Work, m.get(), thread)) break;
        m->threads.push_back(thread);
    }
}

Workers::~Workers() {
    Finish();
}

void Workers::Add(void* job, uint64_t weight) {
    if (m->threads.empty()) {
        m->make(m->context, job);
        std::string message = m->put(m->context, job);
        m->lock.Take();
        m->Done(std::move(message));
        m->lock.Give();
        return;
    }
    m->lock.Take();
    while (m->out > 0 && weight > m->budget - std::min(m->out, m->budget)) m->room.Wait(m->lock);
    m->out += weight;
    m->queue.emplace_back(job, weight);
    m->work.WakeOne();
    m->lock.Give();
}

std::vector<std::string> Workers::TakeMessages() {
    m->lock.Take();
    std::vector<std::string> taken = std::move(m->messages);
    m->messages.clear();
    m->lock.Give();
    return taken;
}

void Workers::Finish() {
    m->lock.Take();
    m->ending = true;
    m->work.WakeAll();
    m->lock.Give();
    for (uintptr_t thread : m->threads) uo::JoinThread(thread);
    m->threads.clear();
}

unsigned Workers::Threads() const {
    return static_cast<unsigned>(m->threads.size());
}

unsigned Workers::Processors() {
    return uo::Processors();
}

}  // namespace wendrak::cli
