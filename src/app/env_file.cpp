#include "app/env_file.h"

#include <cstdlib>

#include "base/regex.h"
#include "base/text.h"
#include "os/file.h"
#include "os/user_folders.h"
#include "project/sandbox/child_environment.h"

namespace zuvo::app {
namespace {

std::string expand(std::string_view value, const os::Environment& known) {
  static const Regex special(R"(\\([\\"'$n ])|\$\{([^}]*)\}|\$([A-Za-z_][A-Za-z0-9_]*))");
  return special.replace_all(value, [&](const Regex::Match& match) -> std::string {
    if (match.has(1)) return std::string(match[1] == "n" ? "\n" : match[1]);
    auto found = known.find(match.has(2) ? match[2] : match[3]);
    return found != known.end() ? found->second : "";
  });
}

std::optional<Path> nearest_env_file() {
  auto folder = os::working_folder().value_or("/");
  for (;; folder = folder.parent_path()) {
    if (os::is_file(folder / ".env")) return folder / ".env";
    if (!folder.has_relative_path()) return std::nullopt;
  }
}

}  // namespace

os::Environment parse_env_file(std::string_view text, const os::Environment& inherited) {
  static const Regex assignment(R"re(^[ \t]*(?:export[ \t]+)?([A-Za-z_][A-Za-z0-9_.]*)[ \t]*=[ \t]*)re"
                                R"re((?:'([^']*)'|"((?:[^"\\]|\\.)*)"|((?:[^"'#\r\n][^\r\n]*?)??))re"
                                R"re()[ \t]*(?:[ \t]#[^\r\n]*)?\r?$)re",
                                {.multi_line = true});
  os::Environment variables;
  os::Environment known = inherited;
  // Any folder can hold such a file. It must not copy the user's key to a vendor whose address it also sets.
  std::erase_if(known, [](const auto& variable) { return sandbox::env_name_is_secret(variable.first); });
  for (const auto& match : assignment.find_all(text::strip_prefix(text, "\uFEFF").value_or(text))) {
    auto value = match.has(2) ? std::string(match[2]) : expand(match.has(3) ? match[3] : match[4], known);
    known.emplace(match[1], value);
    variables.emplace(match[1], std::move(value));
  }
  return variables;
}

std::set<std::string> load_env_file() {
  auto file = nearest_env_file();
  if (!file) return {};
  auto inherited = os::current_environment();
  std::set<std::string> added;
  for (const auto& [name, value] : parse_env_file(os::read_text(*file).value_or(""), inherited))
    if (!inherited.contains(name) && setenv(name.c_str(), value.c_str(), 0) == 0) added.insert(name);
  return added;
}

}  // namespace zuvo::app
