// The dialects of glob patterns that Glob::compile() reads.
#pragma once

namespace zuvo {

enum class GlobSyntax {
  // `*` and `?` also match "/"; a backslash is an ordinary character; `a**` is an error.
  Standard,
  // As git reads ignore files: `*` and `?` stop at "/", a backslash escapes, braces are ordinary.
  Git,
  // Git, with `{a,b}`.
  GitWithAlternatives,
};

}  // namespace zuvo
