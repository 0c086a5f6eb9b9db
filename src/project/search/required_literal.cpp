#include "project/search/required_literal.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::search {
namespace {

constexpr auto npos = std::string_view::npos;

// Setting this bit makes the two cases of an ASCII letter one. It also joins other bytes, which costs only a
// needless run of the pattern, so one search serves with and without regard to case.
constexpr char case_bit = 0x20;

using Block = char __attribute__((vector_size(32)));

// The length of the class that opens `pattern`.
std::size_t class_length(std::string_view pattern) {
  std::size_t at = pattern.starts_with("[^") ? 3 : 2;
  if (pattern[at - 1] == '\\' || pattern.substr(at - 1).starts_with("[:")) --at;
  while (at < pattern.size() && pattern[at] != ']') {
    auto named_end = pattern.substr(at).starts_with("[:") ? pattern.find(":]", at) : npos;
    at = named_end != npos ? named_end + 2 : at + (pattern[at] == '\\' ? 2 : 1);
  }
  return at + 1;
}

// Other letters have a second case outside ASCII: k has the Kelvin sign, and s the long s.
bool folds_within_ascii(char byte) {
  return (byte & 0x80) == 0 && (byte | case_bit) != 'k' && (byte | case_bit) != 's';
}

// The longest run of plain characters outside groups that no quantifier makes optional.
std::string longest_plain_run(std::string_view pattern, bool ignore_case) {
  std::string longest;
  std::string run;
  auto end_run = [&] {
    if (run.size() > longest.size()) longest = run;
    run.clear();
  };

  int depth = 0;
  for (std::size_t at = 0; at < pattern.size();) {
    auto rest = pattern.substr(at);
    bool escaped = rest[0] == '\\' && rest.size() > 1;
    char byte = rest[escaped ? 1 : 0];
    bool is_syntax = escaped ? text::is_ascii_alphanumeric(static_cast<unsigned char>(byte))
                             : std::string_view("[](){}|?*+.^$").contains(byte);
    std::size_t length = escaped ? 2 : 1;

    if (is_syntax && escaped && !std::string_view("bBdDsSwWAzt").contains(byte)) return "";
    if (is_syntax && !escaped) {
      if (byte == '|' && depth == 0) return "";
      if (rest.starts_with("(?") && !rest.starts_with("(?:")) return "";
      if (byte == '?' || byte == '*' || byte == '{')
        run.resize(utf8::floor_boundary(run, run.empty() ? 0 : run.size() - 1));
      if (byte == '[') length = class_length(rest);
      if (byte == '{') length = std::min(rest.find_first_not_of("0123456789,", 1), rest.size());
      depth += byte == '(' ? 1 : byte == ')' ? -1 : 0;
    }
    if (is_syntax || depth > 0 || (ignore_case && !folds_within_ascii(byte)))
      end_run();
    else
      run += byte;
    at += length;
  }
  end_run();
  return longest;
}

}  // namespace

std::optional<RequiredLiteral> RequiredLiteral::of(std::string_view pattern, bool ignore_case) {
  auto literal = longest_plain_run(pattern, ignore_case);
  if (literal.size() < 2) return std::nullopt;
  for (char& byte : literal) byte |= case_bit;
  return RequiredLiteral(std::move(literal));
}

bool RequiredLiteral::stands_at(const char* place) const {
  return std::equal(folded_.begin(), folded_.end(), place,
                    [](char wanted, char byte) { return wanted == (byte | case_bit); });
}

std::size_t RequiredLiteral::find(std::string_view bytes, std::size_t from) const {
  if (bytes.size() < folded_.size()) return npos;
  const std::size_t places = bytes.size() - folded_.size() + 1;
  const char first = folded_.front();
  const char last = folded_.back();

  for (; from < places; from += sizeof(Block)) {
    // Tests the first and the last byte at a whole block of places at once.
    if (from + sizeof(Block) <= places) {
      Block firsts;
      Block lasts;
      std::memcpy(&firsts, bytes.data() + from, sizeof firsts);
      std::memcpy(&lasts, bytes.data() + from + folded_.size() - 1, sizeof lasts);
      if (__builtin_reduce_or(((firsts | case_bit) == first) & ((lasts | case_bit) == last)) == 0) continue;
    }
    for (std::size_t at = from; at < std::min(from + sizeof(Block), places); ++at)
      if (stands_at(bytes.data() + at)) return at;
  }
  return npos;
}

}  // namespace zuvo::search
