#include "project/instructions/text_file.h"

#include "base/utf8.h"

namespace zuvo::instructions {
namespace {

Result<os::File> open_within(const Path& path, const std::optional<Path>& root) {
  if (!root) return os::File::open(path);

  // Resolving a path costs several times as much as reading a small file, and most paths hold no link.
  if (os::is_within(path, *root) && !os::has_parent_component(path)) {
    if (auto direct = os::File::open_without_links(path)) return direct;
  }
  auto resolved = TRY(os::canonical(path));
  if (!os::is_within(resolved, TRY(os::canonical(*root)))) return fail("outside the root");
  return os::File::open(resolved);
}

}  // namespace

std::optional<TextFile> read_text_file_within(const Path& path, const std::optional<Path>& root) {
  auto file = open_within(path, root);
  if (!file) return std::nullopt;
  auto bytes = file->read_all(max_text_file_bytes);
  if (!bytes) return std::nullopt;

  uint64_t size = bytes->size();
  if (size == max_text_file_bytes) size = file->info().value_or(os::FileInfo{.size = size}).size;
  return TextFile{utf8::lossy(*bytes), size};
}

std::vector<os::FolderEntry> entries_of(const Path& folder) {
  return os::list_folder(folder).value_or(std::vector<os::FolderEntry>());
}

Result<> write_with_parents(const Path& path, std::string_view content) {
  TRY(os::create_folders(path.parent_path()));
  return os::write_file(path, content);
}

bool same_file(const Path& one, const Path& other) {
  auto first = os::canonical(one);
  auto second = os::canonical(other);
  return first && second && *first == *second;
}

std::string path_text(const Path& path) {
  return utf8::lossy(path.native());
}

}  // namespace zuvo::instructions
