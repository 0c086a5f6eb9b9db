/*
 * Unpacks an archive from memory in one pass. Each stored path is reduced to the part below its
 * top folder; entries with no acceptable remainder are skipped, and folders and files are created
 * under `target` as they come. Every failure is labelled by the step that met it, so a caller can
 * tell a bad archive from a full disk.
 */
#include "project/plugins/tar_unpack.h"

#include "base/text.h"
#include "os/archive.h"
#include "os/folder.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"

namespace zuvo::plugins {
namespace {

using Kind = TarUnpackError::Kind;

constexpr size_t max_entries = 20'000;
constexpr uint64_t max_file_bytes = 2 << 20;
constexpr uint64_t max_total_bytes = 100 << 20;

template <class T>
Result<T, TarUnpackError> failing_as(Kind kind, Result<T> result) {
  return map_error(std::move(result), [&](Error error) { return TarUnpackError{kind, error.message}; });
}

// The first component goes whatever it is: a name, a root, a drive or a network share.
std::optional<Path> path_below_top_folder(std::string_view stored) {
  auto path = text::replace_all(stored, "\\", "/");
  if (path.starts_with("//")) return std::nullopt;
  // "C:\evil" leaves "/evil", which is turned down for being absolute.
  if (instructions::has_drive_prefix(path)) return instructions::safe_relative_path(path.substr(2));
  auto halves = text::split_once(path, "/");
  if (!halves) return std::nullopt;
  // The "./" keeps the remainder relative: "top//x" becomes ".//x" and not "/x".
  return instructions::safe_relative_path(fmt::format("./{}", halves->second));
}

}  // namespace

Result<size_t, TarUnpackError> tar_unpack(std::string_view archive, const Path& target) {
  TRY(failing_as(Kind::WriteFailure, os::create_folders(target)));
  auto reader = TRY(failing_as(Kind::Unreadable, os::TarReader::from_memory(archive)));

  size_t files = 0;
  uint64_t bytes = 0;
  for (size_t entries = 0;; ++entries) {
    auto entry = TRY(failing_as(Kind::Unreadable, reader.next()));
    if (!entry) return files;
    // Exactly 20,000 entries pass, and skipped ones count too.
    if (entries == max_entries) return fail(TarUnpackError{Kind::TooLarge});
    auto relative = path_below_top_folder(entry->path);
    if (!relative) continue;

    if (entry->kind == os::TarEntry::Kind::Folder) {
      TRY(failing_as(Kind::WriteFailure, os::create_folders(target / *relative)));
    } else if (entry->kind == os::TarEntry::Kind::File && entry->size <= max_file_bytes) {
      // Added up before the content is read: 50 files of 2 MiB just fit, and the next one fails
      // unread. Larger files are skipped without counting.
      bytes += entry->size;
      if (bytes > max_total_bytes) return fail(TarUnpackError{Kind::TooLarge});
      auto content = TRY(failing_as(Kind::Unreadable, reader.read_all()));
      TRY(failing_as(Kind::WriteFailure, instructions::write_with_parents(target / *relative, content)));
      ++files;
    }
  }
}

}  // namespace zuvo::plugins
