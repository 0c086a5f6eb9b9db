// The parsed form of a glob pattern. Only glob.cpp uses it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/glob_syntax.h"
#include "base/result.h"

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

}  // namespace zuvo::detail
