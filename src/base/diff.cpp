/*
 * Lets libgit2 compare two buffers and collects what it reports. For each hunk it calls on_hunk,
 * which starts a new string with the "@@" line, and then on_line, which appends to that string and
 * counts additions and removals. Both reach the one LineDiff through the void pointer.
 */
#include "base/diff.h"

#include <fmt/format.h>
#include <git2.h>

#include "base/utf8.h"

namespace zuvo {
namespace {

// A count of one is left out, as in "@@ -3 +3,2 @@".
std::string range(int start, int count) {
  return count == 1 ? std::to_string(start) : fmt::format("{},{}", start, count);
}

int on_hunk(const git_diff_delta*, const git_diff_hunk* hunk, void* diff) {
  static_cast<LineDiff*>(diff)->hunks.push_back(fmt::format(
      "@@ -{} +{} @@\n", range(hunk->old_start, hunk->old_lines), range(hunk->new_start, hunk->new_lines)));
  // Zero tells libgit2 to go on; another value would stop the diff.
  return 0;
}

int on_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto& diff = *static_cast<LineDiff*>(payload);
  diff.added += line->origin == GIT_DIFF_LINE_ADDITION ? 1 : 0;
  diff.removed += line->origin == GIT_DIFF_LINE_DELETION ? 1 : 0;
  // The other origins bring the marker for a missing last line feed, whole.
  if (std::string_view(" +-").contains(line->origin)) diff.hunks.back() += line->origin;
  diff.hunks.back().append(line->content, line->content_len);
  return 0;
}

}  // namespace

LineDiff diff_lines(std::string_view before, std::string_view after) {
  // libgit2 must be started before its other functions are used; the static does it once, on the
  // first call.
  [[maybe_unused]] static const int started = git_libgit2_init();
  git_diff_options options;
  git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  // Without this flag, text with a zero byte counts as binary and yields no lines.
  options.flags = GIT_DIFF_FORCE_TEXT;

  LineDiff diff;
  git_diff_buffers(before.data(), before.size(), nullptr, after.data(), after.size(), nullptr, &options,
                   nullptr, nullptr, on_hunk, on_line, &diff);
  for (auto& hunk : diff.hunks)
    if (!utf8::is_valid(hunk)) hunk = utf8::lossy(hunk);
  return diff;
}

}  // namespace zuvo
