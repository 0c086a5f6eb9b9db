/*
 * Holds the choices that the searching tools share: which folders a walk skips, how many threads
 * it uses, and how paths are made relative and shortened.
 */
#include "agent/tools/search/workspace_walk.h"

#include <thread>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t most_threads = 8;
constexpr std::size_t threads_when_unknown = 4;
constexpr std::size_t shown_path_chars = 300;
constexpr std::string_view skipped_folders[] = {".git", ".hg",    ".svn",        ".next",       ".venv",
                                                "dist", "target", "__pycache__", "node_modules"};

// Only folders are skipped by name; a file called "target" or "dist" is still seen.
bool walker_entry_filter(const os::WalkEntry& entry) {
  return !entry.is_folder() || !text::is_one_of(entry.name, skipped_folders);
}

}  // namespace

os::WalkOptions workspace_walk_options() {
  return {.filter = walker_entry_filter};
}

std::size_t search_thread_count() {
  // The library returns 0 when it cannot tell, which becomes 4 threads here; 16 processors give 8.
  std::size_t processors = std::thread::hardware_concurrency();
  return processors == 0 ? threads_when_unknown : std::min(processors, most_threads);
}

std::string path_prefix(const sandbox::GuardedFolder& place) {
  // The root needs its own case, since its relative path is "." and would give the prefix "./".
  return place.folder == place.root ? "" : place.folder.lexically_relative(place.root).native() + "/";
}

std::string shown_path(std::string_view path) {
  auto whole = utf8::lossy(path);
  // A path of 350 characters becomes an ellipsis and its last 300, which keeps the file name.
  auto tail = text::last_chars(whole, shown_path_chars);
  return tail.size() == whole.size() ? whole : fmt::format("…{}", tail);
}

}  // namespace zuvo::tools
