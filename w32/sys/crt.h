// The parts of the C run-time that the program uses as platform: a per-thread random
// generator, thread start and the allocator's out-of-memory handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w32::crt {

// The largest value rand() answers (the C library's RAND_MAX, a macro there, hence the name).
constexpr int kRandMax = 32767;

// A linear congruential generator whose state is per thread: each thread seeds its own, and a
// thread that never seeds starts from seed 1.
void srand(unsigned seed);
int rand();  // 0 .. kRandMax

// Starts start(arg) on a new thread (CreateThread underneath); answers the thread handle as a
// number, 0 on failure. security must be null and initFlag 0.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arg,
                         unsigned initFlag, unsigned* threadId);

// The allocator's out-of-memory handler: called with the requested size when an allocation
// fails; nonzero retries the allocation, 0 lets it fail (std::bad_alloc). Null removes it.
// Answers the previous handler.
using _PNH = int (*)(size_t);
_PNH _set_new_handler(_PNH handler);

}  // namespace w32::crt
