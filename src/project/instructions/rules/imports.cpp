/*
 * Replaces the import lines of a rule with the text of the files they name. expand() walks the
 * lines and hands each target to import_file(), which reads the file and calls expand() on it with
 * that file's own folder, so relative targets count from the file they stand in. The chain and
 * both counters are shared by the whole recursion, so an Expansion serves one rule.
 */
#include "project/instructions/rules/imports.h"

#include <algorithm>

#include "base/text.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

// Compared with a chain that includes the rule itself: the rule, 1.md, 2.md and 3.md make four
// entries, so an import in 3.md is refused.
constexpr size_t max_import_depth = 3;

// Three levels of files that hold nothing but imports would multiply into terabytes, and an untrusted
// project's rules are expanded too. Both bounds lie far beyond what is kept of any rule.
constexpr size_t max_imports_per_rule = 1'000;
constexpr size_t max_imported_bytes_per_rule = 4 << 20;

std::optional<std::string_view> import_target(std::string_view trimmed_line) {
  auto target = text::strip_prefix(trimmed_line, "@");
  // The target must be exactly one word, which leaves "@", "@ a.md" and "@a b.md" as text.
  if (!target || text::split_whitespace(*target) != std::vector{*target}) return std::nullopt;
  // "@docs/a" and "@Style.MD" are imports, while a mention such as "@someone" is not.
  if (!target->contains('/') && !text::ascii_lower(*target).ends_with(".md")) return std::nullopt;
  return target;
}

class Expansion {
 public:
  Expansion(const Path& file, const Path& import_root)
      : root_(import_root), chain_{os::canonical_or_same(file)} {}

  std::string expand(std::string_view body, const Path& folder) {
    std::string expanded;
    bool in_code = false;
    for (auto line : text::lines(text::trim(body))) {
      auto trimmed = text::trim(line);
      if (trimmed.starts_with("```")) in_code = !in_code;
      auto target = in_code ? std::nullopt : import_target(trimmed);
      auto imported = target ? import_file(folder / *target) : std::nullopt;
      expanded += imported ? text::trim_end(*imported, "\n") : line;
      expanded += '\n';
    }
    return expanded;
  }

 private:
  std::optional<std::string> import_file(const Path& path) {
    if (chain_.size() > max_import_depth) return std::nullopt;
    // Failed imports count too. The bytes are tested before reading, so the last file may
    // overshoot the bound.
    if (++imports_ > max_imports_per_rule || bytes_ > max_imported_bytes_per_rule) return std::nullopt;
    auto resolved = os::canonical(path);
    // Only files still being expanded are refused; one file may be imported twice side by side.
    if (!resolved || std::ranges::count(chain_, *resolved) > 0) return std::nullopt;
    auto file = read_text_file_within(*resolved, root_);
    if (!file) return std::nullopt;

    bytes_ += file->text.size();
    chain_.push_back(*resolved);
    auto expanded = expand(frontmatter_parse(file->text).body, resolved->parent_path());
    chain_.pop_back();
    return expanded;
  }

  Path root_;
  std::vector<Path> chain_;  // the files that are being expanded, the rule itself first
  size_t imports_ = 0;
  size_t bytes_ = 0;
};

}  // namespace

std::string rule_expand_imports(std::string_view body, const Path& file, const Path& import_root) {
  if (!body.contains('@')) return std::string(text::trim(body));
  return std::string(text::trim(Expansion(file, import_root).expand(body, file.parent_path())));
}

}  // namespace zuvo::instructions
