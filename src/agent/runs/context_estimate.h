// How a run's context window is spent. Nothing is tokenised: a token is taken to be four characters, and the
// estimate is scaled to the usage that the engine reports.
//
//   ContextEstimate estimate(request, system_prompt, definitions);
//   estimate.measure_messages(messages);
//   events.send(estimate.snapshot());
//   events.send(estimate.report(tokens_used));
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agent/tools/tool.h"
#include "model/message.h"
#include "project/instructions/run_instructions.h"
#include "protocol/context_usage.h"
#include "protocol/run_request.h"

namespace zuvo::runs {

std::uint64_t estimate_text_tokens(std::string_view text);

std::uint32_t context_window_of(const protocol::RunRequest& request);
// How full the window may be before the built-in engine compacts, as the user set it, within 50 to 95.
std::uint8_t compaction_threshold_of(const protocol::RunRequest& request);
// The same, as the context figures show it: 100 when automatic compaction is off.
std::uint8_t compaction_percent_of(const protocol::RunRequest& request);

class ContextEstimate {
 public:
  // The request's engine decides what is held back for compaction, and whether the tools count as a tool
  // server's. The system prompt includes the rules and the skills, which are shown apart; `native` is the
  // choice that the engine made when it wrote the rules into its prompt.
  ContextEstimate(const protocol::RunRequest& request, std::string_view system_prompt,
                  std::span<const tools::ToolDefinition> offered,
                  instructions::NativeRules native = instructions::NativeRules::Include);

  // Each replaces the earlier measurement. External engines get the conversation as one text.
  void measure_messages(std::span<const model::Message> messages);
  void measure_prompt(std::string_view flattened_conversation);

  protocol::ContextUsage snapshot() const;
  // A snapshot whose categories add up to `used`. A `window` of zero is not known.
  protocol::ContextUsage report(std::uint64_t used, std::uint32_t window = 0) const;

 private:
  struct Section {
    std::uint64_t tokens = 0;
    std::vector<protocol::ContextItem> items;
  };

  void measure_instructions(const protocol::ResolvedInstructions& resolved, instructions::NativeRules native,
                            bool offers_skills);
  protocol::ContextUsage measured() const;
  void rebalance(protocol::ContextUsage& usage) const;
  std::uint32_t reserve_of(std::uint32_t window) const;

  std::string run_id_;
  protocol::EngineId engine_;
  std::uint32_t window_;
  bool window_estimated_;
  std::uint8_t compaction_percent_;
  Section tools_;
  Section skills_;
  Section rules_;
  std::uint64_t system_prompt_tokens_ = 0;
  std::uint64_t message_tokens_ = 0;
  std::uint64_t tool_result_tokens_ = 0;
};

}  // namespace zuvo::runs
