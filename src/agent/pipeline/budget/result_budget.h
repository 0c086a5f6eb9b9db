// Keeps the tool results of one run within a share of the model's context window. What is cut is saved in
// the run's spill folder, and a marker tells the model how to read it back. Safe to call from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/tools/tool.h"
#include "project/sandbox/output_capture.h"

namespace zuvo::pipeline {

// In the system's temporary folder.
Path default_spill_root();
// The root inside the application's data folder, cleared of what runs left there more than a day ago.
Path spill_root_prepare(const Path& data_folder);

std::string spill_file_stem(std::string_view call_name);

struct BudgetSettings {
  Path spill_root;
  std::string run_id;
  std::uint64_t context_window = 0;
  bool spill_enabled = false;  // only a run with a workspace can read a file back
  bool condense = true;        // whether command output is condensed before it is cut
};

class ResultBudget {
 public:
  explicit ResultBudget(const BudgetSettings& settings);

  json::Value apply(const tools::Tool& tool, std::string_view call_name, json::Value result);

  // Cuts a text that is no tool's result, such as a helper's answer, to a fixed number of tokens.
  std::string shorten(std::string_view file_name, std::string_view section, std::string text,
                      std::uint64_t tokens) const;

  // The tokens that the next result of such a tool may take. They shrink as the run goes on.
  std::uint64_t tokens_for(std::uint64_t tool_budget) const;

  // Nothing in a run that saves no files.
  std::optional<sandbox::SpillTarget> spill_target(std::string_view call_name) const;

  // The name of a call that came without an id of its own: "call-1", then "call-2".
  std::string unnamed_call();

 private:
  const std::optional<Path> spill_folder_;
  const std::uint64_t context_window_;
  const bool condense_;
  std::atomic<std::uint64_t> delivered_tokens_ = 0;
  std::atomic<std::uint64_t> unnamed_calls_ = 0;
};

}  // namespace zuvo::pipeline
