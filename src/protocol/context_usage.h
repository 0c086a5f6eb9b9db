// How full a model's context window is, and with what.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct ContextItem {
  std::string name;
  std::uint32_t tokens = 0;
  JSON_RECORD(ContextItem);
};

struct ContextCategory {
  std::string id;
  std::string label;
  std::uint32_t tokens = 0;
  bool estimated = false;
  std::optional<std::uint32_t> count;
  std::optional<std::vector<ContextItem>> items;
  JSON_RECORD(ContextCategory);
};

// The payload of the `context_usage` event.
struct ContextUsage {
  static constexpr json::Tag tag{"type", "context_usage", "payload"};
  std::string run_id;
  std::uint32_t used = 0;
  std::uint32_t window = 0;
  bool window_estimated = false;
  bool authoritative = false;
  std::uint32_t autocompact_at = 0;
  std::vector<ContextCategory> categories;
  JSON_RECORD(ContextUsage);
};

// The same figures for a run that has not started.
using ContextPreviewReport = ContextUsage;

}  // namespace zuvo::protocol
