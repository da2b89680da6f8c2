#pragma once
// This thread's operator new calls while `counting` is set. The replacement operator new that counts
// them lives in tests/support/alloc_count.cpp, which every test program links.
#include <cstddef>

namespace render_alloc_count {
extern thread_local bool counting;
extern thread_local size_t count;
}  // namespace render_alloc_count
