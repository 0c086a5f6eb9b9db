/*
 * Finds each folder by asking the environment first and falling back on something more lasting:
 * the account database for the home folder, a fixed place below home for the data, cache and
 * config folders, and a settings file in the config folder for documents and downloads. The
 * lookups build on each other, so a change of HOME moves every default below it. An empty result
 * means that no source gave a usable answer.
 */
#include "os/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include "os/environment.h"
#include "os/file.h"

namespace zuvo::os {
namespace {

// The conventions say to ignore a relative value.
std::optional<Path> folder_in_variable(std::string_view name) {
  auto value = env(name);
  if (!value || !value->starts_with('/')) return std::nullopt;
  return Path(*value);
}

std::optional<Path> home_of_account() {
  passwd account{};
  passwd* found = nullptr;
  char strings[16 * 1024];
  // The call returns 0 with `found` null when the user has no entry, so both are checked. The
  // fields of `account` point into `strings`; the path must be built before this function returns.
  if (::getpwuid_r(::getuid(), &account, strings, sizeof strings, &found) != 0 || !found) return std::nullopt;
  return Path(account.pw_dir);
}

std::optional<Path> in_home(std::string_view relative) {
  auto home = home_folder();
  if (!home) return std::nullopt;
  return *home / relative;
}

std::optional<Path> base_folder(std::string_view variable, std::string_view default_in_home) {
  if (auto folder = folder_in_variable(variable)) return folder;
  return in_home(default_in_home);
}

// The value of a line such as XDG_DOCUMENTS_DIR="$HOME/My \"own\" papers". The last such line holds.
std::optional<std::string> quoted_setting(const std::string& settings, std::string_view name) {
  // The added line feed lets the first line match like the others. A name is thus found at the
  // start of a line and nowhere else, which passes over "#XDG_..." comments.
  auto lines = "\n" + settings;
  auto opening = fmt::format("\n{}=\"", name);
  auto start = lines.rfind(opening);
  if (start == std::string::npos) return std::nullopt;
  std::string value;
  for (auto at = start + opening.size(); at < lines.size() && lines[at] != '\n'; ++at) {
    if (lines[at] == '"') return value;
    // A backslash makes the next character literal, so \" does not end the value: a\"b" gives a"b.
    if (lines[at] == '\\' && at + 1 < lines.size()) ++at;
    value += lines[at];
  }
  // The line ended before a closing quote, and half a value is not used.
  return std::nullopt;
}

std::optional<Path> named_folder(std::string_view name) {
  if (auto folder = folder_in_variable(name)) return folder;
  auto config = config_folder();
  if (!config) return std::nullopt;
  // A missing settings file reads as empty text, in which no name is found.
  auto value = quoted_setting(read_bytes(*config / "user-dirs.dirs").value_or(""), name);
  if (!value) return std::nullopt;
  if (value->starts_with('/')) return Path(*value);

  // Naming the home folder itself is how a folder is switched off.
  constexpr std::string_view home = "$HOME/";
  if (!value->starts_with(home) || *value == home) return std::nullopt;
  // With the home folder /home/u, "$HOME/Papers" becomes /home/u/Papers.
  return in_home(value->substr(home.size()));
}

}  // namespace

std::optional<Path> home_folder() {
  if (auto folder = folder_in_variable("HOME")) return folder;
  return home_of_account();
}

std::optional<Path> data_folder() {
  return base_folder("XDG_DATA_HOME", ".local/share");
}

std::optional<Path> cache_folder() {
  return base_folder("XDG_CACHE_HOME", ".cache");
}

std::optional<Path> config_folder() {
  return base_folder("XDG_CONFIG_HOME", ".config");
}

std::optional<Path> documents_folder() {
  return named_folder("XDG_DOCUMENTS_DIR");
}

std::optional<Path> downloads_folder() {
  return named_folder("XDG_DOWNLOAD_DIR");
}

Path system_temporary_folder() {
  return folder_in_variable("TMPDIR").value_or("/tmp");
}

Result<Path> working_folder() {
  return os::canonical(".");
}

Result<Path> current_program() {
  return read_link("/proc/self/exe");
}

}  // namespace zuvo::os
