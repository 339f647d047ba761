// The little of each system's threads that export's workers need: a lock,
// a condition to wait on under it, a thread, and the processors this
// process may run on. They are the system's own (pthreads; on Windows its
// threads, slim locks and condition variables): std::thread would bring the
// C++ runtime's exception machinery and its thread emulation into
// wendrak-cli.exe. threads_posix.cpp or threads_win32.cpp, of which CMake
// builds one, holds their calls.
//
//   Lock lock;  Condition ready;
//   lock.Take();  while (!done) ready.Wait(lock);  lock.Give();
//   uintptr_t thread;  if (StartThread(Work, &state, thread)) ... JoinThread(thread);
#pragma once

#include <cstddef>
#include <cstdint>

namespace wendrak::uo {

class Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void Take();
    void Give();

private:
    friend class Condition;
    // The system's lock, which only its file knows.
    alignas(std::max_align_t) unsigned char m_native[64];
};

class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    // Gives lock, waits to be woken, and takes lock again.
    void Wait(Lock& lock);
    void WakeOne();
    void WakeAll();

private:
    alignas(std::max_align_t) unsigned char m_native[64];
};

// Starts a thread that runs body(argument); false where it cannot be
// started. thread is then the system's name for it, for JoinThread, which
// waits until it has ended.
bool StartThread(void (*body)(void*), void* argument, uintptr_t& thread);
void JoinThread(uintptr_t thread);

// The processors this process may run on (its affinity), at least 1.
unsigned Processors();

}  // namespace wendrak::uo
