/*
 * Reads the rule files of every source and gives each a status. rules_load() fixes the order of
 * the sources; RuleLoader reads, expands, cuts and then admits one file at a time, carrying the
 * budgets and the loaded texts from file to file. That order therefore decides which of two equal
 * texts is loaded and which rules still fit. Rules that are not admitted stay in the result with
 * their status, for the settings to show.
 */
#include "project/instructions/rules/rules.h"

#include <unordered_set>

#include "base/text.h"
#include "base/utf8.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/names.h"
#include "project/instructions/organization/org_store.h"
#include "project/instructions/rules/imports.h"
#include "project/instructions/text_file.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

using protocol::RuleScope;
using protocol::RuleStatus;

constexpr size_t max_org_rule_chars = 20'000;

// `import_root` bounds what a rule may import, `read_root` where the rule file itself may lie.
struct Origin {
  RuleScope scope;
  Path import_root;
  // The user's own files may be links to anywhere; the others must stay inside their folder.
  std::optional<Path> read_root;
};

// Takes the rule files in order of precedence: an earlier one wins a duplicate and the budget.
class RuleLoader {
 public:
  explicit RuleLoader(const InstructionSources& sources) : sources_(sources) {}

  void add_file(const Origin& origin, const Path& path, std::string label, bool engine_native = false) {
    auto file = read_text_file_within(path, origin.read_root);
    if (!file) return;
    auto parsed = frontmatter_parse(file->text);
    // Expanded before the cut, so that imported text counts towards the limit.
    auto whole = rule_expand_imports(parsed.body, path, origin.import_root);

    size_t limit = origin.scope == RuleScope::Org ? max_org_rule_chars : max_rule_chars;
    auto [content, truncated] = cut_to(limit, whole);
    auto id = path_text(path);
    // The path serves as id and is what is_disabled() is asked about. If the front matter has
    // "paths", "globs" is ignored even when "paths" is empty: such a rule has no patterns and
    // applies everywhere.
    InstructionRule rule{{.id = id,
                          .scope = origin.scope,
                          .label = std::move(label),
                          .path = id,
                          .bytes = file->size,
                          .approx_tokens = approx_tokens(content),
                          .truncated = truncated,
                          .globs = parsed.list(parsed.fields.contains("paths") ? "paths" : "globs")},
                         std::move(content),
                         engine_native};
    // admit() needs the cut content for the budget and the whole text for finding duplicates, so
    // it runs after `rule` is filled and before it is moved away.
    rule.status = admit(rule, std::move(whole));
    rules_.push_back(std::move(rule));
  }

  void add_folder(const Origin& origin, const Path& folder, std::string_view label) {
    for (const auto& [name, kind] : entries_of(folder)) {
      if (!has_extension(name, "md")) continue;
      // Only the label gets the substitute for a name that is not UTF-8; the file is still opened
      // by its real name.
      add_file(origin, folder / name, fmt::format("{}/{}", label, utf8::is_valid(name) ? name : "rule.md"));
    }
  }

  std::vector<InstructionRule> take() { return std::move(rules_); }

 private:
  static Excerpt cut_to(size_t limit, const std::string& whole) {
    // A text never has more characters than bytes, so they are counted only when the bytes exceed
    // the limit. With 4,500 ASCII letters and a limit of 4,000, the note speaks of 500.
    size_t length = whole.size() <= limit ? whole.size() : text::count_chars(whole);
    if (length <= limit) return {whole, false};
    return excerpt(whole, limit, fmt::format("{} more characters left out", length - limit));
  }

  // A rule that does not fit takes nothing, so a shorter one after it may still be loaded.
  static bool spend(size_t& budget, std::string_view content) {
    size_t length = text::count_chars(content);
    if (length > budget) return false;
    budget -= length;
    return true;
  }

  // The first test that applies gives the status, so an empty file of an untrusted project is
  // Empty, not Untrusted. An organization's rule cannot be disabled, and its patterns do not make
  // it Scoped.
  RuleStatus admit(const InstructionRule& rule, std::string whole) {
    bool from_org = rule.scope == RuleScope::Org;
    if (whole.empty()) return RuleStatus::Empty;
    if (rule.scope == RuleScope::Project && !sources_.project_trusted) return RuleStatus::Untrusted;
    if (!from_org && sources_.is_disabled(rule.id)) return RuleStatus::Disabled;
    if (!from_org && !rule.globs.empty()) {
      return spend(scoped_budget_, rule.content) ? RuleStatus::Scoped : RuleStatus::OverBudget;
    }
    // Compares whole texts, so two long rules that differ only after the cut are no duplicates. A
    // text is recorded only once its rule is loaded: a copy of an over-budget rule is judged
    // afresh.
    if (loaded_texts_.contains(whole)) return RuleStatus::Duplicate;
    if (!spend(from_org ? org_budget_ : unscoped_budget_, rule.content)) return RuleStatus::OverBudget;
    loaded_texts_.insert(std::move(whole));
    return RuleStatus::Loaded;
  }

  const InstructionSources& sources_;
  std::vector<InstructionRule> rules_;
  std::unordered_set<std::string> loaded_texts_;

  // Characters still free.
  size_t org_budget_ = 20'000;
  // Shared by the user's and the project's rules: three of 4,000 characters use it up.
  size_t unscoped_budget_ = 12'000;
  size_t scoped_budget_ = 12'000;
};

}  // namespace

std::vector<InstructionRule> rules_load(const InstructionSources& sources) {
  RuleLoader loader(sources);
  // Without a readable bundle, rule files left in the folder are ignored.
  if (auto stored = sources.org_dir ? org_bundle_read(*sources.org_dir) : std::nullopt) {
    Origin org{RuleScope::Org, *sources.org_dir, sources.org_dir};
    for (const auto& rule : stored->rules)
      loader.add_file(org, org_rule_path(*org.read_root, rule.id), rule.name);
  }
  if (const auto& home = sources.zuvo_home) {
    Origin user{RuleScope::User, *home};
    loader.add_file(user, *home / "AGENTS.md", "AGENTS.md");
    loader.add_folder(user, *home / "rules", "rules");
  }
  if (const auto& root = sources.project_root) {
    Origin project{RuleScope::Project, *root, root};
    loader.add_file(project, *root / "AGENTS.md", "AGENTS.md", /*engine_native=*/true);
    loader.add_file(project, *root / "CLAUDE.md", "CLAUDE.md");
    loader.add_folder(project, *root / ".zuvo/rules", ".zuvo/rules");
    if (sources.import_external) loader.add_folder(project, *root / ".claude/rules", ".claude/rules");
  }
  if (sources.import_external && sources.user_home) {
    // Has the user's scope but comes last, so it gets only the budget the project left and loses
    // to an equal text before it.
    Origin external{RuleScope::User, *sources.user_home / ".claude"};
    loader.add_folder(external, external.import_root / "rules", "~/.claude/rules");
  }
  return loader.take();
}

std::vector<protocol::RuleListEntry> rules_list(const InstructionSources& sources) {
  auto rules = rules_load(sources);
  // Copies only the RuleListEntry part of each rule, leaving out its content.
  return {rules.begin(), rules.end()};
}

std::string rule_title(std::string_view label, RuleScope scope) {
  return fmt::format("{} ({})", label, scope == RuleScope::Org ? "organization" : json::name_of(scope));
}

}  // namespace zuvo::instructions
