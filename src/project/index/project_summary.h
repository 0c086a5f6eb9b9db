// A few lines for the system prompt that describe a project at a glance: its size, languages, largest
// folders and key files. It walks the folder itself and needs no index.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "base/time.h"
#include "os/path.h"

namespace zuvo::index {

// Walks for at most `budget` and 20,000 files; a walk cut short says "about". Empty when it finds no file.
std::string summarize_project(const Path& root, Duration budget = 120ms);

// Keeps each summary for ten minutes, so that consecutive runs get the same text. Safe to use from any
// thread.
class SummaryCache {
 public:
  std::string project_summary(const Path& root, Instant now = Clock::now());

 private:
  struct Entry {
    Instant made_at;
    std::string text;
  };

  std::mutex mutex_;  // never held during a walk
  std::map<Path, Entry> entries_;
};

}  // namespace zuvo::index
