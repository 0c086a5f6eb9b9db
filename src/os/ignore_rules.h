// A list of patterns in the syntax of a .gitignore file. Once built, it may be used from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/glob.h"
#include "base/result.h"

namespace zuvo::os {

class IgnoreRules {
 public:
  enum class Match { None, Plain, Negated };

  // The rules of an ignore file. Like git, passes over the lines that are no valid pattern.
  static IgnoreRules parse(std::string_view content);

  // Adds one line; a blank one or a comment adds nothing. Fails with the glob's error.
  Result<> add(std::string_view line, GlobSyntax syntax = GlobSyntax::GitWithAlternatives);

  // The kind of the last rule that matches. `path` is relative to the folder that the rules belong to.
  // The folders on the way to it are not considered: a walk never gets inside an ignored one.
  Match match(std::string_view path, bool is_folder) const;

  bool empty() const { return rules_.empty(); }
  bool has_plain_rule() const { return has_plain_rule_; }

 private:
  struct Rule {
    Glob glob;
    bool negated;
    bool anchored;  // matched against the whole path, not just the name
    bool folders_only;
  };

  std::vector<Rule> rules_;
  bool has_plain_rule_ = false;

  // Indices into rules_, ascending. Most rules fix a path's last byte, so few need trying for any path.
  std::unordered_map<char, std::vector<int>> by_last_byte_;
  std::vector<int> open_ended_;
};

}  // namespace zuvo::os
