// The parallel search behind the grep tool. Whatever the pattern matches, it stores only so much.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/glob.h"
#include "base/record.h"
#include "os/walk.h"
#include "project/sandbox/path_guard.h"
#include "project/search/line_matcher.h"

namespace zuvo::tools {

enum class GrepMode { Content, Files, Count };
JSON_ENUM(GrepMode, {Content, "content"}, {Files, "files"}, {Count, "count"});

struct GrepRequest {
  std::string pattern;  // known to compile
  sandbox::GuardedFolder place;
  search::MatchOptions match;
  os::WalkOptions walk;
  GlobSet file_types;  // empty: every file
  std::size_t context = 0;
  std::size_t max_results = 0;
  Duration time_limit{};
  GrepMode mode = GrepMode::Content;
};

struct GrepMatch {
  std::uint64_t line = 0;
  std::string content;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

struct FileMatches {
  std::string path;
  std::vector<GrepMatch> matches;  // the first few, and only in content mode
  std::uint64_t count = 0;
};

enum class GrepEnding { Complete, TimedOut, TooManyMatches };

struct GrepOutcome {
  std::vector<FileMatches> files;  // sorted by path
  GrepEnding ending = GrepEnding::Complete;
};

GrepOutcome grep_search(const GrepRequest& request, const Cancel& cancel);

}  // namespace zuvo::tools
