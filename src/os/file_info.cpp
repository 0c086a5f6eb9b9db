/*
 * Asks the system about a path or an open descriptor and turns the answer into a FileInfo, a yes
 * or no, or a resolved path. The three info functions differ only in the call that they hand to
 * describe(), which does the conversion. The yes-or-no functions build on them and turn any error
 * into false.
 */
#include "os/file_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "os/system_call.h"

namespace zuvo::os {
namespace {

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::File;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISLNK(mode)) return FileKind::Link;
  return FileKind::Other;
}

// A file system can hold times that a count of nanoseconds cannot.
std::chrono::system_clock::time_point time_of(timespec time) {
  // A signed 64-bit count of nanoseconds ends near 9.22 billion seconds, so this bound leaves room
  // for the nanoseconds added below. A time of 10 billion seconds comes out as 9 billion.
  constexpr std::int64_t farthest_second = 9'000'000'000;
  auto seconds =
      std::chrono::seconds(std::clamp<std::int64_t>(time.tv_sec, -farthest_second, farthest_second));
  return std::chrono::system_clock::time_point(seconds + std::chrono::nanoseconds(time.tv_nsec));
}

template <class Stat>
Result<FileInfo> describe(Stat&& ask) {
  struct stat status{};
  TRY(system_action([&] { return ask(&status); }));
  return FileInfo{.kind = kind_of(status.st_mode),
                  .size = static_cast<std::uint64_t>(status.st_size),
                  .mode = status.st_mode & ALLPERMS,
                  .modified = time_of(status.st_mtim)};
}

bool has_kind(const Result<FileInfo>& info, FileKind kind) {
  return info && info->kind == kind;
}

}  // namespace

std::int64_t FileInfo::modified_ms() const {
  // The cast cuts towards zero: 1.9996 seconds gives 1999.
  return std::chrono::duration_cast<std::chrono::milliseconds>(modified.time_since_epoch()).count();
}

Result<FileInfo> file_info(const Path& path) {
  auto name = TRY(c_path(path));
  return describe([&](struct stat* status) { return ::stat(name, status); });
}

Result<FileInfo> file_info(const Descriptor& descriptor) {
  return describe([&](struct stat* status) { return ::fstat(descriptor.get(), status); });
}

Result<FileInfo> link_info(const Path& path) {
  auto name = TRY(c_path(path));
  return describe([&](struct stat* status) { return ::lstat(name, status); });
}

bool exists(const Path& path) {
  return file_info(path).has_value();
}

bool is_file(const Path& path) {
  return has_kind(file_info(path), FileKind::File);
}

bool is_folder(const Path& path) {
  return has_kind(file_info(path), FileKind::Folder);
}

bool is_executable(const Path& path) {
  // Folders carry the execute bit too, as leave to enter them, hence the check for a file first.
  // access() goes by the real user id, not the effective one.
  return is_file(path) && ::access(path.c_str(), X_OK) == 0;
}

bool is_link(const Path& path) {
  return has_kind(link_info(path), FileKind::Link);
}

bool name_is_taken(const Path& path) {
  return link_info(path).has_value();
}

Result<Path> canonical(const Path& path) {
  // realpath() needs room for PATH_MAX bytes in a buffer that it is given.
  char resolved[PATH_MAX];
  if (!::realpath(TRY(c_path(path)), resolved)) return fail(Error::from_errno(errno));
  return Path(resolved);
}

Path canonical_or_same(const Path& path) {
  return os::canonical(path).value_or(path);
}

Result<Path> read_link(const Path& path) {
  auto name = TRY(c_path(path));
  char target[PATH_MAX];
  auto length = TRY(system_call([&] { return ::readlink(name, target, sizeof target); }));
  // readlink() writes no closing zero, so the length alone marks the end.
  return Path(target, target + length);
}

}  // namespace zuvo::os
