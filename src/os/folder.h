// Listing, creating, copying and removing folders. Safe to call from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "os/file.h"

namespace zuvo::os {

struct FolderEntry {
  std::string name;
  FileKind kind;  // of the entry itself: a link is a Link

  bool operator==(const FolderEntry&) const = default;
};

// Sorted by the bytes of the names, without "." and "..".
Result<std::vector<FolderEntry>> list_folder(const Path& folder);
// The same, of what could be read: a failure partway ends the listing with the entries read before it.
std::vector<FolderEntry> list_folder_readable(const Path& folder);

// The first entry, in the order in which the system lists them, whose name `wanted` accepts; none when no
// entry does. Reading stops there, so a failure to read further cannot lose it.
Result<std::optional<FolderEntry>> find_in_folder(const Path& folder,
                                                  const std::function<bool(std::string_view name)>& wanted);

// One level; fails with EEXIST when the name is taken.
Result<> create_folder(const Path& folder, Access access = Access::Ordinary);

// With every missing ancestor. A folder that exists is no failure, and is made private when that is asked.
Result<> create_folders(const Path& folder, Access access = Access::Ordinary);

Result<> remove_empty_folder(const Path& folder);

// Removes a file, a link, or a folder with all that is in it. Links are never followed.
Result<> remove_tree(const Path& path);

// Copies a file or a folder to a name that is not taken yet. Links and special files inside a folder are
// left out. What was copied before a failure stays.
Result<> copy_tree(const Path& from, const Path& to);

// Writes to the disk what the folder lists, so that a name made or moved in it survives a power cut.
Result<> sync_folder(const Path& folder);

// The same for every file and folder below `path`, and for `path` itself. Links are not followed.
Result<> sync_tree(const Path& path);

// Removes the folders directly in `folder` that were last written more than `age` ago. Files and links stay.
void prune_folders_older_than(const Path& folder, std::chrono::nanoseconds age);

// A fresh private folder that is removed with this object.
class TemporaryFolder {
 public:
  // Named `prefix` and six random characters, in `parent` or else in the system's temporary folder.
  static Result<TemporaryFolder> create(std::string_view prefix, const Path& parent = {});

  TemporaryFolder(TemporaryFolder&& other) noexcept : path_(other.release()) {}
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  ~TemporaryFolder();

  const Path& path() const { return path_; }  // canonical

  // Keeps the folder.
  Path release() { return std::exchange(path_, {}); }

 private:
  explicit TemporaryFolder(Path path) : path_(std::move(path)) {}

  Path path_;
};

}  // namespace zuvo::os
