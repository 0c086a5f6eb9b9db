// How much memory and processor time the machine has to spare. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/task/cancel.h"

namespace zuvo::os {

// Both are 0 when the system does not say.
struct MemoryFigures {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;  // free, or reclaimable
};

MemoryFigures memory_figures();

// The use of all processors together, in percent, while this call waits for `sample`.
double processor_use(Duration sample, const Cancel& cancel);

std::string processor_architecture();  // "x86_64"

}  // namespace zuvo::os
