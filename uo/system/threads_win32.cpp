// threads.h with Windows' own threads, slim locks and condition variables.
#include <windows.h>

#include <bit>
#include <new>

#include "uo/system/threads.h"

namespace wendrak::uo {
namespace {

// The slim lock and the condition variable live in m_native and hold nothing to release, so both
// destructors are defaulted. A thread's handle leaves StartThread as an integer and comes back to
// JoinThread, which closes it.
static_assert(sizeof(SRWLOCK) <= 64 && sizeof(CONDITION_VARIABLE) <= 64);

SRWLOCK* Native(unsigned char* storage) {
    return std::launder(reinterpret_cast<SRWLOCK*>(storage));
}

CONDITION_VARIABLE* NativeCondition(unsigned char* storage) {
    return std::launder(reinterpret_cast<CONDITION_VARIABLE*>(storage));
}

struct Start {
    void (*body)(void*);
    void* argument;
};

DWORD WINAPI Entry(void* start) {
    // Start belongs to this thread from here on; the copy outlives the block.
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    s.body(s.argument);
    return 0;
}

}  // namespace

Lock::Lock() {
    InitializeSRWLock(new (m_native) SRWLOCK);
}
Lock::~Lock() = default;
void Lock::Take() {
    // Not recursive: a thread that takes a lock it already holds waits for itself forever.
    AcquireSRWLockExclusive(Native(m_native));
}
void Lock::Give() {
    ReleaseSRWLockExclusive(Native(m_native));
}

Condition::Condition() {
    InitializeConditionVariable(new (m_native) CONDITION_VARIABLE);
}
Condition::~Condition() = default;
void Condition::Wait(Lock& lock) {
    // The flags are 0 because Take holds the lock exclusively, not shared. It can wake unasked.
    SleepConditionVariableSRW(NativeCondition(m_native), Native(lock.m_native), INFINITE, 0);
}
void Condition::WakeOne() {
    WakeConditionVariable(NativeCondition(m_native));
}
void Condition::WakeAll() {
    WakeAllConditionVariable(NativeCondition(m_native));
}

bool StartThread(void (*body)(void*), void* argument, uintptr_t& thread) {
    auto* start = new Start{body, argument};
    const HANDLE started = CreateThread(nullptr, 0, Entry, start, 0, nullptr);
    if (started == nullptr) {
        delete start;
        return false;
    }
    thread = reinterpret_cast<uintptr_t>(started);
    return true;
}

void JoinThread(uintptr_t thread) {
    WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
    // Waiting does not release the handle, so each started thread is joined once and its value not
    // used again.
    CloseHandle(reinterpret_cast<HANDLE>(thread));
}

unsigned Processors() {
    DWORD_PTR process = 0, system = 0;
    // The mask is 0 when the process has threads in several processor groups; that counts as 1.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    // One bit for each processor: a mask of binary 1011 gives 3.
    return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
}

}  // namespace wendrak::uo
