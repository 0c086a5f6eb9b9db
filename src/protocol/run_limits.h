// The budget of a run or a background agent. An absent member means no limit of that kind.
#pragma once

#include <cstdint>
#include <optional>

#include "base/record.h"

namespace zuvo::protocol {

struct RunLimits {
  std::optional<std::uint64_t> max_usd_micros;  // millionths of a US dollar
  std::optional<std::uint32_t> max_steps;
  std::optional<std::uint64_t> max_secs;
  JSON_RECORD(RunLimits);
};

}  // namespace zuvo::protocol
