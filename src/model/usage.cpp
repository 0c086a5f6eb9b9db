/*
 * Folds one usage into another in place, so that a running total can be kept.
 */
#include "model/usage.h"

namespace zuvo::model {

void Usage::add(const Usage& other) {
  input_tokens += other.input_tokens;
  output_tokens += other.output_tokens;
  total_tokens = input_tokens + output_tokens;
  // A missing cost changes nothing: a total stays without a cost until one is reported, rather
  // than showing 0.
  if (other.cost_usd) cost_usd = cost_usd.value_or(0) + *other.cost_usd;
  details.cache_read_input_tokens += other.details.cache_read_input_tokens;
  details.cache_creation_input_tokens += other.details.cache_creation_input_tokens;
  details.zuvo_tokens_before += other.details.zuvo_tokens_before;
}

}  // namespace zuvo::model
