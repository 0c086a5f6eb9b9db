/*
 * Ties each budget of a run to its JSON name; all three may be absent.
 */
#include "protocol/run_limits.h"

namespace zuvo::protocol {

void RunLimits::describe(Fields& fields) {
  fields.object_only();
  fields.optional("maxUsdMicros", &Self::max_usd_micros);
  fields.optional("maxSteps", &Self::max_steps);
  fields.optional("maxSecs", &Self::max_secs);
}

}  // namespace zuvo::protocol
