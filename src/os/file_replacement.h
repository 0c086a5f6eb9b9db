// replace_file() for a caller that tells the user which of its steps failed. Safe to call from any thread.
#pragma once

#include <string_view>

#include "base/result.h"
#include "os/path.h"

namespace zuvo::os {

enum class Access;  // in os/file.h

struct ReplaceFailure {
  // The new file could not be made, could not take all the bytes, or could not be put on the device and in
  // the old one's place.
  enum class Step { Create, Write, Finish };

  Step step;
  Error error;
};

// As replace_file(): the old file stays as it was until the new one is whole.
Result<void, ReplaceFailure> replace_file_in_steps(const Path& path, std::string_view bytes, Access access);

}  // namespace zuvo::os
