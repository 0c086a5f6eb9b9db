/*
 * Classifies, trims, cuts, splits and maps UTF-8 text. Cuts by character step over whole
 * characters with the utf8 helpers, while searches compare bytes, which is enough because in valid
 * UTF-8 no character's bytes occur inside another's. split_once() is the base of split() and
 * count(), and replace_all() joins what split() yields. Case mapping goes to ICU only when the
 * text is not plain ASCII.
 */
#include "base/text.h"

#include <algorithm>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include "base/utf8.h"

namespace zuvo::text {
namespace {

constexpr auto npos = std::string_view::npos;

char to_ascii_lower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

char to_ascii_upper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

bool is_ascii(std::string_view text) {
  // The byte is taken as unsigned because a plain char may be signed, and then 0xC3 would be
  // negative and pass as ASCII.
  return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

using CaseMapping = void(const char* locale, std::uint32_t options, icu::StringPiece source, icu::ByteSink&,
                         icu::Edits*, UErrorCode&);

// Maps the whole text in one call, as a character's result can depend on its neighbours or grow: Σ
// ends a word as ς, and ß becomes SS.
std::string map_case(std::string_view text, CaseMapping* mapping) {
  std::string mapped;
  icu::StringByteSink<std::string> sink(&mapped);
  UErrorCode status = U_ZERO_ERROR;
  mapping("", 0, {text.data(), static_cast<std::int32_t>(text.size())}, sink, nullptr, status);
  return mapped;
}

bool has_category(char32_t character, std::uint32_t mask) {
  // The macro gives a single bit for the character's category, so one mask can ask for several.
  return (U_GET_GC_MASK(static_cast<UChar32>(character)) & mask) != 0;
}

}  // namespace

bool is_space(char32_t character) {
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  return u_isUWhiteSpace(static_cast<UChar32>(character));
}

bool is_alphabetic(char32_t character) {
  return u_isUAlphabetic(static_cast<UChar32>(character));
}

bool is_numeric(char32_t character) {
  return has_category(character, U_GC_N_MASK);
}

bool is_alphanumeric(char32_t character) {
  if (character < 0x80) return is_ascii_alphanumeric(character);
  return is_alphabetic(character) || is_numeric(character);
}

bool is_uppercase(char32_t character) {
  return u_isUUppercase(static_cast<UChar32>(character));
}

bool is_lowercase(char32_t character) {
  return u_isULowercase(static_cast<UChar32>(character));
}

bool is_control(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// Narrower than is_alphanumeric() for numbers, since ² is left out, but wider for combining marks
// and connectors such as '_'.
bool is_word(char32_t character) {
  if (character < 0x80) return is_ascii_alphanumeric(character) || character == '_';
  return has_category(character, U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_PC_MASK);
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

std::string_view trim_start(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = 0;
    // next() moves `length` past the character it reads: by 3 for U+3000, by 1 for a blank.
    if (!is_space(utf8::next(text, length))) break;
    text.remove_prefix(length);
  }
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    std::size_t start = text.size();
    if (!is_space(utf8::previous(text, start))) break;
    text = text.substr(0, start);
  }
  return text;
}

bool is_blank(std::string_view text) {
  return trim_start(text).empty();
}

std::string_view trim(std::string_view text, std::string_view set) {
  return trim_end(trim_start(text, set), set);
}

std::string_view trim_start(std::string_view text, std::string_view set) {
  // A text made of `set` alone gives npos, on which substr would throw; min turns it into the
  // size, for an empty view.
  return text.substr(std::min(text.find_first_not_of(set), text.size()));
}

std::string_view trim_end(std::string_view text, std::string_view set) {
  auto last = text.find_last_not_of(set);
  return text.substr(0, last == npos ? 0 : last + 1);
}

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix) {
  // A text equal to the prefix gives an empty view, which is not the same as nullopt.
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return std::nullopt;
  return text.substr(0, text.size() - suffix.size());
}

std::string lower(std::string_view text) {
  return is_ascii(text) ? ascii_lower(text) : map_case(text, icu::CaseMap::utf8ToLower);
}

std::string upper(std::string_view text) {
  return is_ascii(text) ? ascii_upper(text) : map_case(text, icu::CaseMap::utf8ToUpper);
}

std::string ascii_lower(std::string_view text) {
  std::string mapped(text);
  std::ranges::transform(mapped, mapped.begin(), to_ascii_lower);
  return mapped;
}

std::string ascii_upper(std::string_view text) {
  std::string mapped(text);
  std::ranges::transform(mapped, mapped.begin(), to_ascii_upper);
  return mapped;
}

bool equal_ignoring_ascii_case(std::string_view left, std::string_view right) {
  // Bytes from 0x80 up must match exactly, so É and é differ.
  return std::ranges::equal(left, right, {}, to_ascii_lower, to_ascii_lower);
}

std::size_t count_chars(std::string_view text) {
  std::size_t characters = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: é is C3 A9 and counts once.
  for (char byte : text) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

std::u32string chars(std::string_view text) {
  std::u32string characters;
  for (std::size_t offset = 0; offset < text.size();) characters.push_back(utf8::next(text, offset));
  return characters;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  // No text has more characters than bytes, so this is the whole text.
  if (count >= text.size()) return text;
  std::size_t end = 0;
  // For 2 characters of "aé😀", `end` goes from 0 to 1, then from 2 up to the boundary at 3.
  for (; count > 0 && end < text.size(); --count) end = utf8::ceil_boundary(text, end + 1);
  return text.substr(0, end);
}

std::string_view last_chars(std::string_view text, std::size_t count) {
  if (count >= text.size()) return text;
  std::size_t start = text.size();
  for (; count > 0 && start > 0; --count) start = utf8::floor_boundary(text, start - 1);
  return text.substr(start);
}

std::string_view first_bytes(std::string_view text, std::size_t at_most) {
  return text.substr(0, utf8::floor_boundary(text, at_most));
}

std::string_view last_bytes(std::string_view text, std::size_t at_most) {
  // Also keeps the subtraction below from wrapping.
  if (at_most >= text.size()) return text;
  return text.substr(utf8::ceil_boundary(text, text.size() - at_most));
}

std::string truncate_chars(std::string_view text, std::size_t count, std::string_view marker) {
  std::string kept(first_chars(text, count));
  // The marker comes on top of `count`: 3 characters kept and a marker of one make 4.
  if (kept.size() < text.size()) kept += marker;
  return kept;
}

std::string_view first_line(std::string_view text) {
  auto end = text.find('\n');
  // Only a '\r' right before the '\n' belongs to the line ending. `end > 0` covers a text that
  // begins with '\n'.
  if (end != npos && end > 0 && text[end - 1] == '\r') --end;
  return text.substr(0, end);
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> found;
  while (!text.empty()) {
    found.push_back(first_line(text));
    // Searches from the end of the line, as first_line() may have left out a '\r': in "a\r\nb" it
    // starts at 1, finds 2 and removes 3 bytes.
    auto end = text.find('\n', found.back().size());
    text.remove_prefix(end == npos ? text.size() : end + 1);
  }
  return found;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // "a,,b" yields a, an empty piece and b. An empty text yields one empty piece, an empty
  // separator the whole text.
  while (auto halves = split_once(text, separator)) {
    pieces.push_back(halves->first);
    text = halves->second;
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  while (!(text = trim_start(text)).empty()) {
    std::size_t end = 0;
    // `ahead` runs past the character under test, and `end` follows only if that was no white
    // space: in "bé c", `end` stops at 3 and `ahead` at 4.
    for (std::size_t ahead = 0; ahead < text.size() && !is_space(utf8::next(text, ahead));) end = ahead;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

std::optional<Halves> split_once(std::string_view text, std::string_view separator) {
  auto at = text.find(separator);
  // find() reports an empty separator at once; without this check split() and count() would take
  // nothing off and never end.
  if (at == npos || separator.empty()) return std::nullopt;
  return Halves{text.substr(0, at), text.substr(at + separator.size())};
}

std::optional<Halves> rsplit_once(std::string_view text, std::string_view separator) {
  auto at = text.rfind(separator);
  if (at == npos || separator.empty()) return std::nullopt;
  return Halves{text.substr(0, at), text.substr(at + separator.size())};
}

std::string collapse_whitespace(std::string_view text) {
  return join(split_whitespace(text), " ");
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  return join(split(text, from), to);
}

std::string StreamReplacer::feed(std::string_view piece) {
  // With an empty from_, the size minus 1 below would wrap around.
  if (from_.empty()) return std::string(piece);
  auto text = replace_all(held_ + std::string(piece), from_, to_);
  // With from_ "secret" and the text "plain sec", `kept` falls from 5 to 3, so "sec" is held and
  // "plain " returned.
  auto kept = std::min(text.size(), from_.size() - 1);
  while (kept > 0 && !std::string_view(text).ends_with(std::string_view(from_).substr(0, kept))) --kept;
  held_ = text.substr(text.size() - kept);
  text.resize(text.size() - kept);
  return text;
}

std::size_t count(std::string_view text, std::string_view needle) {
  std::size_t occurrences = 0;
  // The search goes on after each hit, so "aa" occurs once in "aaa".
  for (; auto halves = split_once(text, needle); text = halves->second) ++occurrences;
  return occurrences;
}

}  // namespace zuvo::text
