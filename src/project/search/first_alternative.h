// A whole-word query beyond ASCII, matched as its \b(?:…)\b would be. Its word boundaries can only be checked
// after a match, and a Regex then offers the longest way from a place instead of the next one that the
// pattern prefers, so each top-level alternative is a Regex of its own and the first that holds at the
// earliest place wins. Safe to share between threads.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/regex.h"

namespace zuvo::search {

class FirstAlternative {
 public:
  // None when the pattern has a single alternative, for which the one Regex is already right.
  static std::optional<FirstAlternative> compile(std::string_view pattern, RegexOptions options);

  std::vector<Regex::Match> find_all(std::string_view text, std::size_t limit) const;

 private:
  explicit FirstAlternative(std::vector<Regex> alternatives) : alternatives_(std::move(alternatives)) {}

  std::vector<Regex> alternatives_;
};

}  // namespace zuvo::search
