#include "project/git/diff_splitter.h"

#include <utility>

#include "base/text.h"
#include "base/utf8.h"
#include "project/sandbox/output_capture.h"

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

// The runner keeps the head and the tail of a long output, cut by bytes, around a line that counts the bytes
// left out. The pieces of lines on either side of it are left out as well, and the line is kept as a cut.
class Cut {
 public:
  // Whether the line is the runner's, which is then held until the line after it shows where the cut ends.
  bool begins_at(std::string_view line, std::vector<protocol::GitFileDiff>& files,
                 std::size_t last_appended) {
    auto omitted = sandbox::omitted_bytes(text::trim_end(line, "\n"));
    if (!omitted) return false;
    // The runner ends the head with a line feed of its own.
    if (!files.empty()) files.back().diff.resize(files.back().diff.size() - last_appended);
    omitted_ = *omitted + (last_appended > 0 ? last_appended - 1 : 0);
    open_ = true;
    return true;
  }

  // Whether the line is the piece that the tail begins with.
  bool takes(std::string_view line, std::vector<protocol::GitFileDiff>& files, std::size_t cap) {
    if (!open_) return false;
    bool piece = !line.starts_with("diff --git ");
    if (piece) omitted_ += line.size();
    end(files, cap);
    return piece;
  }

  void end(std::vector<protocol::GitFileDiff>& files, std::size_t cap) {
    if (!std::exchange(open_, false) || files.empty()) return;
    auto& file = files.back();
    if (file.diff.size() < cap) file.diff += sandbox::omission_line(omitted_) + "\n";
  }

 private:
  bool open_ = false;
  std::uint64_t omitted_ = 0;
};

}  // namespace

std::vector<protocol::GitFileDiff> split_diff(std::string_view diff, std::size_t cap) {
  std::vector<protocol::GitFileDiff> files;
  bool in_hunks = false;
  Cut cut;
  std::size_t last_appended = 0;
  while (!diff.empty()) {
    auto line = diff.substr(0, std::min(diff.find('\n'), diff.size() - 1) + 1);
    diff.remove_prefix(line.size());
    if (cut.begins_at(line, files, last_appended) || cut.takes(line, files, cap)) {
      last_appended = 0;
      continue;
    }

    if (auto names = text::strip_prefix(line, "diff --git ")) {
      files.push_back({.path = header_path(text::trim_end(*names, "\n"))});
      in_hunks = false;
    }
    if (files.empty()) continue;

    auto& file = files.back();
    last_appended = file.diff.size() < cap ? line.size() : 0;
    file.diff += line.substr(0, last_appended);
    if (line.starts_with("@@")) in_hunks = true;
    if (in_hunks && line.starts_with('+')) ++file.plus;
    if (in_hunks && line.starts_with('-')) ++file.minus;
  }
  cut.end(files, cap);
  return files;
}

bool is_cut(std::string_view diff) {
  for (auto at = diff.find("\n[… "); at != std::string_view::npos; at = diff.find("\n[… ", at + 1)) {
    auto line = diff.substr(at + 1);
    if (sandbox::omitted_bytes(line.substr(0, line.find('\n')))) return true;
  }
  return false;
}

}  // namespace zuvo::git
