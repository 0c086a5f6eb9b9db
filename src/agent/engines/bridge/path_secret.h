// Every local user can connect to a loopback port. So each of a run's servers answers only below a path that
// holds a fresh secret, which only the run's engine is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/crypto.h"

namespace zuvo::bridge {

class SecretPath {
 public:
  SecretPath(std::string_view before, std::string_view after)
      : path_(std::string(before) + random_hex(32) + std::string(after)) {}

  const std::string& text() const { return path_; }

  // What follows this path in the requested one, if that begins with it.
  std::optional<std::string_view> rest_of(std::string_view requested) const {
    if (!secrets_equal(requested.substr(0, path_.size()), path_)) return std::nullopt;
    return requested.substr(path_.size());
  }

 private:
  std::string path_;
};

}  // namespace zuvo::bridge
