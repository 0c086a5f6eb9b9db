/*
 * Collects an output piece by piece and, once it passes the limit, holds only its head and tail
 * while the whole can go on to a file. Up to that point all text sits in head_. overflow() then
 * runs once: it opens the file, saves what has come so far and divides it, and later pushes reach
 * only the file and the tail. captured() changes nothing, so it can be called between pushes.
 */
#include "project/sandbox/output_capture.h"

#include <cerrno>

#include "base/text.h"
#include "os/folder.h"

namespace zuvo::sandbox {
namespace {

constexpr std::size_t smallest_limit = 64;
constexpr int most_spill_names = 20;

std::size_t head_share(std::size_t limit) {
  return limit / 4;
}

// Taken as the remainder, so that the shares add up to the limit: 101 gives 25 and 76.
std::size_t tail_share(std::size_t limit) {
  return limit - head_share(limit);
}

}  // namespace

Result<SpillFile> spill_file_create(const SpillTarget& target) {
  TRY(os::create_folders(target.folder, os::Access::Private));
  auto folder = TRY(os::canonical(target.folder));
  for (int number = 1; number <= most_spill_names; ++number) {
    auto path = folder / (number == 1 ? target.stem + ".txt" : fmt::format("{}-{}.txt", target.stem, number));
    auto file = os::File::create_new(path, os::Access::Private);
    if (file) return SpillFile{std::move(path), *std::move(file)};
    // Only a taken name is worth another number; any other error ends the search.
    if (file.error().os_code != EEXIST) return fail(file.error());
  }
  return fail(Error{"no free file name", EEXIST});
}

OutputCapture::OutputCapture(std::size_t limit, std::optional<SpillTarget> spill)
    : limit_(std::max(limit, smallest_limit)), spill_target_(std::move(spill)) {}

void OutputCapture::push(std::string_view text) {
  if (overflowed_) {
    save(text);
    append_to_tail(text);
    return;
  }
  head_ += text;
  if (head_.size() > limit_) overflow();
}

std::string OutputCapture::push_bytes(std::string_view bytes) {
  auto text = decoder_.feed(bytes);
  push(text);
  return text;
}

CapturedText OutputCapture::captured() const {
  if (!overflowed_) return {.text = head_};
  // The tail may hold more than its share, so the excess is counted as omitted for this result
  // alone.
  auto shown = text::last_bytes(tail_, tail_share(limit_));
  auto omitted = omitted_ + (tail_.size() - shown.size());
  return {.text = fmt::format("{}\n{}\n{}", head_, omission_line(omitted), shown),
          .truncated = true,
          .saved_to = spill_ ? std::optional(spill_->path) : std::nullopt};
}

void OutputCapture::overflow() {
  overflowed_ = true;
  if (spill_target_) {
    if (auto created = spill_file_create(*spill_target_)) spill_ = *std::move(created);
  }
  auto so_far = std::move(head_);
  // Must come before the cut, while the whole text is still at hand.
  save(so_far);
  head_ = text::first_bytes(so_far, head_share(limit_));
  append_to_tail(std::string_view(so_far).substr(head_.size()));
}

// A file that cannot be written only ends the saving.
void OutputCapture::save(std::string_view text) {
  // Dropping the file also clears saved_to, so an incomplete file is never given as the whole
  // output.
  if (spill_ && !spill_->file.write(text)) spill_.reset();
}

void OutputCapture::append_to_tail(std::string_view text) {
  tail_ += text;
  // Trims only past about twice the share: with a limit of 64 the share is 48, and 98 bytes are
  // the first to be cut.
  if (tail_.size() / 2 <= tail_share(limit_)) return;
  auto surplus = tail_.size() - text::last_bytes(tail_, tail_share(limit_)).size();
  tail_.erase(0, surplus);
  omitted_ += surplus;
}

std::size_t limit_keeping_head(std::size_t head) {
  return std::max(head * 4, smallest_limit);  // the inverse of head_share()
}

std::string omission_line(std::uint64_t omitted_bytes) {
  return fmt::format("[… {} bytes omitted from the middle of the output …]", omitted_bytes);
}

// Reads back what omission_line() writes, so the two wordings must change together.
std::optional<std::uint64_t> omitted_bytes(std::string_view line) {
  auto count = text::strip_prefix(line, "[… ").and_then([](std::string_view rest) {
    return text::strip_suffix(rest, " bytes omitted from the middle of the output …]");
  });
  return count ? text::parse_number<std::uint64_t>(*count) : std::nullopt;
}

std::string output_truncate_middle(std::size_t limit, std::string_view text) {
  OutputCapture capture(limit);
  capture.push(text);
  return capture.captured().text;
}

}  // namespace zuvo::sandbox
