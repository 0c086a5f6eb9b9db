// What the calls that the gateway forwarded have used, for the usage page.
#pragma once

#include <string>
#include <string_view>

#include "gateway/records.h"
#include "model/usage.h"

namespace zuvo::gateway {

inline constexpr std::string_view usage_collection = "usage";

// In millionths of a US dollar, by the table that prices a run's own figures, so that the usage page and a
// message agree on every model, the ones that the table does not name included.
std::uint64_t cost_usd_micros(std::string_view model, const model::Usage& usage);

struct UsageEntry {
  std::string_view feature;
  std::string_view surface;
  std::string model;
  model::Usage usage;
};

// A failure is only logged: the call itself has been served.
void log_usage(Records& records, const UsageEntry& entry);

}  // namespace zuvo::gateway
