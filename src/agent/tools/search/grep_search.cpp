/*
 * Walks a folder on several threads and gathers the matching lines of each file, with context,
 * into one list sorted by path. Each thread has its own Searcher, with its own buffer, matcher and
 * results, so the threads share only the request, the prefix, a stop signal and two atomics.
 * Passing the limit on stored matches trips the stop signal for all threads, as running out of
 * time does. The results are merged only after the walk has returned.
 */
#include "agent/tools/search/grep_search.h"

#include <algorithm>
#include <atomic>
#include <list>

#include "agent/tools/search/workspace_walk.h"
#include "base/text.h"
#include "base/utf8.h"
#include "project/search/file_buffer.h"

namespace zuvo::tools {
namespace {

using search::line_at;
using search::LineSpan;

constexpr std::size_t file_size_limit = 5 << 20;
constexpr std::size_t most_stored_matches = 50'000;
constexpr std::size_t line_chars = 300;
constexpr std::size_t block_chars = 1200;
constexpr std::size_t lead_in_bytes = 80;

std::string_view trimmed(std::string_view bytes, LineSpan span) {
  return text::trim(bytes.substr(span.begin, span.end - span.begin), " \t\n\f\r");
}

// Of a long line, the stretch that begins a little before the match.
std::string grep_line_excerpt(std::string_view line, std::size_t chars, std::size_t match_start = 0) {
  // The size is in bytes, and a text has no more characters than bytes, so such a line fits
  // without counting.
  if (line.size() <= chars) return utf8::lossy(line);
  // A match at byte 1,000 starts the excerpt at 920, and one at byte 50 starts it at 0, since the
  // inner minimum prevents wrapping. The start then moves forward to a character boundary so that
  // no character is split.
  auto start = utf8::ceil_boundary(line, match_start - std::min(match_start, lead_in_bytes));
  // A UTF-8 character takes at most four bytes, so 1,200 bytes are enough for 300 characters and a
  // huge line is never decoded whole.
  auto decoded = utf8::lossy(line.substr(start, 4 * chars));
  auto kept = text::first_chars(decoded, chars);
  bool more = kept.size() < decoded.size() || start + 4 * chars < line.size();
  return fmt::format("{}{}{}", start > 0 ? "…" : "", kept, more ? "…" : "");
}

struct SharedState {
  const GrepRequest& request;
  std::string prefix;
  Cancel stop;
  std::atomic<bool> cut = false;  // a file's matches were left uncounted
  std::atomic<std::size_t> stored = 0;
};

// One thread's share of the search.
class Searcher {
 public:
  explicit Searcher(SharedState& shared) : shared_(shared), request_(shared.request) {}

  void visit(const os::WalkEntry& entry) {
    if (!entry.is_file() || (!request_.file_types.empty() && !request_.file_types.matches(entry.name)))
      return;
    auto bytes = buffer_.read_unmarked(entry.path);
    if (!bytes) return;
    // Compiled at the first file that can be read, then kept for the thread's later files. The
    // result is dereferenced unchecked, which relies on the request's pattern being known to
    // compile.
    if (!matcher_) matcher_ = *search::LineMatcher::compile(request_.pattern, request_.match);

    // Few files match, so asking whether one is binary comes second.
    auto first = matcher_->next(*bytes, 0);
    if (!first || bytes->contains('\0')) return;
    FileMatches file{shared_.prefix + std::string(entry.relative)};
    collect(*bytes, *first, file);
    if (file.count > 0) found.push_back(std::move(file));
  }

  std::vector<FileMatches> found;

