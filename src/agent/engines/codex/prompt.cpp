/*
 * Puts together the texts that Codex gets for a run and has their context cost estimated. The base
 * instructions hold the standing text and any accepted plan, the developer instructions depend on
 * the mode and the offered tools, and the conversation is flattened into one prompt. The public
 * constructor settles once whether the project's native rules are included, then delegates, so
 * that the text and the estimate work from the same choice.
 */
#include "agent/engines/codex/prompt.h"

#include "agent/engines/bridge/prompts.h"
#include "agent/engines/codex/project_settings.h"
#include "agent/engines/codex/resources.h"
#include "agent/loop/carried_sections.h"
#include "agent/runs/prompt_texts.h"
#include "agent/runs/system_prompt.h"
#include "base/text.h"
#include "project/instructions/run_instructions.h"

namespace zuvo::codex {
namespace {

using bridge::only_if;
using instructions::NativeRules;
using protocol::RunMode;

constexpr std::string_view question_text =
    "The user is asking a question. Answer it. Do not change any file or run anything that changes state.";

constexpr std::string_view navigation_text =
    "The repo_map and symbol_search tools are available for navigating large repositories: repo_map gives a "
    "ranked overview of the files and symbols, symbol_search finds where a function, type or constant is "
    "defined.";

// Codex reads AGENTS.md itself, unless the project has settings of its own that we make it pass over.
NativeRules native_rules_of(const protocol::RunRequest& request) {
  // Include puts the rules into our own text. Where Codex reads them itself they are left out, or
  // the model would get them twice.
  return has_project_settings(request) ? NativeRules::Include : NativeRules::LeaveOut;
}

// Most paragraphs depend on the mode or on a tool being offered, so that the model is not told to
// use a tool it cannot call. The one on open decisions needs both plan mode and ask_user.
std::string codex_developer_instructions(const protocol::RunRequest& request,
                                         std::span<const tools::ToolDefinition> offered, NativeRules native) {
  const bool plans = request.mode == RunMode::Plan;
  const bool may_ask = runs::offers_tool(offered, "ask_user");
  const auto rules =
      request.instructions ? instructions::rules_prompt_section(*request.instructions, native) : "";
  return bridge::join_paragraphs({
      only_if(request.mode == RunMode::Chat || request.mode == RunMode::Ask, question_text),
      only_if(plans, runs::planning_text()),
      text::trim_end(rules),
      text::trim_end(loop::carry_render_sections(request)),
      navigation_text,
      only_if(runs::offers_tool(offered, "process_start"), runs::paragraph(resources::processes_md)),
      only_if(runs::offers_tool(offered, "remember"), runs::remembering_text()),
      only_if(may_ask, runs::asking_text()),
      only_if(runs::offers_tool(offered, "generate_image"), runs::images_text()),
      only_if(plans && may_ask, runs::open_decisions_text),
  });
}

}  // namespace

// This text goes into the model catalog as well as into Prompts, so a change here reaches both.
std::string standing_instructions() {
  return bridge::join_paragraphs(
      {runs::base_prompt(),
       "Make focused edits with the apply_patch tool rather than rewriting whole files."});
}

Prompts::Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered)
    : Prompts(request, offered, native_rules_of(request)) {}

// Members are initialised in the order of their declaration, not of this list. The estimate reads
// both instruction texts, so it has to stay declared after them.
Prompts::Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered,
                 instructions::NativeRules native)
    : base_instructions(standing_instructions() + runs::accepted_plan_section(request)),
      developer_instructions(codex_developer_instructions(request, offered, native)),
      conversation(bridge::flatten_conversation_prompt(request)),
      estimate(request, bridge::join_paragraphs({base_instructions, developer_instructions}), offered,
               native) {
  // The conversation is measured on its own, since the estimate was built from the instructions
  // and tools only.
  estimate.measure_prompt(conversation);
}

}  // namespace zuvo::codex
