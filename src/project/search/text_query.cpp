#include "project/search/text_query.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::search {
namespace {

constexpr std::size_t binary_test_bytes = 8192;
constexpr std::size_t preview_chars = 220;
constexpr std::size_t context_chars = 40;
constexpr std::string_view ellipsis = "…";

std::uint32_t char_count(std::string_view text) {
  return static_cast<std::uint32_t>(text::count_chars(text));
}

// `indent` is the number of bytes of white space that open the line, which a preview leaves out.
void set_preview(protocol::SearchMatch& match, std::string_view line, std::size_t indent, std::size_t begin) {
  auto before = line.substr(0, begin).substr(std::min(indent, begin));
  auto context = text::last_chars(before, context_chars);
  if (context.size() < before.size()) match.preview = ellipsis;
  match.preview_start = char_count(match.preview) + char_count(context);
  match.preview += text::truncate_chars(line.substr(begin - context.size()), preview_chars, ellipsis);
  match.preview_length = std::min(match.length, char_count(match.preview) - match.preview_start);
}

}  // namespace

Result<TextQuery> TextQuery::compile(const protocol::SearchOptions& options) {
  auto pattern = options.regex ? options.query : Regex::escape(options.query);
  const RegexOptions regex_options{.ignore_case = !options.case_sensitive};
  auto regex =
      Regex::compile(options.whole_word ? fmt::format(R"(\b(?:{})\b)", pattern) : pattern, regex_options);
  if (!regex) return fail("That is not a valid regular expression: {}", regex.error().message);

  auto candidates = LineMatcher::compile(pattern, {.ignore_case = !options.case_sensitive});
  return TextQuery(*std::move(regex), candidates ? std::optional(*std::move(candidates)) : std::nullopt);
}

std::vector<protocol::SearchMatch> TextQuery::matches(std::string_view bytes, std::size_t limit) const {
  if (bytes.substr(0, binary_test_bytes).contains('\0')) return {};
  auto line = next_candidate(bytes, 0);
  // Most files have no candidate, and are spared the validation.
  if (!line || !utf8::is_valid(bytes)) return {};

  std::vector<protocol::SearchMatch> found;
  std::size_t number = 1;
  for (std::size_t counted = 0; line && found.size() < limit; line = next_candidate(bytes, line->end)) {
    number += std::ranges::count(bytes.substr(counted, line->begin - counted), '\n');
    counted = line->begin;
    add_line_matches(text::first_line(bytes.substr(line->begin)), number, limit, found);
  }
  return found;
}

std::optional<LineSpan> TextQuery::next_candidate(std::string_view bytes, std::size_t from) const {
  if (from >= bytes.size()) return std::nullopt;
  return candidates_ ? candidates_->next(bytes, from) : line_at(bytes, from);
}

// A line can be megabytes long, so the column is carried along from one match to the next.
void TextQuery::add_line_matches(std::string_view line, std::size_t number, std::size_t limit,
                                 std::vector<protocol::SearchMatch>& found) const {
  const auto indent = line.size() - text::trim_start(line).size();
  std::uint32_t column = 1;
  std::size_t counted = 0;
  for (const auto& hit : regex_.find_all(line, limit - found.size())) {
    column += char_count(line.substr(counted, hit.begin - counted));
    counted = hit.begin;
    found.push_back(
        {.line = static_cast<std::uint32_t>(number), .column = column, .length = char_count(hit[0])});
    set_preview(found.back(), line, indent, hit.begin);
  }
}

}  // namespace zuvo::search
