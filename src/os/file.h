// Reading and writing regular files. Anything else (a FIFO, a device) is refused, since opening or reading
// it could wait for ever. The free functions are safe to call from any thread.
//
// Call these as os::name(...): a Path argument also brings the namesakes of std::filesystem into view.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "os/descriptor.h"
#include "os/file_info.h"
#include "os/path.h"

namespace zuvo::os {

// Who may read what is created. Private files are 0600 and private folders 0700.
enum class Access { Ordinary, Private };

class File {
 public:
  static Result<File> open(const Path& path);
  // Fails when any component is a link, and on kernels before 5.6. Success shows, in one system call, that
  // the path leads where it says.
  static Result<File> open_without_links(const Path& path);
  static Result<File> create(const Path& path, Access access = Access::Ordinary);      // or truncate
  static Result<File> create_new(const Path& path, Access access = Access::Ordinary);  // or fail with EEXIST
  static Result<File> append(const Path& path, Access access = Access::Ordinary);

  // The number of bytes read; 0 at the end of the file.
  Result<std::size_t> read(std::span<char> buffer);
  // The rest of the file, or the next `limit` bytes of it.
  Result<std::string> read_all(std::size_t limit = SIZE_MAX);
  Result<> seek(std::uint64_t position);

  Result<> write(std::string_view bytes);  // all of them
  Result<> sync();
  // Starts putting what has been written on the device and returns at once, so that a later sync() has less
  // left to wait for.
  Result<> start_sync();

  Result<FileInfo> info() const { return file_info(descriptor_); }
  const Descriptor& descriptor() const { return descriptor_; }

 private:
  explicit File(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}
  static Result<File> open_regular(const Path& path, int flags, Access access);
  static Result<File> if_regular(Descriptor descriptor);

  Descriptor descriptor_;
};

// The whole file, or its first `limit` bytes. To learn whether a file is too long, ask for one byte more.
Result<std::string> read_bytes(const Path& path, std::size_t limit = SIZE_MAX);

// The whole file, which must be UTF-8: otherwise "stream did not contain valid UTF-8", with EILSEQ.
Result<std::string> read_text(const Path& path);

// Writes in place. For a file that must survive a crash, use replace_file.
Result<> write_file(const Path& path, std::string_view bytes, Access access = Access::Ordinary);

// Fails with EEXIST when the name is taken, even by a dangling link. Leaves the whole file or none, also
// after a crash.
Result<> write_new_file(const Path& path, std::string_view bytes, Access access = Access::Ordinary);

// Leaves either the old file or the whole new one, and no temporary file after a failure. An ordinary file
// keeps its mode. The parent folder must exist. A link at `path` is itself replaced.
Result<> replace_file(const Path& path, std::string_view bytes, Access access = Access::Ordinary);
// The same through a temporary file of the caller's name in the same folder, so that one left by a crash is
// taken over by the next replacement instead of piling up. A file of that name is removed first.
Result<> replace_file_through(const Path& path, const Path& temporary, std::string_view bytes,
                              Access access = Access::Ordinary);

// Appends `line` and a line feed in one write, creating the file when it is missing.
Result<> append_line(const Path& path, std::string_view line, Access access = Access::Ordinary);

// Copies content and mode to a name that is not taken yet.
Result<> copy_file(const Path& from, const Path& to);

Result<> remove_file(const Path& path);  // or a link, never its target
Result<> rename(const Path& from, const Path& to);
Result<> rename_new(const Path& from, const Path& to);  // fails with EEXIST instead of replacing
Result<> create_link(const Path& link, const Path& target);
Result<> set_mode(const Path& path, unsigned mode);
Result<> set_modified(const Path& path, std::chrono::system_clock::time_point time);

// An exclusive lock between processes. It ends with this object or the process; children do not inherit it.
class FileLock {
 public:
  // Creates the file when it is missing. Gives nothing when the lock is held elsewhere.
  static Result<std::optional<FileLock>> try_acquire(const Path& path);

 private:
  explicit FileLock(File file) : file_(std::move(file)) {}

  File file_;
};

}  // namespace zuvo::os
