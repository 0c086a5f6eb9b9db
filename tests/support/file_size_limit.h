// Stands in for a full disk: while it lives, a write that takes a file past the limit fails with EFBIG.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <tuple>

namespace zuvo::testing {

// It holds for the whole process, and so for the test's own output when that goes to a file: keep what is
// under test inside its scope and the expectations outside.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &previous_limit_);
    rlimit lowered{bytes, previous_limit_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_limit_);
    std::ignore = std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  void (*previous_handler_)(int);
  rlimit previous_limit_{};
};

}  // namespace zuvo::testing
