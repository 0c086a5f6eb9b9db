// Trimming, splitting, case and counting for valid UTF-8. A "character" is a Unicode scalar value, and
// white space is Unicode's White_Space. Returned views point into the argument.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::text {

// Classes of characters.

bool is_space(char32_t character);
bool is_alphabetic(char32_t character);
bool is_numeric(char32_t character);
bool is_alphanumeric(char32_t character);
bool is_uppercase(char32_t character);
bool is_lowercase(char32_t character);
bool is_control(char32_t character);
bool is_word(char32_t character);  // what \w matches in a Regex

constexpr bool is_ascii_digit(char32_t character) {
  return character >= '0' && character <= '9';
}
constexpr bool is_ascii_alphabetic(char32_t character) {
  return (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
}
constexpr bool is_ascii_alphanumeric(char32_t character) {
  return is_ascii_digit(character) || is_ascii_alphabetic(character);
}

// Trimming.

std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
bool is_blank(std::string_view text);

// The same for a set of ASCII characters in place of white space.
std::string_view trim(std::string_view text, std::string_view set);
std::string_view trim_start(std::string_view text, std::string_view set);
std::string_view trim_end(std::string_view text, std::string_view set);

// The rest of the text, if it has that prefix or suffix.
std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix);
std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix);

// Case.

std::string lower(std::string_view text);
std::string upper(std::string_view text);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view left, std::string_view right);

// Counting and cutting. No cut falls inside a character.

std::size_t count_chars(std::string_view text);
std::u32string chars(std::string_view text);
std::string_view first_chars(std::string_view text, std::size_t count);
std::string_view last_chars(std::string_view text, std::size_t count);
std::string_view first_bytes(std::string_view text, std::size_t at_most);
std::string_view last_bytes(std::string_view text, std::size_t at_most);

// The text itself if it has at most `count` characters, else the first `count` followed by `marker`.
std::string truncate_chars(std::string_view text, std::size_t count, std::string_view marker = "…");

// Splitting and joining.

// Lines end at "\n" or "\r\n", which is left out. A final line ending starts no further line.
std::vector<std::string_view> lines(std::string_view text);
std::string_view first_line(std::string_view text);

// Every piece between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
std::vector<std::string_view> split_whitespace(std::string_view text);

// What lies before and after the first, or the last, separator.
using Halves = std::pair<std::string_view, std::string_view>;
std::optional<Halves> split_once(std::string_view text, std::string_view separator);
std::optional<Halves> rsplit_once(std::string_view text, std::string_view separator);

template <class Pieces>
std::string join(const Pieces& pieces, std::string_view separator) {
  std::string joined;
  bool first = true;
  for (const auto& piece : pieces) {
    if (!std::exchange(first, false)) joined += separator;
    joined += piece;
  }
  return joined;
}

// Trimmed, with one blank for each run of white space.
std::string collapse_whitespace(std::string_view text);

// Searching.

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// replace_all over a text that arrives in pieces, wherever they split `from`. Only an ending that could begin
// `from` is held back for the next piece. With `from` empty, the pieces pass as they are.
class StreamReplacer {
 public:
  StreamReplacer(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}

  std::string feed(std::string_view piece);
  std::string finish() { return std::exchange(held_, {}); }

 private:
  std::string from_;
  std::string to_;
  std::string held_;
};

// Occurrences that do not overlap.
std::size_t count(std::string_view text, std::string_view needle);

template <class Needles = std::initializer_list<std::string_view>>
bool contains_any(std::string_view text, const Needles& needles) {
  for (std::string_view needle : needles)
    if (text.contains(needle)) return true;
  return false;
}

template <class Prefixes = std::initializer_list<std::string_view>>
bool starts_with_any(std::string_view text, const Prefixes& prefixes) {
  for (std::string_view prefix : prefixes)
    if (text.starts_with(prefix)) return true;
  return false;
}

template <class Candidates = std::initializer_list<std::string_view>>
bool is_one_of(std::string_view text, const Candidates& candidates) {
  for (std::string_view candidate : candidates)
    if (text == candidate) return true;
  return false;
}

// The number that the whole text spells, if it fits. An integer may be given a base.
template <class Number, class... Base>
std::optional<Number> parse_number(std::string_view text, Base... base) {
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number number{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace zuvo::text