 private:
  // Counts the matches from `first` on and, in content mode, stores the first max_results of them.
  // Later matches in the file are still counted, so the total stays exact unless the search is
  // stopped.
  void collect(std::string_view bytes, LineSpan first, FileMatches& file) {
    std::size_t counted_to = 0;
    std::size_t shown_to = 0;  // a line serves as context only once
    std::uint64_t line = 1;
    for (std::optional span = first; span;) {
      if (shared_.stop.cancelled()) return shared_.cut.store(true);
      ++file.count;
      if (request_.mode == GrepMode::Files) return;
      // Looked up before the current match is stored, because the lines shown after it must end
      // where the next match begins.
      auto next = matcher_->next(bytes, span->end);
      if (request_.mode == GrepMode::Content && file.matches.size() < request_.max_results) {
        // The old value is compared, so 50,000 matches are stored and the next attempt stops every
        // thread. That attempt leaves `stored` at 50,001, by which grep_search recognises this
        // ending.
        if (shared_.stored++ >= most_stored_matches) {
          shared_.cut = true;
          return shared_.stop.cancel();
        }
        line += static_cast<std::uint64_t>(
            std::count(bytes.begin() + counted_to, bytes.begin() + span->begin, '\n'));
        counted_to = span->begin;
        GrepMatch match{line, excerpt_of_match(trimmed(bytes, *span)),
                        lines_before(bytes, shown_to, span->begin)};
        shown_to = add_lines_after(bytes, span->end, next ? next->begin : bytes.size(), match.after);
        file.matches.push_back(std::move(match));
      }
      span = next;
    }
  }

  std::string excerpt_of_match(std::string_view text) const {
    if (request_.match.multiline) return grep_line_excerpt(text, block_chars);
    // The span covers whole lines, so the match is looked up again to place the excerpt around it.
    // A short line is shown entire and needs no second search.
    auto match = text.size() > line_chars ? matcher_->regex().find(text) : std::nullopt;
    return grep_line_excerpt(text, line_chars, match ? match->begin : 0);
  }

  std::vector<std::string> lines_before(std::string_view bytes, std::size_t earliest, std::size_t end) const {
    std::vector<std::string> lines;
    while (lines.size() < request_.context && end > earliest) {
      // `end` is where a line begins, so the byte before it belongs to the line above. Going
      // upwards, each line is put at the front to keep the file's order.
      auto line = line_at(bytes, end - 1);
      lines.insert(lines.begin(), grep_line_excerpt(trimmed(bytes, line), line_chars));
      end = line.begin;
    }
    return lines;
  }

  // Gives the offset after the last line added.
  std::size_t add_lines_after(std::string_view bytes, std::size_t begin, std::size_t latest,
                              std::vector<std::string>& lines) const {
    while (lines.size() < request_.context && begin < latest) {
      auto line = line_at(bytes, begin);
      lines.push_back(grep_line_excerpt(trimmed(bytes, line), line_chars));
      begin = line.end;
    }
    return begin;
  }

  SharedState& shared_;
  const GrepRequest& request_;
  search::FileBuffer buffer_{file_size_limit};
  std::optional<search::LineMatcher> matcher_;  // compiled on the thread that uses it
};

}  // namespace

GrepOutcome grep_search(const GrepRequest& request, const Cancel& cancel) {
  SharedState shared{request, path_prefix(request.place), cancel.with_timeout(request.time_limit)};
  // A list, because the walk's closures hold pointers to its elements while more are added.
  std::list<Searcher> searchers;
  bool complete =
      os::walk_parallel(request.place.folder, request.walk, search_thread_count(), shared.stop, [&] {
        return [searcher = &searchers.emplace_back(shared)](const os::WalkEntry& entry) {
          searcher->visit(entry);
          return os::Walk::Continue;
        };
      });

  // An early end counts as too many matches only if `stored` went past its limit; otherwise it is
  // reported as a timeout.
  GrepOutcome outcome;
  // A search that looked at every file in full is complete, even when its time ran out just after.
  if (!complete || shared.cut)
    outcome.ending = shared.stored > most_stored_matches ? GrepEnding::TooManyMatches : GrepEnding::TimedOut;
  for (auto& searcher : searchers) std::ranges::move(searcher.found, std::back_inserter(outcome.files));
  std::ranges::sort(outcome.files, {}, &FileMatches::path);
  return outcome;
}

}  // namespace zuvo::tools
