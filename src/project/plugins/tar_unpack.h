// Unpacks a downloaded repository archive, which nobody has vetted.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::plugins {

struct TarUnpackError {
  enum class Kind { Unreadable, TooLarge, WriteFailure };

  Kind kind;
  std::string message;  // the reader's or the system's; none for TooLarge
};

// Writes the plain files and folders of a gzip-compressed tar archive into `target`, without the archive's
// top folder, and counts the files. Links, files over 2 MiB and paths that would leave `target` are passed
// over. After a failure the caller removes what was written.
Result<size_t, TarUnpackError> tar_unpack(std::string_view archive, const Path& target);

}  // namespace zuvo::plugins
