// The one form of a failed call: an object with the key "error". Any other value is a success.
#pragma once

#include <string_view>

#include "base/json.h"

namespace zuvo::pipeline {

inline json::Value error_result(std::string_view message) {
  return json::object({{"error", message}});
}

inline bool is_error_result(json::View result) {
  return result["error"].exists();
}

}  // namespace zuvo::pipeline
