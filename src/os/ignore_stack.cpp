/*
 * Decides whether a walk should skip a path, from ignore files stacked folder by folder. `above`
 * enters every ancestor of the starting point, and `entering` then yields a new stack for each
 * folder below. Layers are linked from inner to outer and shared, so a copy costs a few pointers
 * and sibling folders never affect each other. The .ignore files and git's rules form separate
 * chains; `ignores` walks the first, then the second, and stops at the first layer with an
 * opinion.
 */
#include "os/ignore_stack.h"

#include <optional>

#include "base/text.h"
#include "os/file.h"
#include "os/user_folders.h"

namespace zuvo::os {
namespace {

constexpr size_t max_ignore_file_bytes = 8 << 20;

// A file that is missing or cannot be read counts as empty, so callers need not check for it
// first.
std::string read_or_empty(const Path& path) {
  return read_bytes(path, max_ignore_file_bytes).value_or("");
}

// The last value of core.excludesFile in the text of a git configuration file.
std::optional<std::string> configured_excludes_file(std::string_view config) {
  std::optional<std::string> found;
  bool in_core = false;
  for (auto line : text::lines(config)) {
    line = text::trim(line);
    if (line.starts_with('[')) in_core = text::ascii_lower(line).starts_with("[core]");
    auto equals = line.find('=');
    if (!in_core || equals == line.npos) continue;
    if (text::ascii_lower(text::trim(line.substr(0, equals))) != "excludesfile") continue;

    auto value = text::trim(line.substr(equals + 1));
    if (value.starts_with('"')) {
      // Quotes protect `#` and `;`, which start a comment in a bare value. Without a closing
      // quote, the rest of the line is taken.
      found = value.substr(1, value.find('"', 1) - 1);
    } else {
      found = text::trim(value.substr(0, value.find_first_of("#;")));
    }
  }
  return found;
}

Path global_ignore_file() {
  auto home = home_folder().value_or("/");
  auto config = config_folder().value_or("/");

  // The first file that sets the value wins, so .gitconfig overrides git/config.
  for (const auto& file : {home / ".gitconfig", config / "git/config"}) {
    auto configured = configured_excludes_file(read_or_empty(file));
    if (configured) return configured->starts_with("~/") ? home / configured->substr(2) : Path(*configured);
  }
  return config / "git/ignore";
}

// In a linked worktree or a submodule, .git is a file that points at the real folder.
Path exclude_file(const Path& repository) {
  constexpr std::string_view label = "gitdir:";
  auto folder = repository / ".git";
  if (auto pointer = read_or_empty(folder); pointer.starts_with(label)) {
    // An absolute target replaces `repository` in the join; a relative one is resolved against it.
    folder = repository / text::trim(std::string_view(pointer).substr(label.size()));
    // A linked worktree's folder names the shared one in `commondir`, often as `../..`. Where that
    // file is absent, the empty text leaves the folder the same.
    folder /= text::trim(read_or_empty(folder / "commondir"));
  }
  return folder / "info/exclude";
}

}  // namespace

void IgnoreStack::Markers::notice(std::string_view name) {
  ignore |= name == ".ignore";
  gitignore |= name == ".gitignore";
  git |= name == ".git";
}

IgnoreStack IgnoreStack::above(const std::string& folder, bool use_git_rules) {
  IgnoreStack stack;
  if (use_git_rules) {
    auto text = read_or_empty(global_ignore_file());
    stack.global_rules_ = std::make_shared<const IgnoreRules>(IgnoreRules::parse(text));
    // Needs global_rules_, which becomes the bottom layer.
    stack.start_git_rules(folder);
  }
  // For /a/b/ this enters / and /a/ but not /a/b/ itself, which is left to the caller. The slash
  // at the end of `folder` is what ends the loop.
  for (size_t slash = 0; slash + 1 < folder.size(); slash = folder.find('/', slash + 1)) {
    auto ancestor = folder.substr(0, slash + 1);
    bool is_repository = name_is_taken(ancestor + ".git");
    // No listing of the ancestors is at hand, so both ignore files are simply tried.
    stack = stack.entering(ancestor, {.ignore = true, .gitignore = true, .git = is_repository});
  }
  return stack;
}

IgnoreStack IgnoreStack::entering(const std::string& folder, Markers markers) const {
  auto stack = *this;
  if (markers.ignore) push_file(stack.plain_, folder, folder + ".ignore");
  if (!global_rules_) return stack;
  // Later layers are stronger, so the order is the global rules, info/exclude, then .gitignore.
  if (markers.git) {
    stack.start_git_rules(folder);
    push_file(stack.git_, folder, exclude_file(folder));
  }
  if (markers.gitignore) push_file(stack.git_, folder, folder + ".gitignore");
  return stack;
}

bool IgnoreStack::ignores(std::string_view path, bool is_folder) const {
  for (const Layer* layer : {plain_.get(), git_.get()}) {
    for (; layer; layer = layer->outer.get()) {
      // Rules see paths relative to their own folder: the layer of /a/ has length 3 and gets
      // b/c.txt for /a/b/c.txt.
      auto match = layer->rules->match(path.substr(layer->folder_length), is_folder);
      // A negated match also ends the search, so a `!` rule in .ignore overrides git's rules.
      if (match != IgnoreRules::Match::None) return match == IgnoreRules::Match::Plain;
    }
  }
  return false;
}

void IgnoreStack::push_file(Layers& layers, const std::string& folder, const std::string& file) {
  auto rules = IgnoreRules::parse(read_or_empty(file));
  if (rules.empty()) return;
  auto shared = std::make_shared<const IgnoreRules>(std::move(rules));
  layers = std::make_shared<const Layer>(Layer{std::move(shared), folder.size(), layers});
}

void IgnoreStack::start_git_rules(const std::string& folder) {
  // Having no outer layer cuts off an enclosing repository. The global rules are added anew, so
  // that their anchored patterns count from this one's root.
  git_ = std::make_shared<const Layer>(Layer{global_rules_, folder.size(), nullptr});
}

}  // namespace zuvo::os
