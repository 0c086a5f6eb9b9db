// Hands the memory that this process has freed back to the system. The allocator keeps what is freed in a
// pool for each thread that used it, and a program of many threads, each busy now and then, would otherwise
// hold what all of those pools hold. It takes some milliseconds, so it is for the end of a long piece of
// work, not for a loop. Safe to call from any thread.
#pragma once

#include <cstddef>

namespace zuvo::os {

void release_free_memory();

// From now on, each block of `bytes` or more is mapped on its own and goes back to the system when it is
// freed. Otherwise the allocator raises that bound to the largest block freed so far and keeps such blocks in
// its pools, where a process that often frees buffers of some megabytes holds hundreds of them unused. A
// bound that the environment gives (MALLOC_MMAP_THRESHOLD_) is kept. Call it before other threads start.
void map_large_blocks_apart(std::size_t bytes);

// From now on, threads share at most `pools` pools, instead of up to eight for each processor, each of which
// keeps what its threads freed. A number that the environment gives (MALLOC_ARENA_MAX) is kept. Call it
// before other threads start.
void limit_memory_pools(std::size_t pools);

}  // namespace zuvo::os
