/*
 * Walks a project folder once, tallies the files it meets in a Census, and turns the tallies into
 * a few lines of text. The walk ends early at the file limit or when the time budget runs out, and
 * the count is then given as approximate. SummaryCache stands in front of this and walks again
 * only when it has no text for a root or the text has grown too old.
 */
#include "project/index/project_summary.h"

#include <set>

#include "base/text.h"
#include "base/utf8.h"
#include "os/walk.h"
#include "project/index/file_names.h"
#include "project/index/tally.h"

namespace zuvo::index {
namespace {

constexpr auto summary_lifetime = 600s;
constexpr size_t max_files = 20'000;
constexpr size_t listed_languages = 6;
constexpr size_t listed_folders = 12;

constexpr std::string_view key_file_names[] = {"README",       "README.md",      "README.rst", "README.txt",
                                               "AGENTS.md",    "CLAUDE.md",      "Makefile",   "Cargo.toml",
                                               "package.json", "pyproject.toml", "go.mod"};

// Headers ending in `h` count as C, in a C++ project too. A file with an unlisted extension gets
// no language and so stays out of the shares.
std::optional<std::string_view> language_name(std::string_view file) {
  static const std::pair<std::string_view, std::vector<std::string_view>> languages[] = {
      {"Rust", {"rs"}},
      {"TypeScript", {"ts", "tsx", "mts", "cts"}},
      {"JavaScript", {"js", "jsx", "mjs", "cjs"}},
      {"Python", {"py", "pyi"}},
      {"Go", {"go"}},
      {"Java", {"java"}},
      {"Kotlin", {"kt", "kts"}},
      {"Swift", {"swift"}},
      {"Ruby", {"rb"}},
      {"PHP", {"php"}},
      {"C", {"c", "h"}},
      {"C++", {"cc", "cpp", "cxx", "hpp"}},
      {"C#", {"cs"}},
      {"Dart", {"dart"}},
      {"Shell", {"sh", "bash", "zsh"}},
      {"CSS", {"css", "scss"}},
      {"HTML", {"html"}},
      {"Markdown", {"md", "mdx"}},
      {"JSON", {"json"}},
      {"TOML", {"toml"}},
      {"YAML", {"yaml", "yml"}},
  };
  auto extension = file_extension(file);
  for (const auto& [name, extensions] : languages) {
    if (text::is_one_of(extension, extensions)) return name;
  }
  return std::nullopt;
}

struct Census {
  size_t files = 0;
  bool truncated = false;
  Tally languages;
  Tally folders;
  std::set<std::string> key_files;

  void add(std::string_view path) {
    ++files;
    // A nested file counts towards its first folder however deep it lies: `src/a/b.rs` adds one to
    // `src`. Only a path without a slash can be a key file, so `docs/README.md` is not listed as
    // one.
    if (auto top = text::split_once(path, "/")) {
      folders.add(utf8::lossy(top->first));
    } else if (text::is_one_of(path, key_file_names)) {
      key_files.emplace(path);
    }
    if (auto language = language_name(path)) languages.add(*language);
  }
};

Census take_census(const Path& root, Duration budget) {
  Census census;
  os::WalkOptions options{.filter = [](const os::WalkEntry& entry) {
    return !entry.is_folder() || summary_dir_filter(entry.name);
  }};
  auto count_file = [&](const os::WalkEntry& entry) {
    if (!entry.is_file()) return os::Walk::Continue;
    // Tested before counting, so a project of exactly 20,000 files is counted in full and it takes
    // one more file to end the walk.
    if (census.files == max_files) return os::Walk::Stop;
    census.add(entry.relative);
    return os::Walk::Continue;
  };
  census.truncated =
      !os::walk(os::canonical_or_same(root), options, Cancel().with_timeout(budget), count_file);
  return census;
}

// Shares are among the files of a known language, rounded half up.
std::string language_shares(const Tally& languages) {
  // Adding half the total before the division does the rounding: 2 files of 3 give (200 + 1) / 3 =
  // 67. The total must not be zero, which the caller checks. Languages beyond the listed ones
  // still count in the total, so the shares may add up to less than 100.
  std::vector<std::string> shares;
  for (auto [name, count] : languages.largest(listed_languages)) {
    shares.push_back(fmt::format("{} {}%", name, (count * 100 + languages.total() / 2) / languages.total()));
  }
  return text::join(shares, ", ");
}

std::string folder_sizes(const Tally& folders) {
  std::vector<std::string> sizes;
  for (auto [name, count] : folders.largest(listed_folders))
    sizes.push_back(fmt::format("{}/ ({})", name, count));
  return text::join(sizes, ", ");
}

}  // namespace

std::string summarize_project(const Path& root, Duration budget) {
  Census census = take_census(root, budget);
  if (census.files == 0) return {};

  auto summary = fmt::format("{}{} files", census.truncated ? "about " : "", census.files);
  if (census.languages.total() > 0) summary += "; languages: " + language_shares(census.languages);
  summary += '\n';
  if (census.folders.total() > 0)
    summary += fmt::format("Top-level folders: {}\n", folder_sizes(census.folders));
  if (!census.key_files.empty())
    summary += fmt::format("Key files: {}\n", text::join(census.key_files, ", "));
  return summary;
}

std::string SummaryCache::project_summary(const Path& root, Instant now) {
  {
    std::lock_guard lock(mutex_);
    auto known = entries_.find(root);
    if (known != entries_.end() && now - known->second.made_at < summary_lifetime) return known->second.text;
  }
  // With the lock released, two threads that both find nothing may both walk, and the later one to
  // store replaces the other's text. The age counts from `now`, which was taken before the walk.
  auto summary = summarize_project(root);
  std::lock_guard lock(mutex_);
  entries_[root] = {now, summary};
  return summary;
}

}  // namespace zuvo::index
