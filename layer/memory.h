// The program's memory: the texts of CString and CStringW and every object
// made with new (the global allocation functions are the layer's, memory.cpp).
//
// The program is built without exceptions, so a failure to allocate cannot
// be handed back to a caller as std::bad_alloc; it ends the program instead
// (std::abort, as an uncaught std::bad_alloc did). Nothing that allocates can
// throw, in the program's build or the tests'.
#pragma once

#include <cstddef>

namespace layer {

// size bytes (at least one), never null.
void* Allocate(size_t size) noexcept;
void Free(void* block) noexcept;

}  // namespace layer
