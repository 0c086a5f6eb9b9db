/*
 * Opens, reads, writes, replaces and moves files through Linux system calls, and reports failures
 * as Results. Whichever way a File is opened here, if_regular checks it, so folders, FIFOs and
 * devices are refused. Content that must appear whole is first written to an unnamed file that is
 * linked into place when complete. Where that fails, a named temporary file in its stead is
 * filled, renamed, and removed again if a step fails. Replacing a file takes the rename in both
 * cases, since a link cannot take a name that exists.
 */
#include "os/file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>

#include "base/utf8.h"
#include "os/file_replacement.h"
#include "os/system_call.h"

namespace zuvo::os {
namespace {

constexpr std::size_t chunk_size = 64 * 1024;
constexpr std::size_t sync_slice = 1024 * 1024;

// O_NONBLOCK keeps a FIFO from holding up the open, and means nothing to a regular file.
constexpr int open_flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The umask narrows these bits, and they count only when the open creates the file. One that
// exists keeps its mode.
mode_t mode_for(Access access) {
  return access == Access::Private ? 0600 : 0666;
}

// In the same folder, because a rename cannot cross file systems. The random number keeps writers
// apart, and should two still clash, O_EXCL fails the later one.
Path temporary_beside(const Path& path) {
  return path.parent_path() / fmt::format(".tmp.{}.write", std::random_device()());
}

Result<> set_mode(const File& file, unsigned mode) {
  return system_action([&] { return ::fchmod(file.descriptor().get(), mode); });
}

// Some file systems have no owners or modes, and only root may give a file away: neither stops a write.
void inherit_attributes(const File& file, const Path& original) {
  struct stat status{};
  // Without an old regular file there is nothing to inherit, and the new one keeps the mode it was
  // created with.
  if (::stat(original.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  // The owner goes first, because a change of owner can clear the set-user-ID and set-group-ID
  // bits that the mode then restores.
  std::ignore = ::fchown(file.descriptor().get(), status.st_uid, status.st_gid);
  std::ignore = set_mode(file, status.st_mode & ALLPERMS);
}

using Fill = std::function<Result<>(File&)>;

// Makes a file that has no name until it is whole, so that nothing is left if this process is killed
// meanwhile. Not every file system can do that.
Result<> create_when_whole(const Path& path, Access access, const Fill& fill) {
  // A bare file name has an empty parent, which the dot turns into the current folder.
  auto folder = path.parent_path() / ".";
  auto open = [&] { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_for(access)); };
  Descriptor unnamed(TRY(system_call(open)));
  // The name leads to the open descriptor, so `unnamed` must stay open until the link is made.
  Path handle = fmt::format("/proc/self/fd/{}", unnamed.get());
  auto file = TRY(File::append(handle));
  TRY(fill(file));
  // Fails with EEXIST rather than overwrite. AT_SYMLINK_FOLLOW links the file itself, not the
  // entry in /proc that points to it.
  return system_action(
      [&] { return ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW); });
}

// Each slice of a large file starts on its way to the device once written, so that the flush at the end
// waits for little more than the last one.
Result<> write_in_slices(File& file, std::string_view bytes) {
  // Of 2.5 MiB, two slices of 1 MiB are written and started here, and the last 0.5 MiB is left to
  // the final write.
  while (bytes.size() > sync_slice) {
    TRY(file.write(bytes.substr(0, sync_slice)));
    // Only a head start, so a failure is ignored: the caller's sync() is what counts.
    std::ignore = file.start_sync();
    bytes.remove_prefix(sync_slice);
  }
  return file.write(bytes);
}

Result<> write_and_sync(File& file, std::string_view bytes) {
  TRY(write_in_slices(file, bytes));
  return file.sync();
}

Result<> copy_content(File& from, File& to) {
  std::string buffer(chunk_size, '\0');
  while (true) {
    auto count = TRY(from.read(buffer));
    if (count == 0) return {};
    TRY(to.write({buffer.data(), count}));
  }
}

// The temporary file is named only once it is whole, where the file system allows it, so that whatever
// the instant at which this process is killed, `path` is either the old file or the whole new one.
Result<void, ReplaceFailure> replace_through(const Path& path, const Path& temporary, std::string_view bytes,
                                             Access access) {
  using enum ReplaceFailure::Step;
  // `failed` holds this by reference and so reports the step that was reached last.
  auto step = Create;
  auto failed = [&step](Error error) { return fail(ReplaceFailure{step, std::move(error)}); };
  if (auto name = c_path(path); !name) return failed(name.error());
  auto fill = [&](File& file) -> Result<> {
    // Done before the first byte is written. A Private file takes nothing over, so it does not
    // become as open as the one it replaces.
    if (access == Access::Ordinary) inherit_attributes(file, path);
    step = Write;
    TRY(write_in_slices(file, bytes));
    step = Finish;
    return file.sync();
  };

  auto replaced = create_when_whole(temporary, access, fill);
  // Any failure leads here, a full disk included. The second try writes all the bytes again, and
  // `step` starts over so that the error tells of this try.
  if (!replaced) {
    step = Create;
    auto file = File::create_new(temporary, access);
    // Nothing is removed here, since a file that already has this name was not made by this call.
    if (!file) return failed(file.error());
    replaced = fill(*file);
  }
  // Both ways have left the whole file at `temporary`. A rename that fails is reported as Finish.
  if (replaced) replaced = os::rename(temporary, path);
  if (!replaced) {
    std::ignore = remove_file(temporary);
    return failed(replaced.error());
  }
  return {};
}

Result<> without_step(Result<void, ReplaceFailure> replaced) {
  if (!replaced) return fail(std::move(replaced.error().error));
  return {};
}

}  // namespace

Result<File> File::open_regular(const Path& path, int flags, Access access) {
  auto name = TRY(c_path(path));
  mode_t mode = mode_for(access);
  return if_regular(Descriptor(TRY(system_call([&] { return ::open(name, flags | open_flags, mode); }))));
}

Result<File> File::open_without_links(const Path& path) {
  auto name = TRY(c_path(path));
  // Refuses a symbolic link anywhere in the path, where O_NOFOLLOW would look at the last part
  // only.
  open_how how{.flags = O_RDONLY | open_flags, .resolve = RESOLVE_NO_SYMLINKS};
  auto open = [&] { return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, name, &how, sizeof how)); };
  return if_regular(Descriptor(TRY(system_call(open))));
}

