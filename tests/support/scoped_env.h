// Changes to the environment that last as long as an object. Make them while no other thread runs.
#pragma once

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace zuvo::testing {

// Sets a variable, or unsets it when given no value.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ScopedEnv(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> before_;
};

// An empty HOME, and with it empty XDG folders, for one test. Every test program already runs in one.
class TempHome : public TempDir {
 public:
  TempHome() : TempDir("home") {}

 private:
  ScopedEnv home_{"HOME", path().string()};
};

}  // namespace zuvo::testing
