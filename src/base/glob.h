// Glob patterns: `*`, `?`, `**` as a whole path component, `[a-z]` and `[!a-z]`, and `{a,b}`.
//
// Matching is case-sensitive, covers the whole text and never backtracks, so no pattern can make it slow.
// A compiled glob may be used from any thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/glob_syntax.h"
#include "base/result.h"

namespace zuvo {

class Glob {
 public:
  // The error reads "error parsing glob '<pattern>': <reason>".
  static Result<Glob> compile(std::string_view pattern, GlobSyntax syntax = GlobSyntax::Standard);

  // The text need not be valid UTF-8: a stray byte counts as one character.
  bool matches(std::string_view text) const;

  // What every matching text ends with; often empty.
  std::string_view literal_suffix() const;

 private:
  struct Program;
  explicit Glob(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

  std::shared_ptr<const Program> program_;
};

class GlobSet {
 public:
  // Fails with the error of the first pattern that does not compile.
  static Result<GlobSet> compile(std::span<const std::string> patterns);

  void add(Glob glob) { globs_.push_back(std::move(glob)); }
  bool empty() const { return globs_.empty(); }

  // Whether any of the globs matches.
  bool matches(std::string_view text) const;

 private:
  std::vector<Glob> globs_;
};

}  // namespace zuvo
