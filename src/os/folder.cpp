/*
 * Builds the folder operations on POSIX calls and hands failures back as results. Every listing
 * goes through read_folder, which feeds entries to a callback that can stop it. The operations on
 * whole trees take a finished, sorted list of a folder before they touch its entries, so they
 * never change a folder while reading it and hold no listing open while they recurse.
 * TemporaryFolder ties such a tree to an object's lifetime, with an empty path meaning that it
 * owns nothing.
 */
#include "os/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "os/system_call.h"
#include "os/user_folders.h"

namespace zuvo::os {
namespace {

FileKind kind_of(const Path& folder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return FileKind::File;
    case DT_DIR:
      return FileKind::Folder;
    case DT_LNK:
      return FileKind::Link;
    case DT_UNKNOWN:
      // Some file systems leave the type out of the listing, so the entry itself is asked. If that
      // fails, it gets the kind of a default FileInfo.
      return link_info(folder / entry.d_name).value_or(FileInfo{}).kind;
    default:
      return FileKind::Other;
  }
}

// Works from the deepest missing ancestor down. For /x/y/z where only /x exists, the inner call
// makes /x/y and the outer one z. A relative path ends at the empty parent, which counts as
// present. New ancestors get the same access as the folder itself.
Result<> create_missing_folders(const Path& folder, Access access) {
  if (folder.empty() || is_folder(folder)) return {};
  if (folder.has_relative_path() && !os::exists(folder.parent_path()))
    TRY(create_missing_folders(folder.parent_path(), access));
  auto created = create_folder(folder, access);
  return is_folder(folder) ? Result<>() : created;  // another thread may have been quicker
}

// Hands each entry to `visit` in the system's order until it answers false.
Result<> read_folder(const Path& folder, const std::function<bool(FolderEntry)>& visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(TRY(c_path(folder))), ::closedir);
  if (!listing) return fail(Error::from_errno(errno));
  while (true) {
    // A null from readdir means either the end or a failure, and only errno tells them apart. It
    // is cleared on each round because `visit` or kind_of may have set it.
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (!entry && errno != 0) return fail(Error::from_errno(errno));
    if (!entry) return {};
    std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !visit({std::string(name), kind_of(folder, *entry)})) return {};
  }
}

}  // namespace

namespace {

Result<> collect_folder(const Path& folder, std::vector<FolderEntry>& entries) {
  auto read = read_folder(folder, [&](FolderEntry entry) {
    entries.push_back(std::move(entry));
    return true;
  });
  // Sorts even after a failed read, since list_folder_readable returns the partial list.
  std::ranges::sort(entries, {}, &FolderEntry::name);
  return read;
}

}  // namespace

Result<std::vector<FolderEntry>> list_folder(const Path& folder) {
  std::vector<FolderEntry> entries;
  TRY(collect_folder(folder, entries));
  return entries;
}

std::vector<FolderEntry> list_folder_readable(const Path& folder) {
  std::vector<FolderEntry> entries;
  std::ignore = collect_folder(folder, entries);
  return entries;
}

Result<std::optional<FolderEntry>> find_in_folder(const Path& folder,
                                                  const std::function<bool(std::string_view name)>& wanted) {
  std::optional<FolderEntry> found;
  TRY(read_folder(folder, [&](FolderEntry entry) {
    if (wanted(entry.name)) found = std::move(entry);
    return !found;
  }));
  return found;
}

Result<> create_folder(const Path& folder, Access access) {
  auto name = TRY(c_path(folder));
  // The process's umask narrows either mode further.
  return system_action([&] { return ::mkdir(name, access == Access::Private ? 0700 : 0777); });
}

Result<> create_folders(const Path& folder, Access access) {
  TRY(create_missing_folders(folder, access));
  // The folder may have existed with a wider mode, which creating would not have changed.
  // Ancestors that were already there keep theirs.
  return access == Access::Private ? set_mode(folder, 0700) : Result<>();
}

Result<> remove_empty_folder(const Path& folder) {
  auto name = TRY(c_path(folder));
  return system_action([&] { return ::rmdir(name); });
}

Result<> remove_tree(const Path& path) {
  // With a trailing slash the system would look through a link.
  if (!path.has_filename() && path.has_relative_path()) return remove_tree(path.parent_path());
  if (TRY(link_info(path)).kind != FileKind::Folder) return remove_file(path);
  for (const auto& entry : TRY(list_folder(path))) {
    auto removed = remove_tree(path / entry.name);
    // An entry that someone else removed since the listing is already gone as wanted. Any other
    // failure ends the removal, with the earlier entries deleted.
    if (!removed && removed.error().os_code != ENOENT) return removed;
  }
  return remove_empty_folder(path);
}

Result<> copy_tree(const Path& from, const Path& to) {
  if (!is_folder(from)) return os::copy_file(from, to);
  // Listed before `to` is created, so a copy placed directly inside `from` is not among its own
  // entries.
  auto entries = TRY(list_folder(from));
  TRY(create_folder(to));
  for (const auto& entry : entries) {
    if (entry.kind == FileKind::File || entry.kind == FileKind::Folder)
      TRY(copy_tree(from / entry.name, to / entry.name));
  }
  return {};
}

Result<> sync_folder(const Path& folder) {
  auto name = TRY(c_path(folder));
  // fsync needs a descriptor, and a folder can be opened for reading only. O_DIRECTORY refuses
  // anything else.
  Descriptor listing(TRY(system_call([&] { return ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); })));
  return system_action([&] { return ::fsync(listing.get()); });
}

Result<> sync_tree(const Path& path) {
  auto kind = TRY(link_info(path)).kind;
  if (kind == FileKind::File) return TRY(File::open(path)).sync();
  if (kind != FileKind::Folder) return {};
  // Contents come first and the folder last, and the first failure ends the walk.
  for (const auto& entry : TRY(list_folder(path))) TRY(sync_tree(path / entry.name));
  return sync_folder(path);
}

void prune_folders_older_than(const Path& folder, std::chrono::nanoseconds age) {
  auto entries = list_folder(folder);
  if (!entries) return;
  // A folder's own time changes when names directly in it are added, removed or renamed, not when
  // a file in it is rewritten. With an age of 24 hours, one last changed 25 hours ago goes.
  auto oldest_kept = std::chrono::system_clock::now() - age;
  for (const auto& entry : *entries) {
    auto info = link_info(folder / entry.name);
    if (info && info->kind == FileKind::Folder && info->modified < oldest_kept)
      std::ignore = remove_tree(folder / entry.name);
  }
}

Result<TemporaryFolder> TemporaryFolder::create(std::string_view prefix, const Path& parent) {
  auto base = TRY(os::canonical(parent.empty() ? system_temporary_folder() : parent));
  // mkdtemp writes the random characters over the six X in place, so `name` holds the real path
  // afterwards. It creates the folder with mode 0700.
  auto name = (base / fmt::format("{}XXXXXX", prefix)).string();
  if (!::mkdtemp(name.data())) return fail(Error::from_errno(errno));
  return TemporaryFolder(name);
}

// The folder held so far passes to `other` and is removed when that object is destroyed, not at
// the assignment.
TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  std::swap(path_, other.path_);
  return *this;
}

TemporaryFolder::~TemporaryFolder() {
  if (!path_.empty()) std::ignore = remove_tree(path_);
}

}  // namespace zuvo::os
