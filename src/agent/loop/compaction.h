// Replacing the older part of a conversation by a summary that the model writes. The turn loop and the
// command that compacts a stored session share these pieces.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/loop/agent.h"

namespace zuvo::loop {

// The newest messages, which survive word for word.
inline constexpr std::size_t compaction_keep_count = 10;

std::string compaction_instruction(const std::optional<std::string>& additional);
std::string compaction_summary_wrap(std::string_view summary);

model::CompletionRequest compaction_request(std::string model, std::span<const model::Message> older,
                                            const std::optional<std::string>& additional);

// How many of the oldest messages go. Fewer than asked when the cut would part a tool result from its call,
// which vendors refuse.
std::size_t compaction_cut(std::span<const model::Message> messages, std::size_t keep);

struct CompactResult {
  std::string summary;  // wrapped; empty when there was nothing to summarise
  std::uint64_t messages_before = 0;
  std::uint64_t messages_after = 0;
  std::uint64_t tokens_summarized = 0;
  // The model's answer was blank, so `summary` is the empty frame: the session compaction command snips then.
  bool blank = false;
};

// A blank answer gives the empty summary frame.
EngineResult<CompactResult> llm_compact(const model::ModelProvider& provider, const std::string& model,
                                        std::span<const model::Message> messages, std::size_t keep,
                                        const std::optional<std::string>& instructions, const Cancel& cancel,
                                        Duration stall_limit = Patience().stall_limit);

// Drops the older messages without a summary, and gives their estimated tokens.
std::uint64_t snip_compact(std::vector<model::Message>& messages, std::size_t keep);

}  // namespace zuvo::loop
