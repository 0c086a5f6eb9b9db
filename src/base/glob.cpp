/*
 * Compiles a pattern into a literal prefix, a literal suffix and the tokens between them, then
 * matches text against those parts. Glob::matches strips both ends, tries cheap answers, and
 * otherwise lets advance push a set of reachable offsets through the tokens. Each pass function
 * reads the offsets before its token and marks those after it; groups call advance again for each
 * alternative. The text matches if its end is reachable.
 */
#include "base/glob.h"

#include <algorithm>

#include "base/glob_parser.h"
#include "base/utf8.h"

namespace zuvo {
namespace {

using detail::GlobToken;
using Kind = GlobToken::Kind;

// For each offset in the text, whether the tokens so far can end there. Carrying all of them forward at
// once is what spares the matcher from backtracking.
using Offsets = std::vector<char>;

Offsets advance(std::span<const GlobToken> tokens, std::string_view text, Offsets from);

bool accepts(const GlobToken& token, char32_t character) {
  // Tested before the negation, so a class such as `[!x]` cannot take a "/" in Git syntax.
  if (character == '/' && !token.crosses_separator) return false;
  return token.negated != std::ranges::any_of(token.ranges, [&](auto range) {
           return range.first <= character && character <= range.second;
         });
}

void pass_literal(const GlobToken& token, std::string_view text, const Offsets& from, Offsets& to) {
  for (size_t at = 0; at < text.size(); ++at) {
    // The starts_with test also keeps the target offset within the array.
    if (from[at] && text.substr(at).starts_with(token.text)) to[at + token.text.size()] = true;
  }
}

void pass_character(const GlobToken& token, std::string_view text, const Offsets& from, Offsets& to) {
  for (size_t at = 0; at < text.size();) {
    bool reached = from[at];
    char32_t character = utf8::next(text, at);
    if (reached && accepts(token, character)) to[at] = true;
  }
}

void pass_run(const GlobToken& token, std::string_view text, const Offsets& from, Offsets& to) {
  to[0] = from[0];
  for (size_t at = 1; at <= text.size(); ++at) {
    // Reading the entry just written lets one pass cover a run of any length. If "/" may not be
    // crossed, a start at 0 in "a/b" reaches 0 and 1, and stops there.
    to[at] = from[at] || (to[at - 1] && (token.crosses_separator || text[at - 1] != '/'));
  }
}

void pass_folders(std::string_view text, const Offsets& from, Offsets& to) {
  bool started = false;
  for (size_t at = 0; at <= text.size(); ++at) {
    // From 0 in "a/b/x" this reaches 0, 2 and 4. `started` is still false at offset 0, which keeps
    // `at - 1` in range.
    to[at] = from[at] || (started && text[at - 1] == '/');
    started = started || from[at];
  }
}

void pass_alternatives(const GlobToken& token, std::string_view text, const Offsets& from, Offsets& to) {
  for (const auto& alternative : token.alternatives) {
    // Every alternative starts from the same offsets, and the results are merged.
    std::ranges::transform(to, advance(alternative, text, from), to.begin(), std::logical_or());
  }
}

Offsets advance(std::span<const GlobToken> tokens, std::string_view text, Offsets from) {
  Offsets to;
  for (const auto& token : tokens) {
    // Cleared for each token, since some pass functions only ever set entries to true.
    to.assign(from.size(), false);
    switch (token.kind) {
      case Kind::Literal:
        pass_literal(token, text, from, to);
        break;
      case Kind::Character:
        pass_character(token, text, from, to);
        break;
      case Kind::Run:
        pass_run(token, text, from, to);
        break;
      case Kind::Folders:
        pass_folders(text, from, to);
        break;
      case Kind::Alternatives:
        pass_alternatives(token, text, from, to);
        break;
    }
    from.swap(to);
  }
  return from;
}

}  // namespace

// Most patterns are literal text around one wildcard, so the ends are split off and compared first.
struct Glob::Program {
  std::string prefix;
  std::vector<GlobToken> middle;
  std::string suffix;
};

Result<Glob> Glob::compile(std::string_view pattern, GlobSyntax syntax) {
  auto parsed = detail::parse_glob(pattern, syntax);
  if (!parsed) return fail("error parsing glob '{}': {}", pattern, parsed.error().message);

  Program program{.middle = *std::move(parsed)};
  auto& tokens = program.middle;
  // The suffix is taken first, so a pattern without wildcards lands there whole and leaves the
  // prefix and middle empty.
  if (!tokens.empty() && tokens.back().kind == Kind::Literal) {
    program.suffix = std::move(tokens.back().text);
    tokens.pop_back();
  }
  if (!tokens.empty() && tokens.front().kind == Kind::Literal) {
    program.prefix = std::move(tokens.front().text);
    tokens.erase(tokens.begin());
  }
  return Glob(std::make_shared<const Program>(std::move(program)));
}

bool Glob::matches(std::string_view text) const {
  const auto& [prefix, middle, suffix] = *program_;
  if (!text.ends_with(suffix)) return false;
  // Cut off before the prefix is compared, so the two cannot overlap: `ab*ba` rejects "aba", where
  // only "a" is left for "ab".
  text.remove_suffix(suffix.size());
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());

  if (middle.empty()) return text.empty();
  if (middle.size() == 1 && middle[0].kind == Kind::Run) {
    return middle[0].crosses_separator || !text.contains('/');
  }
  // A quick refusal before any offsets are allocated. Tokens of other kinds have an empty `text`,
  // which any text contains, so only literals decide.
  bool lacks_a_literal = std::ranges::any_of(middle, [&](auto& token) { return !text.contains(token.text); });
  if (lacks_a_literal) return false;

  // One entry more than there are bytes, since the end of the text is an offset too.
  Offsets start(text.size() + 1, false);
  start[0] = true;
  return advance(middle, text, std::move(start)).back();
}

std::string_view Glob::literal_suffix() const {
  return program_->suffix;
}

Result<GlobSet> GlobSet::compile(std::span<const std::string> patterns) {
  GlobSet set;
  for (const auto& pattern : patterns) set.add(TRY(Glob::compile(pattern)));
  return set;
}

bool GlobSet::matches(std::string_view text) const {
  // An empty set matches nothing.
  return std::ranges::any_of(globs_, [&](const Glob& glob) { return glob.matches(text); });
}

}  // namespace zuvo
