#include "project/git/diff_splitter.h"

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::git {
namespace {

// Git writes an unusual name as a string of C, with three octal digits for a byte outside ASCII.
std::string unquote(std::string_view name) {
  constexpr std::string_view letters = "abfnrtv";
  constexpr std::string_view meanings = "\a\b\f\n\r\t\v";
  if (name.size() < 2 || !name.starts_with('"')) return std::string(name);

  std::string bytes;
  for (std::size_t at = 1; at + 1 < name.size(); ++at) {
    if (name[at] != '\\') {
      bytes += name[at];
    } else if (auto byte = text::parse_number<std::uint8_t>(name.substr(++at, 3), 8)) {
      bytes += static_cast<char>(*byte);
      at += 2;
    } else {
      auto letter = letters.find(name[at]);
      bytes += letter == std::string_view::npos ? name[at] : meanings[letter];
    }
  }
  return utf8::lossy(bytes);
}

// Without renames, "a/<name> b/<name>" has two halves of one length, whatever the name holds.
std::string header_path(std::string_view names) {
  auto second = unquote(names.substr(std::min(names.size() / 2 + 1, names.size())));
  return std::string(text::strip_prefix(second, "b/").value_or(""));
}

}  // namespace

std::vector<protocol::GitFileDiff> split_diff(std::string_view diff, std::size_t cap) {
  std::vector<protocol::GitFileDiff> files;
  bool in_hunks = false;
  while (!diff.empty()) {
    auto line = diff.substr(0, std::min(diff.find('\n'), diff.size() - 1) + 1);
    diff.remove_prefix(line.size());

    if (auto names = text::strip_prefix(line, "diff --git ")) {
      files.push_back({.path = header_path(text::trim_end(*names, "\n"))});
      in_hunks = false;
    }
    if (files.empty()) continue;

    auto& file = files.back();
    if (file.diff.size() < cap) file.diff += line;
    if (line.starts_with("@@")) in_hunks = true;
    if (in_hunks && line.starts_with('+')) ++file.plus;
    if (in_hunks && line.starts_with('-')) ++file.minus;
  }
  return files;
}

}  // namespace zuvo::git
