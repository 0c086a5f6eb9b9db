/*
 * Estimates how a run's context window divides into ten categories. The constructor measures the
 * instructions, the tools and the system prompt, and one of the two measure methods then adds the
 * conversation. Both `snapshot` and `report` build a fresh list with `measured` and finish with
 * `rebalance`, which derives the used total, the buffer and the free space from the other
 * categories. Categories are found by position, so the index constants and the order in `measured`
 * must change together.
 */
#include "agent/runs/context_estimate.h"

#include <algorithm>

#include "agent/runs/saturating.h"
#include "agent/runs/system_prompt.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "project/instructions/run_instructions.h"

namespace zuvo::runs {
namespace {

using protocol::ContextCategory;
using protocol::ContextUsage;
using protocol::EngineId;

constexpr std::uint32_t default_window = 200'000;
constexpr std::uint64_t media_tokens = 1'500;

// The measured categories come first, and then these.
constexpr std::size_t engine_overhead = 7;
// Also serves as a length: the first eight categories, overhead included, are what counts as used.
constexpr std::size_t autocompact_buffer = 8;
constexpr std::size_t free_space = 9;

struct ContentTokens {
  std::uint64_t messages = 0;
  std::uint64_t tool_results = 0;

  void add(const model::MessageContent& content) {
    if (const auto* plain = std::get_if<std::string>(&content)) {
      messages += estimate_text_tokens(*plain);
      return;
    }
    for (const auto& block : std::get<model::Blocks>(content)) add_block(block);
  }

