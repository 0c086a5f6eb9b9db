/*
 * Reads a glob pattern from left to right into tokens, by recursive descent. The parser keeps the
 * unread pattern in one view and cuts off what it consumes. Its sequence method picks a reader by
 * the next character, and the reader for a brace group calls sequence again for each alternative.
 * The first error is passed straight up and ends the parse.
 */
#include "base/glob_parser.h"

#include <array>

#include "base/utf8.h"

namespace zuvo::detail {
namespace {

using Kind = GlobToken::Kind;
using Tokens = std::vector<GlobToken>;

// One character as a number, for comparing in ranges, and as its bytes in the pattern, which go
// into literals and messages unchanged.
struct Character {
  char32_t value;
  std::string_view bytes;
};

struct NamedClass {
  std::string_view name;
  std::string_view bounds;  // first and last character of each range
};

// Bounds are read two at a time, so a single character is written twice: "09AFaf" is three ranges,
// and "\t\t" is the tab alone.
constexpr std::array<NamedClass, 12> named_classes{{
    {"[:alnum:]", "09AZaz"},
    {"[:alpha:]", "AZaz"},
    {"[:blank:]", "  \t\t"},
    {"[:cntrl:]", "\x01\x1f\x7f\x7f"},
    {"[:digit:]", "09"},
    {"[:graph:]", "!~"},
    {"[:lower:]", "az"},
    {"[:print:]", " ~"},
    {"[:punct:]", "!/:@[`{~"},
    {"[:space:]", "  \t\r"},
    {"[:upper:]", "AZ"},
    {"[:xdigit:]", "09AFaf"},
}};

// Joins neighbouring characters into one token, so that the matcher can split off a whole literal
// at either end.
void append_literal(Tokens& tokens, std::string_view text) {
  if (tokens.empty() || tokens.back().kind != Kind::Literal) tokens.push_back({.kind = Kind::Literal});
  tokens.back().text += text;
}

class Parser {
 public:
  // Two separate tests: a syntax that is neither Standard nor Git would get Git's wildcards and
  // braces as well.
  Parser(std::string_view pattern, GlobSyntax syntax)
      : rest_(pattern), git_(syntax != GlobSyntax::Standard), braces_(syntax != GlobSyntax::Git) {}

  // Reads to the end of the pattern or, inside braces, to the end of the alternative.
  Result<Tokens> sequence() {
    Tokens tokens;
    while (!at_sequence_end()) {
      if (rest_.front() == '*') {
        tokens.push_back(TRY(stars(tokens)));
      } else if (take("?")) {
        // Negated with no ranges, so nothing is excluded and any character fits, apart from "/" in
        // Git's rules.
        tokens.push_back({.kind = Kind::Character, .crosses_separator = !git_, .negated = true});
      } else if (take("[")) {
        tokens.push_back(TRY(character_class()));
      } else if (braces_ && take("{")) {
        tokens.push_back(TRY(alternatives()));
      } else if (braces_ && take("}")) {
        // Only reached outside a group; inside one, the loop has already stopped at the brace.
        return fail("unopened alternate group; missing '{' (maybe escape '}' with '[}]'?)");
      } else {
        append_literal(tokens, TRY(character()).bytes);
      }
    }
    return tokens;
  }

 private:
  bool at_sequence_end() const {
    return rest_.empty() || (in_group_ && (rest_.front() == ',' || rest_.front() == '}'));
  }

  bool take(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  Result<Character> character() {
    // The backslash is consumed here, so the character after it is taken literally: `\*` yields
    // "*".
    if (git_ && take("\\") && rest_.empty()) return fail("dangling '\\'");
    size_t length = 0;
    // Braces evaluate from left to right, so `length` is set by next before substr uses it.
    Character next{utf8::next(rest_, length), rest_.substr(0, length)};
    rest_.remove_prefix(length);
    return next;
  }

  Result<GlobToken> stars(const Tokens& before) {
    size_t count = 0;
    while (take("*")) ++count;

    bool starts_component =
        before.empty() || before.back().kind == Kind::Folders || before.back().text.ends_with('/');
    if (starts_component && (count == 2 || (git_ && count > 2))) {
      if (take("/")) return GlobToken{.kind = Kind::Folders};
      if (at_sequence_end()) return GlobToken{.kind = Kind::Run};
    }
    if (count > 1 && !git_) return fail("invalid use of **; must be one path component");
    // What is left is a lone `*` or, in Git, stars within a component, as in `a**b`; they merge
    // into one run.
    return GlobToken{.kind = Kind::Run, .crosses_separator = !git_};
  }

  bool take_named_class(GlobToken& token) {
    for (const auto& [name, bounds] : named_classes) {
      if (!take(name)) continue;
      for (size_t i = 0; i < bounds.size(); i += 2) token.ranges.emplace_back(bounds[i], bounds[i + 1]);
      return true;
    }
    return false;
  }

  Result<GlobToken> character_class() {
    // At most one of the two marks is consumed, so a second one is a member of the class.
    GlobToken token{.kind = Kind::Character, .crosses_separator = !git_, .negated = take("!") || take("^")};
    // A "]" in first place is a member.
    while (token.ranges.empty() || !take("]")) {
      if (rest_.empty()) return fail("unclosed character class; missing ']'");
      if (git_ && take_named_class(token)) continue;
      auto first = TRY(character());
      auto last = first;
      // A "-" makes a range only if something other than "]" follows: `[a-c]` is one range, while
      // `[a-]` holds "a" and "-".
      if (rest_.size() > 1 && rest_[1] != ']' && take("-")) last = TRY(character());
      if (first.value > last.value) return fail("invalid range; '{}' > '{}'", first.bytes, last.bytes);
      token.ranges.emplace_back(first.value, last.value);
    }
    return token;
  }

  Result<GlobToken> alternatives() {
    if (in_group_) return fail("nested alternate groups are not allowed");
    // Makes sequence stop at "," and "}", which are plain or an error elsewhere, and makes a
    // second "{" fail.
    in_group_ = true;
    GlobToken token{.kind = Kind::Alternatives};
    do {
      auto alternative = TRY(sequence());
      if (!alternative.empty()) token.alternatives.push_back(std::move(alternative));
    } while (take(","));
    // sequence stops at a comma, a closing brace or the end of the pattern, so no brace here means
    // that the pattern ran out.
    if (!take("}")) return fail("unclosed alternate group; missing '}' (maybe escape '{' with '[{]'?)");
    in_group_ = false;
    // An empty alternative counts only when there is no other.
    if (token.alternatives.empty()) token.alternatives.emplace_back();
    return token;
  }

  std::string_view rest_;
  bool git_;
  bool braces_;
  bool in_group_ = false;
};

}  // namespace

Result<Tokens> parse_glob(std::string_view pattern, GlobSyntax syntax) {
  return Parser(pattern, syntax).sequence();
}

}  // namespace zuvo::detail
