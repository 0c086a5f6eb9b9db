/*
 * Prices a reply by its model's name and keeps a running sum. A cost that the reply states is used
 * as it is, otherwise the table's rates are applied to its token counts. This happens before the
 * lock is taken, so the mutex guards only the sum.
 */
#include "model/prices.h"

#include <optional>

namespace zuvo::model {
namespace {

enum class Match { Contains, Begins };

struct PriceRow {
  Match match;
  std::string_view name;
  Price price;
};

// The first row that matches counts.
constexpr PriceRow price_table[] = {
    {Match::Contains, "gpt-5", {2.0, 10.0}},
    {Match::Contains, "gpt-4o", {2.5, 10.0}},
    {Match::Contains, "gpt-4-turbo", {10.0, 30.0}},
    {Match::Begins, "o1", {15.0, 60.0}},
    {Match::Begins, "o3", {10.0, 40.0}},
    {Match::Contains, "opus", {15.0, 75.0}},
    {Match::Contains, "sonnet", {3.0, 15.0}},
    {Match::Contains, "haiku", {0.25, 1.25}},
    {Match::Contains, "gemini-2.0-flash", {0.075, 0.3}},
    {Match::Contains, "gemini", {1.25, 5.0}},
    {Match::Contains, "deepseek", {0.27, 1.1}},
    {Match::Contains, "mistral-large", {2.0, 6.0}},
    {Match::Contains, "llama", {0.0, 0.0}},
};
constexpr Price default_price{2.0, 10.0};

double millions(std::uint64_t tokens) {
  return static_cast<double>(tokens) / 1'000'000;
}

// Case counts, and so does the order of the rows: "gemini-2.0-flash-001" must meet its own row
// before the wider "gemini". "xo1" finds nothing, since "o1" has to begin the name.
std::optional<Price> known_price(std::string_view model) {
  for (const auto& row : price_table) {
    if (row.match == Match::Begins ? model.starts_with(row.name) : model.contains(row.name)) return row.price;
  }
  return std::nullopt;
}

}  // namespace

double estimate_cost(std::string_view model, std::uint64_t input_tokens, std::uint64_t output_tokens) {
  auto price = known_price(model).value_or(default_price);
  // For "gpt-4o", 1'000'000 tokens in and 500'000 out give 1 * 2.5 + 0.5 * 10 = 7.5.
  return millions(input_tokens) * price.input + millions(output_tokens) * price.output;
}

void CostTracker::record_usage_cost(const Usage& reply, std::string_view model) {
  double cost = reply.cost_usd.value_or(0);
  if (cost == 0) cost = estimate_cost(model, reply.input_tokens, reply.output_tokens);
  std::lock_guard lock(mutex_);
  totals_.add({.cost_usd = cost, .input_tokens = reply.input_tokens, .output_tokens = reply.output_tokens});
}

Usage CostTracker::totals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

}  // namespace zuvo::model
