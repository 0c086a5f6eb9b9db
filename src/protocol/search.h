// A search in the files of the open project, and what it finds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct SearchOptions {
  std::string query;
  bool case_sensitive = false;
  bool whole_word = false;
  bool regex = false;
  std::string include;  // globs between commas; empty: every file
  std::string exclude;
  JSON_RECORD(SearchOptions);
};

struct SearchMatch {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t length = 0;
  std::string preview;
  std::uint32_t preview_start = 0;
  std::uint32_t preview_length = 0;
  JSON_RECORD(SearchMatch);
};

struct SearchFileMatches {
  std::string path;
  std::vector<SearchMatch> matches;
  JSON_RECORD(SearchFileMatches);
};

struct WorkspaceSearchResult {
  std::vector<SearchFileMatches> files;
  std::uint32_t total_matches = 0;
  bool limit_hit = false;
  JSON_RECORD(WorkspaceSearchResult);
};

}  // namespace zuvo::protocol