Result<File> File::if_regular(Descriptor descriptor) {
  // Asked of the open descriptor, not of the path, so the answer holds for the very file that is
  // then used.
  auto kind = TRY(file_info(descriptor)).kind;
  if (kind == FileKind::Folder) return fail(Error::from_errno(EISDIR));
  if (kind != FileKind::File) return fail(Error{"not a regular file", EINVAL});
  return File(std::move(descriptor));
}

Result<File> File::open(const Path& path) {
  return open_regular(path, O_RDONLY, Access::Ordinary);
}

Result<File> File::create(const Path& path, Access access) {
  return open_regular(path, O_WRONLY | O_CREAT | O_TRUNC, access);
}

Result<File> File::create_new(const Path& path, Access access) {
  return open_regular(path, O_WRONLY | O_CREAT | O_EXCL, access);
}

Result<File> File::append(const Path& path, Access access) {
  return open_regular(path, O_WRONLY | O_CREAT | O_APPEND, access);
}

Result<std::size_t> File::read(std::span<char> buffer) {
  return TRY(system_call([&] { return ::read(descriptor_.get(), buffer.data(), buffer.size()); }));
}

Result<std::string> File::read_all(std::size_t limit) {
  // The size is only a hint: files grow, and those of /proc report none.
  std::size_t room = std::max<std::size_t>(TRY(info()).size + 1, 1024);
  std::string bytes;
  std::size_t filled = 0;
  while (filled < limit) {
    // A file of 5000 bytes gets room for 5001, so the read that finds the end needs no further
    // growth. One that reports 0 starts at 1024 and doubles. Content past `limit` is left unread,
    // without an error.
    if (filled == bytes.size()) bytes.resize(std::min(limit, std::max(room, filled * 2)));
    auto count = TRY(read(std::span(bytes).subspan(filled)));
    if (count == 0) break;
    filled += count;
  }
  bytes.resize(filled);
  return bytes;
}

Result<> File::seek(std::uint64_t position) {
  return system_action([&] { return ::lseek(descriptor_.get(), static_cast<off_t>(position), SEEK_SET); });
}

Result<> File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    auto count = TRY(system_call([&] { return ::write(descriptor_.get(), bytes.data(), bytes.size()); }));
    // Without this, a write that takes nothing would repeat forever.
    if (count == 0) return fail("failed to write whole buffer");
    bytes.remove_prefix(count);
  }
  return {};
}

Result<> File::sync() {
  return system_action([&] { return ::fsync(descriptor_.get()); });
}

Result<> File::start_sync() {
  // A length of 0 means up to the end of the file. This starts the writing without waiting for it,
  // so it does not replace sync().
  return system_action([&] { return ::sync_file_range(descriptor_.get(), 0, 0, SYNC_FILE_RANGE_WRITE); });
}

Result<std::string> read_bytes(const Path& path, std::size_t limit) {
  return TRY(File::open(path)).read_all(limit);
}

Result<std::string> read_text(const Path& path) {
  auto bytes = TRY(read_bytes(path));
  if (!utf8::is_valid(bytes)) return fail(Error{"stream did not contain valid UTF-8", EILSEQ});
  return bytes;
}

