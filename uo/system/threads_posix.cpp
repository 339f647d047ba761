// threads.h with pthreads.
#include <pthread.h>
#include <sched.h>

#include <new>

#include "uo/system/threads.h"

namespace wendrak::uo {
namespace {

// Each Lock and Condition builds its pthread object inside its own m_native bytes, so neither
// allocates. A new thread gets its body and argument in a heap Start, which StartThread makes and
// Entry frees once the thread runs.
static_assert(sizeof(pthread_mutex_t) <= 64 && sizeof(pthread_cond_t) <= 64);

// Good only between Lock's constructor, which makes the mutex in these bytes, and its destructor.
pthread_mutex_t* Native(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

pthread_cond_t* NativeCondition(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_cond_t*>(storage));
}

struct Start {
    void (*body)(void*);
    void* argument;
};

void* Entry(void* start) {
    // Copied out first, so the block is freed before body runs, however long that takes.
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    s.body(s.argument);
    return nullptr;
}

}  // namespace

Lock::Lock() {
    pthread_mutex_init(new (m_native) pthread_mutex_t, nullptr);
}
Lock::~Lock() {
    pthread_mutex_destroy(Native(m_native));
}
void Lock::Take() {
    pthread_mutex_lock(Native(m_native));
}
void Lock::Give() {
    pthread_mutex_unlock(Native(m_native));
}

Condition::Condition() {
    pthread_cond_init(new (m_native) pthread_cond_t, nullptr);
}
Condition::~Condition() {
    pthread_cond_destroy(NativeCondition(m_native));
}
void Condition::Wait(Lock& lock) {
    // It may return with no wake sent, so the caller tests its condition again in a loop.
    pthread_cond_wait(NativeCondition(m_native), Native(lock.m_native));
}
void Condition::WakeOne() {
    pthread_cond_signal(NativeCondition(m_native));
}
void Condition::WakeAll() {
    pthread_cond_broadcast(NativeCondition(m_native));
}

bool StartThread(void (*body)(void*), void* argument, uintptr_t& thread) {
    auto* start = new Start{body, argument};
    pthread_t started;
    if (pthread_create(&started, nullptr, Entry, start) != 0) {
        // Entry will not run, so the block is still ours to free.
        delete start;
        return false;
    }
    thread = static_cast<uintptr_t>(started);
    return true;
}

void JoinThread(uintptr_t thread) {
    pthread_join(static_cast<pthread_t>(thread), nullptr);
}

unsigned Processors() {
    cpu_set_t set;
    // Fails where the kernel's mask is wider than cpu_set_t; the answer is then 1.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace wendrak::uo
