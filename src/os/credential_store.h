// One secret of the desktop's credential store (the Secret Service). Any thread may call, and a call may
// wait for the user to unlock the keyring. Without a running service every call fails.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "base/task/cancel.h"

namespace zuvo::os {

struct Credential {
  std::string account;
  std::string service = "com.zuvo.agent";

  // Nothing when there is no such entry. An entry that stays locked is an error.
  Result<std::optional<std::string>> read(const Cancel& cancel = {}) const;

  // Creates the entry or replaces its secret.
  Result<> write(const std::string& secret, const Cancel& cancel = {}) const;

  // A missing entry is no failure.
  Result<> remove(const Cancel& cancel = {}) const;
};

}  // namespace zuvo::os
