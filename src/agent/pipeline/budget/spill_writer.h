// The file in which the full texts of one result are saved, each as a section under a "=== name ===" line.
// It is created when the first section comes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "project/sandbox/output_capture.h"

namespace zuvo::pipeline {

struct SavedText {
  std::string path;
  std::uint64_t first_line = 1;
};

class SpillWriter {
 public:
  explicit SpillWriter(std::optional<sandbox::SpillTarget> target) : target_(std::move(target)) {}

  // Nothing without a target, and from the first failure on.
  std::optional<SavedText> append(std::string_view section, std::string_view text);

 private:
  std::optional<sandbox::SpillTarget> target_;  // until it has been tried
  std::optional<sandbox::SpillFile> file_;
  std::uint64_t lines_ = 0;
};

}  // namespace zuvo::pipeline
