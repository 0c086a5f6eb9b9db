// Walks a folder tree the way git and search tools see it.
//
// .ignore and .gitignore files count in the walked folders and in those above the root, inside a git
// repository or not; so do the repository's exclude file and the user's global one. Links are reported and
// never followed. Whatever cannot be read is passed over in silence.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/task/cancel.h"
#include "os/file_info.h"
#include "os/ignore_rules.h"

namespace zuvo::os {

// The views last for one call of the visitor or filter. All three end in a NUL, so data() is a C string.
struct WalkEntry {
  std::string_view path;      // absolute
  std::string_view relative;  // to the root of the walk
  std::string_view name;
  FileKind kind;
  size_t depth;  // 1 for the children of the root

  bool is_file() const { return kind == FileKind::File; }
  bool is_folder() const { return kind == FileKind::Folder; }
};

struct WalkOptions {
  // Whether names that begin with "." are walked.
  bool include_hidden = false;
  // When false, only .ignore files count.
  bool use_git_rules = true;
  std::optional<size_t> max_depth;
  // Larger files are left out. This costs a system call for each file: a visitor that opens them anyway
  // does better to check for itself.
  std::optional<uint64_t> max_file_size;
  // Ignore patterns with the sense inverted, which win over ignore files and the hidden rule: a plain
  // pattern admits, one with "!" leaves out. Once there is a plain one, files that match none are left out.
  IgnoreRules overrides;
  // An entry for which this is false is neither visited nor entered, whatever else admits it.
  std::function<bool(const WalkEntry&)> filter;
};

enum class Walk { Continue, Stop };
using WalkVisitor = std::function<Walk(const WalkEntry&)>;

// Visits everything below `root` (not the root itself, to which no rule applies) on the calling thread:
// depth first, in the file system's order. `root` should be canonical, or the wrong folders count as being
// above it. Returns false when the visitor or the token ended the walk early.
bool walk(const Path& root, const WalkOptions& options, const Cancel& cancel, const WalkVisitor& visitor);

// The same on `threads` threads, the caller's among them, in no order. `make_visitor` is called on the
// calling thread, once for each; a visitor is only ever used by one thread, the filter by all.
bool walk_parallel(const Path& root, const WalkOptions& options, size_t threads, const Cancel& cancel,
                   const std::function<WalkVisitor()>& make_visitor);

}  // namespace zuvo::os
