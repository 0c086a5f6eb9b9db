/*
 * Copies the pattern to the output from left to right, replacing the escapes that RE2 reads as
 * ASCII only. Each case in the loop moves the place on by what it consumed, and whether that place
 * is inside a bracketed class decides how an escape is written.
 */
#include "base/regex_syntax.h"

#include <fmt/format.h>

#include <optional>

#include "base/text.h"

namespace zuvo {
namespace {

constexpr std::string_view word_members = R"(\p{L}\p{M}\p{Nd}\p{Nl}\p{Pc})";

// What an escape stands for, written as members of a bracketed class.
std::optional<std::string_view> class_members(char letter) {
  // A class cannot negate just some of its members, so \S and \W list what they do match. The gaps
  // in \S are the members of \s: U+00A0 lies between 9F and A1.
  switch (letter) {
    case 'd':
      return R"(\p{Nd})";
    case 'D':
      return R"(\P{Nd})";
    case 's':
      return R"(\t-\r\x{85}\p{Z})";
    case 'S':
      return R"(\x00-\x08\x0E-\x1F!-\x{84}\x{86}-\x{9F}\x{A1}-\x{167F}\x{1681}-\x{1FFF}\x{200B}-\x{2027})"
             R"(\x{202A}-\x{202E}\x{2030}-\x{205E}\x{2060}-\x{2FFF}\x{3001}-\x{10FFFF})";
    case 'w':
      return word_members;
    case 'W':
      return R"(\p{No}\p{Pd}\p{Ps}\p{Pe}\p{Pi}\p{Pf}\p{Po}\p{S}\p{Z}\p{C})";
    default:
      return std::nullopt;
  }
}

class Widener {
 public:
  Widener(std::string_view pattern, Boundaries boundaries) : pattern_(pattern), boundaries_(boundaries) {}

  std::string run() && {
    while (at_ < pattern_.size()) {
      // Comes before the test for escapes, so that the \d in \Q\d\E stays a quoted backslash and
      // letter.
      if (rest().starts_with("\\Q")) {
        copy_through("\\E");
      } else if (rest().starts_with('\\') && rest().size() > 1) {
        rewrite_escape();
      } else if (in_class_ && rest().starts_with("[:") && rest().contains(":]")) {
        // Copied whole, or the bracket that ends [:alpha:] would seem to end the class around it.
        copy_through(":]");
      } else if (!in_class_ && rest().starts_with('[')) {
        // A "]" that comes first is a member, not the end.
        copy(rest().starts_with("[^]") ? 3 : rest().starts_with("[]") ? 2 : 1);
        in_class_ = true;
      } else if (!in_class_ && rest().starts_with("(?<") &&
                 !text::starts_with_any(rest(), {"(?<=", "(?<!"})) {
        out_ += "(?P<";
        at_ += 3;
      } else {
        in_class_ = in_class_ && !rest().starts_with(']');
        copy(1);
      }
    }
    return std::move(out_);
  }

 private:
  std::string_view rest() const { return pattern_.substr(at_); }

  void copy(std::size_t length) {
    out_ += rest().substr(0, length);
    at_ += length;
  }

  void copy_through(std::string_view end) {
    auto found = rest().find(end);
    copy(found == std::string_view::npos ? rest().size() : found + end.size());
  }

  void rewrite_escape() {
    char letter = rest()[1];
    if (auto members = class_members(letter)) {
      // Brackets are added only outside a class: \d becomes [\p{Nd}], but [\d_] becomes [\p{Nd}_].
      out_ += in_class_ ? std::string(*members) : fmt::format("[{}]", *members);
    } else if (letter == 'b' && !in_class_) {
      // The count keeps the names distinct, as RE2 refuses duplicates. The group captures, so
      // later groups move up: in \b(a) the a is group 2.
      out_ += fmt::format("(?P<{}{}>{})", boundary_group_prefix, ++boundary_count_,
                          boundaries_ == Boundaries::ascii ? "\\b" : "");
    } else {
      // Copying both characters keeps \[ from opening a class and the d in \\d a plain letter.
      return copy(2);
    }
    at_ += 2;
  }

  std::string_view pattern_;
  std::size_t at_ = 0;
  std::string out_;
  Boundaries boundaries_;
  bool in_class_ = false;
  int boundary_count_ = 0;
};

}  // namespace

std::string widen_to_unicode(std::string_view pattern, Boundaries boundaries) {
  return Widener(pattern, boundaries).run();
}

}  // namespace zuvo
