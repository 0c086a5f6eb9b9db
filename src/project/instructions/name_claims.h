// Decides the status of each skill, or each slash command, in order of precedence.
#pragma once

#include <set>
#include <string>

#include "protocol/instructions.h"

namespace zuvo::instructions {

// Only what loads takes its name: a disabled or untrusted file does not shadow a later one.
class NameClaims {
 public:
  struct Standing {
    bool valid;
    bool trusted;
    bool enabled;
  };

  explicit NameClaims(size_t limit) : limit_(limit) {}

  protocol::SkillStatus claim(const std::string& name, Standing standing) {
    using enum protocol::SkillStatus;
    if (!standing.valid) return Invalid;
    if (!standing.trusted) return Untrusted;
    if (!standing.enabled) return Disabled;
    if (loaded_.contains(name)) return Shadowed;
    if (loaded_.size() == limit_) return OverLimit;
    loaded_.insert(name);
    return Loaded;
  }

 private:
  size_t limit_;
  std::set<std::string> loaded_;
};

}  // namespace zuvo::instructions
