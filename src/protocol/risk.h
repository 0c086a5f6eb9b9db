// How risky a tool call is, as the policy judges it and as an approval card shows it.
#pragma once

#include <cstdint>

#include "base/record.h"

namespace zuvo::protocol {

// In rising order.
enum class RiskLevel : uint8_t { Low, Medium, Elevated, Critical, Forbidden };
JSON_ENUM(RiskLevel, {Low, "Low"}, {Medium, "Medium"}, {Elevated, "Elevated"}, {Critical, "Critical"},
          {Forbidden, "Forbidden"});

}  // namespace zuvo::protocol
