/*
 * Compiles ignore patterns and finds the last one that matches a path. Adding a line strips the
 * marks around the pattern into flags and files the rule's index under the last byte that its glob
 * requires, or as open-ended if it requires none. Matching then tries just two index lists, each
 * from the back, because the latest matching rule decides.
 */
#include "os/ignore_rules.h"

#include "base/text.h"

namespace zuvo::os {
namespace {

// A backslash protects the character after it. Of `foo\` followed by two spaces, the first space
// stays and the second is dropped.
std::string_view without_trailing_spaces(std::string_view line) {
  size_t end = 0;
  for (size_t at = 0; at < line.size(); ++at) {
    if (line[at] == ' ') continue;
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    end = at + 1;
  }
  return line.substr(0, end);
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool take_suffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

}  // namespace

IgnoreRules IgnoreRules::parse(std::string_view content) {
  IgnoreRules rules;
  take_prefix(content, "\xEF\xBB\xBF");
  for (auto line : text::lines(content)) std::ignore = rules.add(line, GlobSyntax::Git);
  return rules;
}

Result<> IgnoreRules::add(std::string_view line, GlobSyntax syntax) {
  if (line.starts_with('#')) return {};
  line = without_trailing_spaces(line);
  bool negated = take_prefix(line, "!");
  bool folders_only = take_suffix(line, "/");
  // Tested after the trailing slash is cut and before the leading one is: `build/` matches by name
  // at any depth, `/build` only against the whole path.
  bool anchored = line.contains('/');
  take_prefix(line, "/");
  if (line.empty()) return {};

  // Nothing has been stored yet, so a pattern that does not compile leaves the rules unchanged.
  auto glob = TRY(Glob::compile(line, syntax));
  auto suffix = glob.literal_suffix();
  (suffix.empty() ? open_ended_ : by_last_byte_[suffix.back()]).push_back(static_cast<int>(rules_.size()));
  rules_.push_back({std::move(glob), negated, anchored, folders_only});
  has_plain_rule_ |= !negated;
  return {};
}

IgnoreRules::Match IgnoreRules::match(std::string_view path, bool is_folder) const {
  if (rules_.empty() || path.empty()) return Match::None;
  auto name = path.substr(path.rfind('/') + 1);

  int last = -1;
  auto try_rules = [&](const std::vector<int>& indices) {
    // Rules at or before the best match cannot change the outcome. If rule 4 matched in the first
    // list, only open-ended rules from 5 up are still tried.
    for (auto index = indices.rbegin(); index != indices.rend() && *index > last; ++index) {
      const auto& rule = rules_[*index];
      if ((is_folder || !rule.folders_only) && rule.glob.matches(rule.anchored ? path : name)) last = *index;
    }
  };
  if (auto found = by_last_byte_.find(path.back()); found != by_last_byte_.end()) try_rules(found->second);
  try_rules(open_ended_);

  if (last < 0) return Match::None;
  return rules_[last].negated ? Match::Negated : Match::Plain;
}

}  // namespace zuvo::os
