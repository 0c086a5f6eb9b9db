/*
 * Adjusts the C library's allocator for the whole process through malloc_trim and mallopt.
 */
#include "os/free_memory.h"

#include <malloc.h>

#include <climits>
#include <cstdlib>

namespace zuvo::os {

void release_free_memory() {
  malloc_trim(0);
}

void map_large_blocks_apart(std::size_t bytes) {
  // mallopt takes an int, so a larger number is passed over rather than cut short.
  if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr && bytes <= INT_MAX)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
}

void limit_memory_pools(std::size_t pools) {
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr && pools <= INT_MAX)
    mallopt(M_ARENA_MAX, static_cast<int>(pools));
}

}  // namespace zuvo::os
