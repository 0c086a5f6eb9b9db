// What the user typed into the project search, applied to the text of one file. Each line is matched by
// itself, and places are counted in characters. Threads may share one, but are faster with one each.
#pragma once

#include "base/regex.h"
#include "project/search/line_matcher.h"
#include "protocol/search.h"

namespace zuvo::search {

class TextQuery {
 public:
  static Result<TextQuery> compile(const protocol::SearchOptions& options);

  // The first `limit` matches. None in bytes that are binary or not UTF-8.
  std::vector<protocol::SearchMatch> matches(std::string_view bytes, std::size_t limit) const;

 private:
  TextQuery(Regex regex, std::optional<LineMatcher> candidates)
      : regex_(std::move(regex)), candidates_(std::move(candidates)) {}

  std::optional<LineSpan> next_candidate(std::string_view bytes, std::size_t from) const;
  void add_line_matches(std::string_view line, std::size_t number, std::size_t limit,
                        std::vector<protocol::SearchMatch>& found) const;

  Regex regex_;
  std::optional<LineMatcher> candidates_;  // skips to the lines worth matching; absent: all are
};

}  // namespace zuvo::search
