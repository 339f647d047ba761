#include "workers.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace wendrak::cli {
namespace {

// A lock, a condition to wait on under it, and a thread: the little of
// each system that the queue needs.
#ifdef _WIN32
class Lock {
public:
    void Take() { AcquireSRWLockExclusive(&m_lock); }
    void Give() { ReleaseSRWLockExclusive(&m_lock); }
    SRWLOCK* Native() { return &m_lock; }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class Condition {
public:
    void Wait(Lock& lock) { SleepConditionVariableSRW(&m_condition, lock.Native(), INFINITE, 0); }
    void WakeOne() { WakeConditionVariable(&m_condition); }
    void WakeAll() { WakeAllConditionVariable(&m_condition); }

private:
    CONDITION_VARIABLE m_condition = CONDITION_VARIABLE_INIT;
};

using Thread = HANDLE;

template <void (*Body)(void*)>
DWORD WINAPI Entry(void* argument) {
    Body(argument);
    return 0;
}

template <void (*Body)(void*)>
bool StartThread(Thread& thread, void* argument) {
    thread = CreateThread(nullptr, 0, Entry<Body>, argument, 0, nullptr);
    return thread != nullptr;
}

void JoinThread(Thread thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
#else
class Lock {
public:
    ~Lock() { pthread_mutex_destroy(&m_lock); }
    void Take() { pthread_mutex_lock(&m_lock); }
    void Give() { pthread_mutex_unlock(&m_lock); }
    pthread_mutex_t* Native() { return &m_lock; }

private:
    pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
};

class Condition {
public:
    ~Condition() { pthread_cond_destroy(&m_condition); }
    void Wait(Lock& lock) { pthread_cond_wait(&m_condition, lock.Native()); }
    void WakeOne() { pthread_cond_signal(&m_condition); }
    void WakeAll() { pthread_cond_broadcast(&m_condition); }

private:
    pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
};

using Thread = pthread_t;

template <void (*Body)(void*)>
void* Entry(void* argument) {
    Body(argument);
    return nullptr;
}

template <void (*Body)(void*)>
bool StartThread(Thread& thread, void* argument) {
    return pthread_create(&thread, nullptr, Entry<Body>, argument) == 0;
}

void JoinThread(Thread thread) {
    pthread_join(thread, nullptr);
}
#endif

}  // namespace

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
    std::vector<Thread> threads;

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
        Thread thread;
        if (!StartThread<State::Work>(thread, m.get())) break;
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
    for (Thread thread : m->threads) JoinThread(thread);
    m->threads.clear();
}

unsigned Workers::Threads() const {
    return static_cast<unsigned>(m->threads.size());
}

unsigned Workers::Processors() {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
#endif
}

}  // namespace wendrak::cli
