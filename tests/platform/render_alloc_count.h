#pragma once
// This thread's operator new calls while `counting` is set. The replacement operator new that counts
// them lives in render_world_test.cpp; every test program that builds this header's users builds
// that file too (they are all render_*_test.cpp).
#include <cstddef>

namespace render_alloc_count {
extern thread_local bool counting;
extern thread_local size_t count;
}  // namespace render_alloc_count