Result<> write_file(const Path& path, std::string_view bytes, Access access) {
  // The old content is gone from here on, and a failure below leaves the file empty or partial.
  // replace_file() keeps the old one until the new one is whole.
  auto file = TRY(File::create(path, access));
  // A file that existed may be open to others, so its mode is narrowed before the bytes go in.
  if (access == Access::Private) TRY(set_mode(file, 0600));
  return file.write(bytes);
}

Result<> write_new_file(const Path& path, std::string_view bytes, Access access) {
  // create_when_whole() uses the path without this check.
  TRY(c_path(path));
  auto fill = [&](File& file) { return write_and_sync(file, bytes); };
  auto written = create_when_whole(path, access, fill);
  // A taken name is final. Other failures may only mean that the file system has no unnamed files.
  if (written || written.error().os_code == EEXIST) return written;

  auto temporary = temporary_beside(path);
  auto file = TRY(File::create_new(temporary, access));
  written = fill(file);
  if (written) written = rename_new(temporary, path);
  if (!written) std::ignore = remove_file(temporary);
  return written;
}

Result<> replace_file(const Path& path, std::string_view bytes, Access access) {
  return without_step(replace_file_in_steps(path, bytes, access));
}

Result<void, ReplaceFailure> replace_file_in_steps(const Path& path, std::string_view bytes, Access access) {
  return replace_through(path, temporary_beside(path), bytes, access);
}

Result<> replace_file_through(const Path& path, const Path& temporary, std::string_view bytes,
                              Access access) {
  TRY(c_path(temporary));
  // The name is the caller's and may be left from a run that was killed, which would make both
  // ways of creating it fail.
  std::ignore = remove_file(temporary);
  return without_step(replace_through(path, temporary, bytes, access));
}

Result<> append_line(const Path& path, std::string_view line, Access access) {
  // Line and newline go out in one write to the end of the file, so lines of several writers stay
  // apart unless a write is cut short.
  return TRY(File::append(path, access)).write(fmt::format("{}\n", line));
}

Result<> copy_file(const Path& from, const Path& to) {
  auto source = TRY(File::open(from));
  auto mode = TRY(source.info()).mode;
  auto copy = TRY(File::create_new(to, Access::Private));
  // Takes over the permission bits only: set-user-ID, set-group-ID and the sticky bit are not
  // copied.
  std::ignore = set_mode(copy, mode & ACCESSPERMS);
  auto copied = copy_content(source, copy);
  if (!copied) std::ignore = remove_file(to);
  return copied;
}

Result<> remove_file(const Path& path) {
  auto name = TRY(c_path(path));
  return system_action([&] { return ::unlink(name); });
}

Result<> rename(const Path& from, const Path& to) {
  auto old_name = TRY(c_path(from));
  auto new_name = TRY(c_path(to));
  return system_action([&] { return ::rename(old_name, new_name); });
}

Result<> rename_new(const Path& from, const Path& to) {
  auto old_name = TRY(c_path(from));
  auto new_name = TRY(c_path(to));
  auto renamed =
      system_action([&] { return ::renameat2(AT_FDCWD, old_name, AT_FDCWD, new_name, RENAME_NOREPLACE); });
  if (renamed || renamed.error().os_code != EINVAL) return renamed;
  // Network file systems do not know the flag.
  if (name_is_taken(to)) return fail(Error::from_errno(EEXIST));
  return os::rename(from, to);
}

Result<> create_link(const Path& link, const Path& target) {
  auto link_name = TRY(c_path(link));
  auto target_name = TRY(c_path(target));
  return system_action([&] { return ::symlink(target_name, link_name); });
}

Result<> set_mode(const Path& path, unsigned mode) {
  auto name = TRY(c_path(path));
  return system_action([&] { return ::chmod(name, mode); });
}

Result<> set_modified(const Path& path, std::chrono::system_clock::time_point time) {
  auto name = TRY(c_path(path));
  // Rounds down, because the nanoseconds must not be negative: 0.25 s before the epoch becomes -1
  // s and 750000000 ns.
  auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  timespec times[] = {{0, UTIME_OMIT}, {seconds.time_since_epoch().count(), (time - seconds).count()}};
  return system_action([&] { return ::utimensat(AT_FDCWD, name, times, 0); });
}

Result<std::optional<FileLock>> FileLock::try_acquire(const Path& path) {
  auto file = TRY(File::append(path, Access::Private));
  // The lock belongs to the open file, so the FileLock takes the File with it. LOCK_NB answers at
  // once, and a lock held elsewhere gives nothing rather than an error.
  auto locked = system_action([&] { return ::flock(file.descriptor().get(), LOCK_EX | LOCK_NB); });
  if (locked) return FileLock(std::move(file));
  if (locked.error().os_code == EWOULDBLOCK) return std::nullopt;
  return fail(locked.error());
}

}  // namespace zuvo::os
