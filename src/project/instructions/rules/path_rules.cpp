/*
 * Collects the rules for one file and renders them for the model. The path is first made relative
 * to the project; that text is matched against the patterns, and its parent folders are then
 * walked from the outermost inwards. The order of the matches is the order in the rendered text.
 */
#include "project/instructions/rules/path_rules.h"

#include <algorithm>

#include "base/glob.h"
#include "base/text.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/rules/rules.h"
#include "project/instructions/text_file.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

std::optional<Path> relative_to_project(const Path& file, const Path& project_root) {
  // Dropping ".." from the text can name another file when the folder before it is a link, so even
  // "src/../a.ts" is refused.
  if (os::has_parent_component(file)) return std::nullopt;
  // Joining an absolute path replaces the root, so such a path works if it lies in the project.
  auto full = (project_root / file).lexically_normal();
  if (!os::is_within(full, project_root)) return std::nullopt;
  auto relative = full.lexically_relative(project_root);
  if (relative == ".") return std::nullopt;
  return relative;
}

// The relative path never starts with "./", so the pattern must lose it to match. A pattern that
// does not compile matches nothing.
bool glob_matches(std::string_view pattern, std::string_view relative) {
  while (auto shorter = text::strip_prefix(pattern, "./")) pattern = *shorter;
  auto glob = Glob::compile(pattern);
  return glob && glob->matches(relative);
}

void add_folder_files(const Path& project_root, const Path& folder, std::vector<MatchedRule>& matched) {
  std::string previous_body;
  for (auto name : {"AGENTS.md", "CLAUDE.md"}) {
    auto path = project_root / folder / name;
    auto file = read_text_file_within(path, project_root);
    if (!file) continue;
    std::string body(text::trim(frontmatter_parse(file->text).body));
    // Skips a CLAUDE.md that only repeats the AGENTS.md beside it; copies in other folders are not
    // compared.
    if (body.empty() || body == previous_body) continue;
    matched.push_back({path_text(path), rule_title(path_text(folder / name), protocol::RuleScope::Project),
                       excerpt(body, max_rule_chars).text});
    previous_body = std::move(body);
  }
}

}  // namespace

std::vector<MatchedRule> rules_matching_path(std::span<const protocol::ScopedRuleText> scoped_rules,
                                             const Path& project_root, bool project_trusted,
                                             const Path& file) {
  std::vector<MatchedRule> matched;
  auto relative = relative_to_project(file, project_root);
  if (!relative) return matched;

  auto matches_file = [name = path_text(*relative)](const auto& glob) { return glob_matches(glob, name); };
  for (const auto& rule : scoped_rules) {
    if (!std::ranges::any_of(rule.globs, matches_file)) continue;
    matched.push_back({rule.id, rule_title(rule.label, rule.scope), rule.text});
  }
  if (project_trusted) {
    // For "src/ui/a.ts" this visits src, then src/ui. The root is left out, as rules_load() reads
    // its files.
    Path folder;
    for (const auto& name : relative->parent_path()) add_folder_files(project_root, folder /= name, matched);
  }
  return matched;
}

std::string path_rules_render(std::string_view file, std::span<const MatchedRule> rules) {
  auto rendered = fmt::format("Rules that apply to `{}`:\n\n", file);
  for (const auto& rule : rules) rendered += fmt::format("### {}\n\n{}\n\n", rule.title, rule.content);
  return std::string(text::trim_end(rendered));
}

}  // namespace zuvo::instructions
