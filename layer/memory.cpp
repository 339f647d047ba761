#include "memory.h"

#include <cstdlib>

void* layer::Allocate(size_t size) noexcept {
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block) std::abort();
    return block;
}

void layer::Free(void* block) noexcept {
    std::free(block);
}

// The replaceable global allocation functions, on the layer's memory. The
// standard library's own would throw std::bad_alloc, and bring its exception
// machinery into a program that has none.
void* operator new(size_t size) {
    return layer::Allocate(size);
}
void* operator new[](size_t size) {
    return layer::Allocate(size);
}
void operator delete(void* block) noexcept {
    layer::Free(block);
}
void operator delete[](void* block) noexcept {
    layer::Free(block);
}
void operator delete(void* block, size_t) noexcept {
    layer::Free(block);
}
void operator delete[](void* block, size_t) noexcept {
    layer::Free(block);
}
