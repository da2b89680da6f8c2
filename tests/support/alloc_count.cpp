// The counting heap of the allocation tests (platform/render_alloc_count.h): every test program links
// this file, so any layer's tests can check that a steady frame allocates nothing.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/render_alloc_count.h"

namespace render_alloc_count {
thread_local bool counting = false;
thread_local size_t count = 0;
}  // namespace render_alloc_count

// Counts this thread's allocations while a test asks; otherwise the plain heap. The whole unaligned
// family is replaced so that every new meets its own delete.
namespace {
void* counted_alloc(size_t size) noexcept {
    if (render_alloc_count::counting) ++render_alloc_count::count;
    return std::malloc(size ? size : 1);
}
}  // namespace
void* operator new(size_t size) {
    if (void* p = counted_alloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* p = counted_alloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return counted_alloc(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return counted_alloc(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
