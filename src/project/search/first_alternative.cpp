/*
 * Compiles each top-level alternative with its own word boundaries, then merges their matches from
 * left to right. find_all keeps one pending match for each alternative and searches again only
 * with those that the position has overtaken.
 */
#include "project/search/first_alternative.h"

#include <fmt/format.h>

#include "base/regex_syntax.h"
#include "base/utf8.h"

namespace zuvo::search {

// Also none when a piece does not compile by itself.
std::optional<FirstAlternative> FirstAlternative::compile(std::string_view pattern, RegexOptions options) {
  auto pieces = top_level_alternatives(pattern);
  if (pieces.size() < 2) return std::nullopt;
  std::vector<Regex> alternatives;
  for (auto piece : pieces) {
    auto regex = Regex::compile(fmt::format(R"(\b(?:{})\b)", piece), options);
    if (!regex) return std::nullopt;
    alternatives.push_back(*std::move(regex));
  }
  return FirstAlternative(std::move(alternatives));
}

// Each alternative's next match stays good until the search passes its start.
std::vector<Regex::Match> FirstAlternative::find_all(std::string_view text, std::size_t limit) const {
  std::vector<std::optional<Regex::Match>> next(alternatives_.size());
  std::vector<bool> done(alternatives_.size());
  std::vector<Regex::Match> matches;
  std::size_t from = 0;
  while (matches.size() < limit && from <= text.size()) {
    const Regex::Match* first = nullptr;
    for (std::size_t index = 0; index < alternatives_.size(); ++index) {
      if (!done[index] && (!next[index] || next[index]->begin < from)) {
        next[index] = alternatives_[index].find(text, from);
        done[index] = !next[index];
      }
      // The strict comparison gives a tie to the alternative written first: "a|a-b" on "a-b" finds
      // "a".
      if (next[index] && (!first || next[index]->begin < first->begin)) first = &*next[index];
    }
    if (!first) break;
    bool empty = first->begin == first->end;
    // An empty match that touches the end of the previous match is dropped.
    if (!empty || matches.empty() || matches.back().end != first->begin) matches.push_back(*first);
    from = first->end;
    // An empty match would be found again for ever, so the search moves on by one whole character,
    // or past the end of the text, which ends the loop.
    if (empty && from < text.size())
      utf8::next(text, from);
    else if (empty)
      ++from;
  }
  return matches;
}

}  // namespace zuvo::search
