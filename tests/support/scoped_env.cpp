/*
 * Saves a variable's old value before changing it and writes it back on destruction; one that was
 * absent before is unset again, not left as an empty string.
 */
#include "support/scoped_env.h"

#include <cstdlib>

#include "os/environment.h"

namespace zuvo::testing {
namespace {

void assign(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), before_(os::env(name_)) {
  assign(name_, value);
}

ScopedEnv::~ScopedEnv() {
  assign(name_, before_);
}

}  // namespace zuvo::testing