  // Images and documents cost a flat amount whatever their size, and kinds of block not named here
  // count as nothing.
  void add_block(const model::ContentBlock& block) {
    std::visit(Overloaded{
                   [&](const model::TextBlock& said) { messages += estimate_text_tokens(said.text); },
                   [&](const model::ThinkingBlock& idea) { messages += estimate_text_tokens(idea.thinking); },
                   [&](const model::ImageBlock&) { messages += media_tokens; },
                   [&](const model::DocumentBlock&) { messages += media_tokens; },
                   [&](const model::ToolUseBlock& call) {
                     messages +=
                         estimate_text_tokens(call.name) + estimate_text_tokens(json::write(call.input));
                   },
                   [&](const model::ToolResultBlock& result) {
                     // A result can hold text or blocks of its own. A separate counter walks them
                     // so that all of it lands in `tool_results` and none in `messages`.
                     ContentTokens inner;
                     inner.add(result.content);
                     tool_results += inner.messages + inner.tool_results;
                   },
                   [](const auto&) {},
               },
               static_cast<const model::ContentBlock::variant&>(block));
  }
};

protocol::ContextItem item_of(std::string name, std::string_view text) {
  return {std::move(name), saturate_u32(estimate_text_tokens(text))};
}

ContextCategory category(std::string id, std::string label, std::uint64_t tokens) {
  return {.id = std::move(id), .label = std::move(label), .tokens = saturate_u32(tokens), .estimated = true};
}

std::uint64_t sum_of(std::span<const ContextCategory> categories) {
  std::uint64_t sum = 0;
  for (const auto& one : categories) sum += one.tokens;
  return sum;
}

// Needs at least one category and a sum above zero, because it divides by that sum. For example,
// three categories of 10 scaled to 20 become 6 each (10 * 20 / 30), and the missing 2 go to the
// last of the equally large ones, giving 6, 6 and 8. Items are scaled by the same ratio but get no
// share of the remainder, so they may add up to slightly less than their category.
void scale_to(std::span<ContextCategory> categories, std::uint32_t used) {
  std::uint64_t estimated = sum_of(categories);
  auto scale = [&](std::uint32_t& tokens) {
    tokens = saturate_u32(std::uint64_t{tokens} * used / estimated);
  };
  ContextCategory* largest = &categories.front();
  for (auto& one : categories) {
    scale(one.tokens);
    if (one.tokens >= largest->tokens) largest = &one;
    if (!one.items) continue;
    for (auto& item : *one.items) scale(item.tokens);
  }
  largest->tokens += saturate_u32(used - sum_of(categories));  // what rounding down has lost
}

// Follows the order of choice in `context_window_of`: the local runtime's size counts only when
// the request names no window of its own. A window that the request names without marking it as
// configured is still an estimate.
bool window_is_known(const protocol::RunRequest& request) {
  bool from_local_runtime =
      request.context_window.value_or(0) == 0 && request.local_runtime && request.local_runtime->num_ctx != 0;
  return request.context_window_configured || from_local_runtime;
}

}  // namespace

std::uint64_t estimate_text_tokens(std::string_view text) {
  // Rounds up, so 1 character is 1 token and 9 characters are 3, while empty text stays 0.
  return (text::count_chars(text) + 3) / 4;
}

std::uint32_t context_window_of(const protocol::RunRequest& request) {
  if (auto window = request.context_window.value_or(0)) return window;
  if (request.local_runtime && request.local_runtime->num_ctx != 0) return request.local_runtime->num_ctx;
  return default_window;
}

std::uint8_t compaction_threshold_of(const protocol::RunRequest& request) {
  return std::clamp<std::uint8_t>(request.auto_compact_threshold_pct, 50, 95);
}

std::uint8_t compaction_percent_of(const protocol::RunRequest& request) {
  return request.auto_compact ? compaction_threshold_of(request) : 100;
}

ContextEstimate::ContextEstimate(const protocol::RunRequest& request, std::string_view system_prompt,
                                 std::span<const tools::ToolDefinition> offered,
                                 instructions::NativeRules native)
    : run_id_(request.run_id),
      engine_(request.engine),
      window_(context_window_of(request)),
      window_estimated_(!window_is_known(request)),
      compaction_percent_(compaction_percent_of(request)) {
  if (request.instructions)
    measure_instructions(*request.instructions, native, offers_tool(offered, "use_skill"));
  for (const auto& tool : offered)
    tools_.tokens += tools_.items.emplace_back(item_of(tool.name, json::write(tool))).tokens;
  // Comes after the rules and skills are measured, since their share is taken out here to avoid
  // counting it twice. The minimum keeps the unsigned difference from wrapping: a prompt of 100
  // with 110 for rules and skills gives 0.
  auto whole_prompt = estimate_text_tokens(system_prompt);
  system_prompt_tokens_ = whole_prompt - std::min(whole_prompt, rules_.tokens + skills_.tokens);
}

void ContextEstimate::measure_instructions(const protocol::ResolvedInstructions& resolved,
                                           instructions::NativeRules native, bool offers_skills) {
  // The total is taken from the whole section as it is written into the prompt, the items from
  // each rule's bare text, so the items need not add up to the total.
  rules_.tokens = estimate_text_tokens(instructions::rules_prompt_section(resolved, native));
  for (const auto& rule : resolved.rules) {
    if (native == instructions::NativeRules::Include || !rule.codex_native)
      rules_.items.push_back(item_of(rule.label, rule.text));
  }

  // The built-in engine lists skills only when the tool to use them is offered. Codex gets none
  // counted, and the other engines always do.
  bool prompt_lists_skills = engine_ == EngineId::Brisel ? offers_skills : engine_ != EngineId::Codex;
  if (!prompt_lists_skills) return;
  skills_.tokens = estimate_text_tokens(instructions::skills_prompt_section(resolved.skills));
  for (const auto& skill : resolved.skills)
    skills_.items.push_back(item_of(skill.name, fmt::format("- `{}`: {}", skill.name, skill.description)));
}

void ContextEstimate::measure_messages(std::span<const model::Message> messages) {
  ContentTokens tokens;
  for (const auto& message : messages) tokens.add(message.content);
  message_tokens_ = tokens.messages;
  tool_result_tokens_ = tokens.tool_results;
}

void ContextEstimate::measure_prompt(std::string_view flattened_conversation) {
  message_tokens_ = estimate_text_tokens(flattened_conversation);
  // The flattened text already contains everything, so a figure left from an earlier
  // `measure_messages` would be counted on top of it.
  tool_result_tokens_ = 0;
}

ContextUsage ContextEstimate::snapshot() const {
  auto usage = measured();
  rebalance(usage);
  return usage;
}

ContextUsage ContextEstimate::report(std::uint64_t used, std::uint32_t window) const {
  auto usage = measured();
  usage.authoritative = true;
  if (window != 0 && window != window_) {
    usage.window = window;
    usage.window_estimated = false;
  }

  // An external engine adds instructions and tools of its own, which we cannot measure.
  auto measurements = std::span(usage.categories).first(engine_overhead);
  auto estimated = sum_of(measurements);
  // An external engine that used more than we measured has the difference booked as its overhead:
  // 15,000 used against 12,000 estimated gives 3,000. With less use than estimated, or with the
  // built-in engine, the measured categories are scaled instead. An estimate of zero must take the
  // first branch, as there is nothing to scale and `scale_to` would divide by zero.
  if (estimated == 0 || (engine_ != EngineId::Brisel && used >= estimated)) {
    usage.categories[engine_overhead].tokens = saturate_u32(used - estimated);
  } else {
    scale_to(measurements, saturate_u32(used));
  }
  // Has to come last, because it reads the final window and the final categories.
  rebalance(usage);
  return usage;
}

ContextUsage ContextEstimate::measured() const {
  auto listed = [](std::string id, std::string label, const Section& section) {
    auto made = category(std::move(id), std::move(label), section.tokens);
    made.count = saturate_u32(section.items.size());
    made.items = section.items;
    return made;
  };
  // The tools fill one of two categories, and the other gets an empty section, so that the later
  // positions stay the same for every engine.
  bool built_in = engine_ == EngineId::Brisel;
  return {.run_id = run_id_,
          .window = window_,
          .window_estimated = window_estimated_,
          .categories = {
              category("system_prompt", "System prompt", system_prompt_tokens_),
              listed("system_tools", "System tools", built_in ? tools_ : Section()),
              listed("mcp_tools", "MCP tools", built_in ? Section() : tools_),
              listed("skills", "Skills", skills_),
              listed("memory_files", "Memory files", rules_),
              category("messages", "Messages", message_tokens_),
              category("tool_results", "Tool results", tool_result_tokens_),
              category("engine_overhead", "Engine overhead", 0),
              category("autocompact_buffer", "Autocompact buffer", 0),
              category("free_space", "Free space", 0),
          }};
}

// With a window of 200,000 and compaction at 80 percent, the reserve is 40,000 and
// `autocompact_at` is 160,000. At 100,000 used, the buffer is 40,000 and 60,000 are free. At
// 170,000 used, only 30,000 remain; the buffer takes them all and nothing is free. Use beyond the
// window leaves both at 0.
void ContextEstimate::rebalance(ContextUsage& usage) const {
  auto reserve = reserve_of(usage.window);
  usage.autocompact_at = usage.window - reserve;
  usage.used = saturate_u32(sum_of(std::span(usage.categories).first(autocompact_buffer)));
  auto room = usage.window - std::min(usage.used, usage.window);

  auto& buffer = usage.categories[autocompact_buffer];
  buffer.tokens = std::min(reserve, room);
  buffer.estimated = usage.window_estimated;
  auto& left = usage.categories[free_space];
  left.tokens = room - buffer.tokens;
  left.estimated = usage.window_estimated || !usage.authoritative;
}

std::uint32_t ContextEstimate::reserve_of(std::uint32_t window) const {
  if (engine_ == EngineId::ClaudeCode) return 0;
  if (engine_ == EngineId::Codex) return window / 20;
  // Multiplied in 64 bits, since a very large window times the percentage would not fit in 32. At
  // 100 percent nothing is held back.
  return window - saturate_u32(std::uint64_t{window} * compaction_percent_ / 100);
}

}  // namespace zuvo::runs
