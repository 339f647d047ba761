// wendrak-cli's memory. The companion is built without exceptions, so memory
// that cannot be had cannot come back to a caller as std::bad_alloc: it ends
// the program with a message, as Wendrak.exe's allocator does. These are the
// replaceable global allocation functions; the standard library's own would
// throw, and bring the C++ runtime's exception machinery with them.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void OutOfMemory() {
    std::fputs("wendrak-cli: out of memory\n", stderr);
    std::abort();
}

void* Allocate(size_t size) noexcept {
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block) OutOfMemory();
    return block;
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}
