#include "project/sandbox/shell_syntax.h"

#include <tuple>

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
  Cut,           // what follows a NUL escape in $'...', which bash leaves out of the word
};

constexpr char32_t extended_quote = U'$';  // stands for the opening of $'...'

constexpr std::pair<char, char32_t> extended_escapes[] = {
    {'a', 7},    {'b', 8},  {'e', 27},    {'E', 27},    {'f', 12},  {'n', '\n'}, {'r', '\r'},
    {'t', '\t'}, {'v', 11}, {'\\', '\\'}, {'\'', '\''}, {'"', '"'}, {'?', '?'},
};

// The value of up to `most` digits of the base at the start of `text`, and how many there were.
std::pair<char32_t, std::size_t> leading_number(std::string_view text, int base, std::size_t most) {
  char32_t value = 0;
  std::size_t count = 0;
  for (; count < std::min(most, text.size()); ++count) {
    char digit = text[count];
    char lower = static_cast<char>(digit | 0x20);
    int number = text::is_ascii_digit(digit)    ? digit - '0'
                 : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                : base;
    if (number >= base) break;
    value = value * base + number;
  }
  return {value, count};
}

struct Symbol {
  char32_t character;
  Role role;

  bool is_bare(std::u32string_view set) const { return role == Role::Bare && set.contains(character); }
};

// Reads a text one character at a time and says what quoting makes of each.
class QuoteScanner {
 public:
  QuoteScanner(std::string_view text, Quoting quoting) : text_(text), quoting_(quoting) {}

