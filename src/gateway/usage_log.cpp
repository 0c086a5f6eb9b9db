#include "gateway/usage_log.h"

#include <cmath>

#include "base/log.h"
#include "base/uuid.h"
#include "model/prices.h"

namespace zuvo::gateway {

std::uint64_t cost_usd_micros(std::string_view model, const model::Usage& usage) {
  return std::llround(model::estimate_cost(model, usage.input_tokens, usage.output_tokens) * 1e6);
}

void log_usage(Records& records, const UsageEntry& entry) {
  auto id = uuid_v7();
  auto record = json::object({
      {"id", id},
      {"feature", entry.feature},
      {"surface", entry.surface},
      {"model", entry.model},
      {"inputTokens", entry.usage.input_tokens},
      {"outputTokens", entry.usage.output_tokens},
      {"cacheReadTokens", entry.usage.details.cache_read_input_tokens},
      {"cacheWriteTokens", entry.usage.details.cache_creation_input_tokens},
      {"totalTokens", entry.usage.input_tokens + entry.usage.output_tokens},
      {"costUsdMicros", cost_usd_micros(entry.model, entry.usage)},
      {"createdAt", timestamp()},
  });
  if (auto saved = records.put(usage_collection, id, record); !saved)
    log_line("failed to record usage: {}", saved.error().user_message);
}

}  // namespace zuvo::gateway
