/*
 * Appends titled sections to one spill file, which is created at the first append. Creation is
 * tried once, and a failed write drops the file, so later appends then return nothing. lines_
 * counts what has been written, so a returned first line points just past its header: 2 for the
 * first section with a one-line title.
 */
#include "agent/pipeline/budget/spill_writer.h"

#include <algorithm>

namespace zuvo::pipeline {

std::optional<SavedText> SpillWriter::append(std::string_view section, std::string_view text) {
  if (auto target = std::exchange(target_, std::nullopt)) {
    if (auto created = sandbox::spill_file_create(*target)) file_ = *std::move(created);
  }
  if (!file_) return std::nullopt;

  auto header = fmt::format("=== {} ===\n", section);
  // The added line break makes the next header start on its own line, and it is counted below.
  std::string_view ending = text.ends_with('\n') ? "" : "\n";
  if (!file_->file.write(header) || !file_->file.write(text) || !file_->file.write(ending)) {
    file_.reset();
    return std::nullopt;
  }
  lines_ += std::ranges::count(header, '\n');
  SavedText saved{file_->path.string(), lines_ + 1};
  lines_ += std::ranges::count(text, '\n') + ending.size();
  return saved;
}

}  // namespace zuvo::pipeline
