// Hands the memory that this process has freed back to the system. The allocator keeps what is freed in a
// pool for each thread that used it, and a program of many threads, each busy now and then, would otherwise
// hold what all of those pools hold. It takes some milliseconds, so it is for the end of a long piece of
// work, not for a loop. Safe to call from any thread.
#pragma once

namespace zuvo::os {

void release_free_memory();

}  // namespace zuvo::os
