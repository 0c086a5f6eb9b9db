// The rules that apply only to some files. Each reaches the model once in a run, with the first result that
// read or changed such a file. Safe to call from any thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent/pipeline/run_services.h"

namespace zuvo::pipeline {

class PathRules {
 public:
  PathRules(const protocol::RunRequest& request, Workspace workspace);

  void attach(std::string_view tool_name, json::View arguments, json::Value& result);

 private:
  const Workspace workspace_;
  std::vector<protocol::ScopedRuleText> rules_;
  std::mutex mutex_;
  std::set<std::string> sent_;
};

}  // namespace zuvo::pipeline
