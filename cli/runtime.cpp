// What wendrak-cli does when it cannot go on. The companion is built without
// exceptions, so neither memory that cannot be had nor a check of the
// standard library that fails (a string or a vector asked to grow past its
// limit) can come back to a caller as an exception: each ends the program
// with a message, as Wendrak.exe's allocator does. Nothing here is reached
// by a sound run: the readers bound every size before they allocate.
//
// These are the replaceable global allocation functions, and the library's
// own hooks that its headers call where they would throw. Defined here,
// they keep the library's throwing versions, and with them the whole C++
// exception machinery, its type records and its demangler, out of the exe.
#include <bits/functexcept.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fputs("wendrak-cli: ", stderr);
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void* Allocate(size_t size) noexcept {
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block) Fail("out of memory");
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

namespace std {

void __throw_bad_alloc() {
    Fail("out of memory");
}
void __throw_bad_array_new_length() {
    Fail("out of memory");
}
void __throw_bad_exception() {
    Fail("internal error (bad exception)");
}
void __throw_bad_cast() {
    Fail("internal error (bad cast)");
}
void __throw_bad_typeid() {
    Fail("internal error (bad typeid)");
}
void __throw_logic_error(const char* what) {
    Fail(what);
}
void __throw_domain_error(const char* what) {
    Fail(what);
}
void __throw_invalid_argument(const char* what) {
    Fail(what);
}
void __throw_length_error(const char* what) {
    Fail(what);
}
void __throw_out_of_range(const char* what) {
    Fail(what);
}
void __throw_out_of_range_fmt(const char* what, ...) {
    Fail(what);
}
void __throw_runtime_error(const char* what) {
    Fail(what);
}
void __throw_range_error(const char* what) {
    Fail(what);
}
void __throw_overflow_error(const char* what) {
    Fail(what);
}
void __throw_underflow_error(const char* what) {
    Fail(what);
}

}  // namespace std
