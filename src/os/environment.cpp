/*
 * Reads the process environment and looks up programs in a search path. The names that
 * set_for_libraries adds go into one static list, which current_environment subtracts from its
 * copy, so such a variable is still seen by env() but not in that copy.
 */
#include "os/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "os/file_info.h"

namespace zuvo::os {

std::optional<std::string> env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return value;
}

namespace {

// Written only before other threads start, and read after.
std::vector<std::string>& libraries_only() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

Environment current_environment() {
  Environment variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view pair = *entry;
    auto equals = pair.find('=');
    // An entry without '=' is skipped, and of two with the same name the first is kept.
    if (equals != std::string_view::npos) variables.emplace(pair.substr(0, equals), pair.substr(equals + 1));
  }
  for (const auto& name : libraries_only()) variables.erase(name);
  return variables;
}

void set_for_libraries(std::string_view name, std::string_view value) {
  std::string key(name);
  // A variable set to an empty value counts as set.
  if (std::getenv(key.c_str()) != nullptr) return;
  if (::setenv(key.c_str(), std::string(value).c_str(), 0) == 0) libraries_only().push_back(std::move(key));
}

std::optional<Path> find_program(std::string_view name) {
  return find_program(name, env("PATH").value_or(""));
}

std::optional<Path> find_program(std::string_view name, std::string_view search_path) {
  while (!search_path.empty()) {
    auto folder = search_path.substr(0, search_path.find(':'));
    // For "/usr/bin:/bin" this drops 9 characters, the colon included, then min(5, 4) = 4, which
    // ends the loop.
    search_path.remove_prefix(std::min(folder.size() + 1, search_path.size()));
    if (!folder.starts_with('/')) continue;
    if (auto candidate = Path(folder) / name; is_executable(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace zuvo::os
