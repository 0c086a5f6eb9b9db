/*
 * Drops whole-line comments and, at the aggressive level, nearly everything but imports,
 * signatures and constants. compress_code runs strip_comments first and passes its result to
 * skeleton, so braces in removed comments do not disturb the depth count. Both work on trimmed
 * lines to decide and keep the original line with its indentation. The language comes from the
 * file extension, and one without a line marker passes through unchanged.
 */
#include "agent/compression/code.h"

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"

namespace zuvo::compression {
namespace {

constexpr std::string_view triple_quote = R"(""")";

constexpr Language unknown_language{"Unknown"};
// Fields left out at the end of a row are empty views. Python's block start equals its retained
// prefix, so a docstring never opens a comment block; the Data row has no line marker, which keeps
// its files whole.
constexpr Language languages[] = {
    {"Rust", "rs", "//", "/*", "*/", "/**", "///"},
    {"Python", "py pyw", "#", triple_quote, triple_quote, triple_quote},
    {"JavaScript", "js mjs cjs", "//", "/*", "*/", "/**"},
    {"TypeScript", "ts tsx", "//", "/*", "*/", "/**"},
    {"Go", "go", "//", "/*", "*/", "/**"},
    {"C", "c h", "//", "/*", "*/", "/**"},
    {"Cpp", "cc hh cpp cxx hpp", "//", "/*", "*/", "/**"},
    {"Java", "java", "//", "/*", "*/", "/**"},
    {"Ruby", "rb", "#", "=begin", "=end"},
    {"Shell", "sh bash zsh", "#"},
    {"Data", "md markdown json jsonc json5 yaml yml toml lock xml csv tsv txt env sql gql graphql"},
};

// Any line starts with the empty string, so without the first test a marker that the language
// lacks would match everywhere.
bool begins_with(std::string_view line, std::string_view marker) {
  return !marker.empty() && line.starts_with(marker);
}

// Carries state from one line to the next, so it needs each trimmed line of one text once and in
// order. It keeps only a reference to the language, which must outlive it.
class CommentFilter {
 public:
  explicit CommentFilter(const Language& language) : language_(language) {}

  // A block opens only at the start of a line: elsewhere its marker may be part of a text, such as a glob.
  bool keeps(std::string_view line) {
    if (in_block_ ||
        (begins_with(line, language_.block_start) && !begins_with(line, language_.retained_block_prefix))) {
      in_block_ = !line.contains(language_.block_end);
      return false;
    }
    if (language_.block_start == triple_quote && line.starts_with(triple_quote))
      in_docstring_ = !in_docstring_;
    // In Rust `/// doc` starts with `//` too but stays because of its retained prefix, while `//
    // gone` goes. Inside a docstring, a line that starts with `#` is text and stays.
    return in_docstring_ || !line.starts_with(language_.line_marker) ||
           begins_with(line, language_.retained_line_prefix);
  }

  bool in_docstring() const { return in_docstring_; }

 private:
  const Language& language_;
  bool in_block_ = false;
  bool in_docstring_ = false;
};

// The kept views point into `code`, which has to stay alive until they are joined at the end.
std::string skeleton(std::string_view code) {
  std::vector<std::string_view> kept;
  bool in_body = false;
  std::ptrdiff_t depth = 0;
  for (auto line : text::lines(code)) {
    auto trimmed = text::trim(line);
    if (is_import(trimmed)) {
      kept.push_back(line);
    } else if (is_signature(trimmed)) {
      kept.push_back(line);
      in_body = true;
      // Braces on the signature line itself are not counted. After `pub fn go() {`, the line
      // `one();` leaves the depth at 0, so the body ends there with one marker; `two();` and `}`
      // then fit no branch and vanish.
      depth = 0;
    } else if (in_body) {
      depth += std::ranges::count(trimmed, '{') - std::ranges::count(trimmed, '}');
      // The depth already includes this line. After a signature, `if x {` brings it to 1 and is
      // kept, a plain statement inside is dropped, and the closing `}` brings it back to 0, is
      // kept and ends the body without a marker.
      if (depth < 2 && (trimmed == "}" || trimmed.ends_with('{'))) kept.push_back(line);
      in_body = depth > 0;
      if (!in_body && !trimmed.empty() && trimmed != "}") kept.emplace_back("    // ... implementation");
    } else if (text::starts_with_any(trimmed, {"const ", "let ", "static ", "pub const ", "pub static "})) {
      kept.push_back(line);
    }
  }
  return std::string(text::trim(text::join(kept, "\n")));
}

}  // namespace

bool is_import(std::string_view line) {
  return text::starts_with_any(line, {"use ", "import ", "from ", "require(", "#include"});
}

bool is_signature(std::string_view line) {
  // Static, so the pattern is compiled once. Only `pub` and `async`, in that order, may stand
  // before the keyword.
  static const Regex pattern(
      R"(^(pub\s+)?(async\s+)?(fn|def|function|func|class|struct|enum|trait|interface|type)\s+\w+)");
  return pattern.matches(line);
}

// The extension is compared in lower case, so "A.RS" is Rust. A path without a dot gives an empty
// extension and falls to unknown_language. The result refers to a constant table and stays valid.
const Language& language_from_path(std::string_view path) {
  auto halves = text::rsplit_once(path, ".");
  auto extension = text::ascii_lower(halves ? halves->second : "");
  for (const auto& language : languages)
    if (text::is_one_of(extension, text::split(language.extensions, " "))) return language;
  return unknown_language;
}

std::string strip_comments(std::string_view code, const Language& language) {
  if (language.line_marker.empty()) return std::string(code);
  CommentFilter filter(language);
  std::string kept;
  for (auto line : text::lines(code)) {
    auto trimmed = text::trim(line);
    if (!filter.keeps(trimmed)) continue;
    if (!trimmed.empty() || filter.in_docstring()) kept += line;
    // Allows at most one blank line in a row: once the text ends in two newlines, further blank
    // lines add nothing. Gaps left by removed comments close up in the same way.
    if (!kept.ends_with("\n\n")) kept += '\n';
  }
  return std::string(text::trim(kept));
}

std::string compress_code(std::string_view code, const Language& language, CompressionLevel level) {
  if (level == CompressionLevel::Off || language.line_marker.empty()) return std::string(code);
  auto stripped = strip_comments(code, language);
  return level == CompressionLevel::Aggressive ? skeleton(stripped) : stripped;
}

}  // namespace zuvo::compression
