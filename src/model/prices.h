// What model calls cost, in US dollars, for replies that do not say so themselves.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "model/usage.h"

namespace zuvo::model {

// For a million tokens.
struct Price {
  double input = 0;
  double output = 0;
};

// An unknown model gets a middling price. Cached tokens cost the same as others.
double estimate_cost(std::string_view model, std::uint64_t input_tokens, std::uint64_t output_tokens);

// The running tokens and cost of one agent. Any thread may use it.
class CostTracker {
 public:
  // A reply without a cost, or with a cost of zero, is priced from the table.
  void record_usage_cost(const Usage& reply, std::string_view model);
  Usage totals() const;

 private:
  mutable std::mutex mutex_;
  Usage totals_;
};

}  // namespace zuvo::model
