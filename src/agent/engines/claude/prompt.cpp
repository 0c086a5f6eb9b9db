#include "agent/engines/claude/prompt.h"

#include "agent/engines/bridge/prompts.h"
#include "agent/loop/carried_sections.h"
#include "agent/runs/prompt_texts.h"
#include "agent/runs/system_prompt.h"
#include "base/text.h"
#include "project/instructions/run_instructions.h"

namespace zuvo::claude {
namespace {

using bridge::only_if;
using protocol::RunMode;

constexpr std::string_view question_text =
    "The user is asking a question. Answer it. You have no file-writing or command tools in this mode.";

std::string claude_system_prompt(const protocol::RunRequest& request,
                                 std::span<const tools::ToolDefinition> offered) {
  const bool plans = request.mode == RunMode::Plan;
  const bool may_ask = runs::offers_tool(offered, "ask_user");
  const auto instructions = request.instructions.value_or(protocol::ResolvedInstructions());
  return bridge::join_paragraphs({
      runs::base_prompt(),
      only_if(request.mode == RunMode::Chat || request.mode == RunMode::Ask, question_text),
      only_if(plans, runs::planning_text()),
      only_if(plans && may_ask, runs::open_decisions_text),
      text::trim_start(runs::accepted_plan_section(request)),
      text::trim_end(loop::carry_render_sections(request)),
      only_if(runs::offers_tool(offered, "process_start"), runs::processes_text()),
      only_if(runs::offers_tool(offered, "remember"), runs::remembering_text()),
      only_if(may_ask, runs::asking_text()),
      text::trim_end(instructions::rules_prompt_section(instructions)),
      text::trim_end(instructions::skills_prompt_section(instructions.skills)),
  });
}

}  // namespace

Prompts::Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered)
    : system(claude_system_prompt(request, offered)),
      conversation(bridge::flatten_conversation_prompt(request)),
      estimate(request, system, offered) {
  estimate.measure_prompt(conversation);
}

}  // namespace zuvo::claude