  std::optional<Symbol> next() {
    if (offset_ >= text_.size()) return std::nullopt;
    char32_t character = utf8::next(text_, offset_);
    if (quote_ == extended_quote) return read_extended(character);
    if (character == '\\' && backslash_escapes()) return read_escaped();
    if (!quote_ && quoting_ != Quoting::Posix && character == '$' &&
        text::starts_with_any(rest(), {"'", "\""})) {
      char32_t opening = utf8::next(text_, offset_);
      quote_ = opening == '\'' ? extended_quote : opening;
      return Symbol{opening, Role::Quote};
    }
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

  std::optional<Symbol> read_extended(char32_t character) {
    if (character == '\'' && !std::exchange(apostrophe_is_literal_, false)) {
      quote_.reset();
      cut_ = false;
      return Symbol{character, Role::Quote};
    }
    if (character == '\\' && !rest().empty()) {
      auto escaped = quoting_ == Quoting::Korn ? read_korn_escape() : read_extended_escape();
      if (!escaped) return next();
      character = *escaped;
    }
    if (character == 0) cut_ = true;
    return Symbol{character, cut_ ? Role::Cut : Role::Literal};
  }

  // The character that a backslash escape of $'...' stands for. An escape that bash does not know keeps
  // its backslash, which is then read as a character of its own.
  char32_t read_extended_escape() {
    std::size_t start = offset_;
    char32_t letter = utf8::next(text_, offset_);
    for (auto [name, character] : extended_escapes)
      if (letter == static_cast<char32_t>(name)) return character;
    if (letter == 'c' && !rest().empty() && !rest().starts_with('\'')) return read_control();
    if (letter == 'x' && rest().starts_with('{')) return read_braced_hex();
    // The base, the most digits, and where they start: an octal escape's first digit is its letter.
    std::optional<std::tuple<int, std::size_t, std::size_t>> digits;
    if (letter == 'x') digits = {16, 2, offset_};
    if (letter == 'u') digits = {16, 4, offset_};
    if (letter == 'U') digits = {16, 8, offset_};
    if (letter >= '0' && letter <= '7') digits = {8, 3, start};
    if (digits) {
      auto [base, most, from] = *digits;
      auto [value, count] = leading_number(text_.substr(from), base, most);
      if (count > 0) {
        offset_ = from + count;
        return value;
      }
    }
    offset_ = start;
    return '\\';
  }

  // "\x{...}": as many hex digits as follow the brace, of which bash keeps the low byte, and the closing
  // brace if one follows them.
  char32_t read_braced_hex() {
    auto [value, count] = leading_number(rest().substr(1), 16, std::string_view::npos);
    skip(1 + count);
    if (rest().starts_with('}')) skip(1);
    return value & 0xff;
  }

  // What ksh93 makes of an escape where bash reads it otherwise: "\x" takes every hex digit after it,
  // "\u{...}" and "\U{...}" are read like "\x{...}" but whole, "\c" before the closing apostrophe stands
  // for nothing, and after it the next character, or the next escape, gives its capital with the 0x40
  // bit turned ("\c3" is "s"). An unknown escape is its letter alone, as zsh reads it too.
  std::optional<char32_t> read_korn_escape() {
    std::size_t start = offset_;
    char32_t letter = utf8::next(text_, offset_);
    for (auto [name, character] : extended_escapes)
      if (letter == static_cast<char32_t>(name)) return character;
    if (letter == 'c') {
      if (rest().empty() || rest().starts_with('\'')) return std::nullopt;
      std::optional<char32_t> named = utf8::next(text_, offset_);
      if (*named == '\\' && !rest().empty()) named = read_korn_escape();
      if (!named) return std::nullopt;
      return (*named >= 'a' && *named <= 'z' ? *named - 0x20 : *named) ^ 0x40;
    }
    if (letter >= '0' && letter <= '7') {
      auto [value, count] = leading_number(text_.substr(start), 8, 3);
      offset_ = start + count;
      return value;
    }
    std::optional<std::size_t> most;
    if (letter == 'x') most = std::string_view::npos;
    if (letter == 'u') most = 4;
    if (letter == 'U') most = 8;
    if (!most) return letter;
    bool braced = rest().starts_with('{');
    if (braced) skip(1);
    auto [value, count] = leading_number(rest(), 16, braced ? std::string_view::npos : *most);
    skip(count);
    if (braced && rest().starts_with('}')) skip(1);
    return value;
  }

  // The control character of "\c" and the character after it; the quote's closing apostrophe is none,
  // and "\c" before it stays as written. Bash finds the end of the quote before it reads the escapes, so
  // a backslash after "\c" still pairs with the character that follows it: "\c\\" is one control
  // character, and in "\c\'" the apostrophe is part of the quote.
  char32_t read_control() {
    if (!rest().starts_with('\\')) return utf8::next(text_, offset_) & 0x1f;
    offset_ += rest().starts_with("\\\\") ? 2 : 1;
    apostrophe_is_literal_ = rest().starts_with('\'');
    return '\\' & 0x1f;
  }

  std::string_view text_;
  Quoting quoting_;
  std::size_t offset_ = 0;
  std::optional<char32_t> quote_;
  bool ends_in_backslash_ = false;
  bool cut_ = false;
  bool apostrophe_is_literal_ = false;
};

// What stands before the ")" that closes a parenthesis opened just before `text`.
std::optional<std::string_view> until_closing_parenthesis(std::string_view text, Quoting quoting) {
  QuoteScanner scanner(text, quoting);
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

std::optional<std::vector<std::string>> command_split_words(std::string_view text, Quoting quoting) {
  std::vector<std::string> words;
  bool in_word = false;
  QuoteScanner scanner(text, quoting);
  while (auto symbol = scanner.next()) {
    if (symbol->role == Role::Continuation) continue;
    if (symbol->role == Role::Bare && text::is_space(symbol->character)) {
      in_word = false;
      continue;
    }
    if (!std::exchange(in_word, true)) words.emplace_back();
    if (symbol->role != Role::Quote && symbol->role != Role::Cut)
      utf8::append(words.back(), symbol->character);
  }
  if (scanner.is_unfinished()) return std::nullopt;
  return words;
}

std::vector<std::string> command_split_segments(std::string_view text, Quoting quoting) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  QuoteScanner scanner(text, quoting);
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
  QuoteScanner scanner(text, Quoting::Posix);
  while (auto symbol = scanner.next()) {
    if (symbol->is_bare(U"\n|&;<>") || scanner.opens_substitution(*symbol)) return true;
  }
  return false;
}

std::vector<std::string_view> command_substitutions(std::string_view text, Quoting quoting) {
  std::vector<std::string_view> substitutions;
  QuoteScanner scanner(text, quoting);
  while (auto symbol = scanner.next()) {
    if (!scanner.opens_substitution(*symbol)) continue;
    bool parenthesised = symbol->character == '$';
    if (parenthesised) scanner.skip(1);
    auto inner = parenthesised ? until_closing_parenthesis(scanner.rest(), quoting)
                               : until_closing_accent(scanner.rest());
    if (!inner) break;
    substitutions.push_back(*inner);
    scanner.skip(inner->size() + 1);
  }
  return substitutions;
}

}  // namespace zuvo::sandbox
