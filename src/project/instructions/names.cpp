/*
 * Decides whether names and relative paths have an acceptable form. The path checks are layered:
 * org_safe_relative_path refuses a leading `./`, safe_relative_path refuses drive prefixes and
 * backslashes, and local_relative_path rebuilds the path from its parts.
 */
#include "project/instructions/names.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::instructions {

bool is_valid_slug(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '-' || name[0] == '_') return false;
  return std::ranges::all_of(name, [](char character) {
    return (character >= 'a' && character <= 'z') || text::is_ascii_digit(character) || character == '-' ||
           character == '_';
  });
}

bool is_valid_command_name(std::string_view name) {
  // Each part between colons must be a slug by itself, so `a::b` fails on its empty middle.
  return name.size() <= 200 && std::ranges::all_of(text::split(name, ":"), is_valid_slug);
}

bool has_extension(std::string_view file_name, std::string_view extension) {
  // A name such as `.json` has nothing before its dot and so has no extension.
  auto halves = text::rsplit_once(file_name, ".");
  return halves && !halves->first.empty() && text::equal_ignoring_ascii_case(halves->second, extension);
}

bool has_drive_prefix(std::string_view path) {
  return path.size() >= 2 && text::is_ascii_alphabetic(path[0]) && path[1] == ':';
}

std::optional<Path> safe_relative_path(std::string_view path) {
  if (has_drive_prefix(path) || path.contains('\\')) return std::nullopt;
  return local_relative_path(path);
}

std::optional<Path> local_relative_path(std::string_view path) {
  if (path.starts_with('/') || path.contains('\0')) return std::nullopt;
  Path relative;
  for (auto name : text::split(path, "/")) {
    // Refused even where the path would stay inside, as in `a/../b`.
    if (name == "..") return std::nullopt;
    if (!name.empty() && name != ".") relative /= name;
  }
  // Nothing is left of a path made of dots and slashes, such as `./.`.
  if (relative.empty()) return std::nullopt;
  return relative;
}

std::optional<Path> org_safe_relative_path(std::string_view path) {
  if (path == "." || path.starts_with("./")) return std::nullopt;
  return safe_relative_path(path);
}

}  // namespace zuvo::instructions
