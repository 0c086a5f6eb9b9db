#include "project/sandbox/shell_syntax.h"

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::sandbox {
namespace {

enum class Role {
  Bare,          // keeps whatever meaning it has to a shell
  DoubleQuoted,  // only starts a substitution
  Literal,       // escaped, or between apostrophes
  Quote,         // a quotation mark that opens or closes
  Continuation,  // a backslash and a line feed, which vanish
};

struct Symbol {
  char32_t character;
  Role role;

  bool is_bare(std::u32string_view set) const { return role == Role::Bare && set.contains(character); }
};

// Reads a text one character at a time and says what quoting makes of each.
class QuoteScanner {
 public:
  explicit QuoteScanner(std::string_view text) : text_(text) {}

  std::optional<Symbol> next() {
    if (offset_ >= text_.size()) return std::nullopt;
    char32_t character = utf8::next(text_, offset_);
    if (character == '\\' && backslash_escapes()) return read_escaped();
    if (quote_ ? character == *quote_ : character == '"' || character == '\'') {
      quote_ = quote_ ? std::nullopt : std::optional(character);
      return Symbol{character, Role::Quote};
    }
    return Symbol{character, !quote_ ? Role::Bare : *quote_ == '"' ? Role::DoubleQuoted : Role::Literal};
  }

  // Whether the symbol just read is the first of "`" or "$(".
  bool opens_substitution(const Symbol& symbol) const {
    if (symbol.role != Role::Bare && symbol.role != Role::DoubleQuoted) return false;
    return symbol.character == '`' || (symbol.character == '$' && rest().starts_with('('));
  }

  std::size_t offset() const { return offset_; }
  std::string_view rest() const { return text_.substr(offset_); }
  void skip(std::size_t bytes) { offset_ += bytes; }
  bool is_unfinished() const { return quote_ || ends_in_backslash_; }

 private:
  bool backslash_escapes() const {
    if (!quote_) return true;
    return *quote_ == '"' && text::starts_with_any(rest(), {"$", "`", "\"", "\\", "\n"});
  }

  Symbol read_escaped() {
    ends_in_backslash_ = rest().empty();
    char32_t character = ends_in_backslash_ ? '\\' : utf8::next(text_, offset_);
    return {character, character == '\n' ? Role::Continuation : Role::Literal};
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  std::optional<char32_t> quote_;
  bool ends_in_backslash_ = false;
};

// What stands before the ")" that closes a parenthesis opened just before `text`.
std::optional<std::string_view> until_closing_parenthesis(std::string_view text) {
  QuoteScanner scanner(text);
  int open = 1;
  while (auto symbol = scanner.next()) {
    if (symbol->is_bare(U"(")) ++open;
    if (symbol->is_bare(U")") && --open == 0) return text.substr(0, scanner.offset() - 1);
  }
  return std::nullopt;
}

std::optional<std::string_view> until_closing_accent(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += text[at] == '\\' ? 2 : 1) {
    if (text[at] == '`') return text.substr(0, at);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> command_split_words(std::string_view text) {
  std::vector<std::string> words;
  bool in_word = false;
  QuoteScanner scanner(text);
  while (auto symbol = scanner.next()) {
    if (symbol->role == Role::Continuation) continue;
    if (symbol->role == Role::Bare && text::is_space(symbol->character)) {
      in_word = false;
      continue;
    }
    if (!std::exchange(in_word, true)) words.emplace_back();
    if (symbol->role != Role::Quote) utf8::append(words.back(), symbol->character);
  }
  if (scanner.is_unfinished()) return std::nullopt;
  return words;
}

std::vector<std::string> command_split_segments(std::string_view text) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  QuoteScanner scanner(text);
  while (auto symbol = scanner.next()) {
    if (!symbol->is_bare(U"\n;&|")) continue;
    segments.emplace_back(text.substr(start, scanner.offset() - 1 - start));
    if (symbol->is_bare(U"&|") && scanner.rest().starts_with(static_cast<char>(symbol->character)))
      scanner.skip(1);
    start = scanner.offset();
  }
  segments.emplace_back(text.substr(start));
  return segments;
}

bool has_shell_metacharacter(std::string_view text) {
  QuoteScanner scanner(text);
  while (auto symbol = scanner.next()) {
    if (symbol->is_bare(U"\n|&;<>") || scanner.opens_substitution(*symbol)) return true;
  }
  return false;
}

std::vector<std::string_view> command_substitutions(std::string_view text) {
  std::vector<std::string_view> substitutions;
  QuoteScanner scanner(text);
  while (auto symbol = scanner.next()) {
    if (!scanner.opens_substitution(*symbol)) continue;
    bool parenthesised = symbol->character == '$';
    if (parenthesised) scanner.skip(1);
    auto inner =
        parenthesised ? until_closing_parenthesis(scanner.rest()) : until_closing_accent(scanner.rest());
    if (!inner) break;
    substitutions.push_back(*inner);
    scanner.skip(inner->size() + 1);
  }
  return substitutions;
}

}  // namespace zuvo::sandbox
