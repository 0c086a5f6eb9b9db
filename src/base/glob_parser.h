// The parsed form of a glob pattern. Only glob.cpp uses it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/glob.h"

namespace zuvo::detail {

struct GlobToken {
  enum class Kind {
    Literal,       // `text`
    Character,     // one character, in `ranges` or, when `negated`, outside them
    Run,           // any number of characters
    Folders,       // `**/`: nothing, or anything that ends in "/"
    Alternatives,  // one of `alternatives`
  };

  Kind kind;
  std::string text;
  bool crosses_separator = true;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;
  std::vector<std::vector<GlobToken>> alternatives;
};

// The error is the bare reason.
Result<std::vector<GlobToken>> parse_glob(std::string_view pattern, GlobSyntax syntax);

struct GlobCharacter {
  char32_t value;
  std::string_view bytes;
};

// The first character of a text that is not empty. File names are bytes, so a byte that starts no UTF-8
// sequence is a character of its own.
GlobCharacter first_glob_character(std::string_view text);

}  // namespace zuvo::detail
