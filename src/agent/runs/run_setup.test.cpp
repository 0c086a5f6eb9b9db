#include <tuple>

#include <gmock/gmock.h>

#include "agent/runs/context_estimate.h"
#include "agent/runs/engine_failure.h"
#include "agent/runs/prompt_texts.h"
#include "agent/runs/run_options.h"
#include "agent/runs/system_prompt.h"
#include "base/text.h"
#include "support/json.h"
#include "support/temp_dir.h"

namespace zuvo::runs {
namespace {

using namespace ::testing;
using protocol::EngineId;
using protocol::RunMode;
using protocol::RunRequest;

TEST(RunOptions, PassesOnTheEffortThatTheEngineAndModelTake) {
  struct Case {
    EngineId engine;
    std::string vendor, model, requested;
    std::optional<Effort> passed;
  };
  for (const auto& given : std::vector<Case>{
           {EngineId::Brisel, "OpenAI", " GPT-6.1", " HIGH ", Effort::High},
           {EngineId::Brisel, "openai", "gpt-6", "utmost", {}},
           {EngineId::Brisel, "openai", "gpt-5.1", "high", {}},
           {EngineId::Brisel, "grok", "gpt-6", "high", {}},
           {EngineId::Codex, "", "gpt-99999999999", "low", {}},
           {EngineId::Codex, "", "cm3k9x0p20000abcdefghijkl", "xhigh", Effort::XHigh},
           {EngineId::ClaudeCode, "anthropic", "claude-Opus-4-5", "xhigh", Effort::High},
           {EngineId::ClaudeCode, "claude", "claude-opus-4-5", "medium", Effort::Medium},
           {EngineId::ClaudeCode, "claude", "claude-haiku-4-5", "low", {}},
           {EngineId::ClaudeCode, "openai", "gpt-6", "low", {}},
       }) {
    RunRequest request{
        .model = {given.vendor, given.model}, .engine = given.engine, .reasoning_effort = given.requested};
    EXPECT_EQ(effort_for_run(request), given.passed) << given.model;
  }
}

TEST(RunOptions, ExplainsEachOptionThatDoesNotApply) {
  EXPECT_THAT(run_options_validate({"anthropic", "claude-opus-4-5"}), testing::HasJson(R"({
    "brisel": {"effort": false, "effortCeiling": null, "backgroundAgents": true,
               "fastReason": "Fast mode is sent only on the proxy's OpenAI-compatible route."},
    "claudeAgent": {"effort": true, "effortCeiling": "high", "effortReason": null, "fast": false},
    "codex": {"fast": true, "backgroundAgentsReason": "Background agents run on the Tarq engine only for now."}})"));
  EXPECT_THAT(run_options_validate({"openai", "gpt-6", true}).codex, testing::HasJson(R"({
    "effortReason": "Local models do not take a reasoning effort.", "fastReason": "Local models have no fast tier."})"));
}

TEST(EngineFailure, IsClassifiedByItsStatus) {
  using enum protocol::AgentError::Kind;
  using protocol::AgentError;
  for (const auto& [text, error] : std::vector<std::pair<std::string, AgentError>>{
           {"Provider error: HTTP 429: slow down", AgentError(ProviderRateLimit, "slow down")},
           {" HTTP 401", AgentError(Unauthorized, "session expired — sign in again")},
           {"Authentication error:", AgentError(Unauthorized)},
           {"Authentication error: Unauthorized: sign in", AgentError(Unauthorized, "sign in")},
           {"HTTP 503:", AgentError(ProviderError, "HTTP 503")},
           {"HTTP abc: x", AgentError(ProviderError, "HTTP abc: x")},
       })
    EXPECT_EQ(engine_error_classify(text), error) << text;
}

TEST(EngineFailure, PassesOnTheEnginesKindAndTheVendorsStatusBesideItsText) {
  using enum protocol::AgentError::Kind;
  auto refused = engine_error_classify(model::EngineError::provider("HTTP 429: slow down", 429));
  EXPECT_EQ(std::tie(refused.kind, refused.message, refused.engine_kind, refused.status),
            std::tuple(ProviderRateLimit, "slow down", "provider", 429));
  auto signed_out = engine_error_classify(model::EngineError::authentication("no token"));
  EXPECT_EQ(std::tie(signed_out.kind, signed_out.engine_kind, signed_out.status),
            std::tuple(Unauthorized, "authentication", 0));
}

class SystemPromptTest : public Test {
 protected:
  std::string prompt(const std::vector<std::string>& names) {
    std::vector<tools::ToolDefinition> offered;
    for (const auto& name : names) offered.push_back({name});
    return system_prompt_build(request, workspace ? &*workspace : nullptr, offered, overviews);
  }

  std::vector<std::string> headings(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    auto built = prompt(names);
    for (auto line : text::lines(built))
      if (line.starts_with("## ") && line != "## Ending your answer") found.emplace_back(line.substr(3));
    return found;
  }

  testing::TempProject project;
  std::optional<sandbox::PathGuard> workspace = sandbox::PathGuard{project.path()};
  RunRequest request{.mode = RunMode::Agent, .enable_subagents = true};
  index::SummaryCache overviews;
};

TEST_F(SystemPromptTest, SpeaksOnlyOfWhatTheRunCanDo) {
  EXPECT_THAT(headings({"write_file", "run_tests", "remember", "ask_user", "generate_image"}),
              ElementsAre("Workspace", "Helpers", "Remembering", "Asking the user", "Images", "How to work"));
  EXPECT_THAT(prompt({"edit_file", "run_tests"}),
              AllOf(HasSubstr("Read before you edit"), Not(HasSubstr("`write_file`")),
                    Not(HasSubstr("`run_command`"))));

  workspace->read_only = true;
  EXPECT_THAT(headings({"grep"}), ElementsAre("Workspace", "What this mode cannot do",
                                              "What this project cannot do yet", "How to work"));
  EXPECT_THAT(headings({}), ElementsAre("Workspace", "Tools", "What this mode cannot do",
                                        "What this mode cannot do", "How to work"));
  workspace.reset();
  EXPECT_THAT(headings({}), ElementsAre("Workspace", "Tools", "How to work"));
}

TEST_F(SystemPromptTest, CarriesTheModeAndTheAcceptedPlan) {
  request.mode = RunMode::Plan;
  EXPECT_THAT(prompt({"ask_user"}),
              HasSubstr(fmt::format("{}\n\n{}\n\n## Workspace", planning_text(), open_decisions_text)));

  request.mode = RunMode::Build;
  request.plan_context = {"p{1}", "s2", " Use {braces}. "};
  EXPECT_THAT(prompt({}),
              AllOf(StartsWith(fmt::format("{}\n\nCurrent mode: build (execute an approved plan).\n\n\n\n"
                                           "## Accepted plan\nPlan id: p{{1}}.\nCurrent step: s2.\n",
                                           base_prompt())),
                    HasSubstr("rename steps.\n\nUse {braces}.\n## Workspace")));
}

std::vector<std::uint32_t> tokens_of(const protocol::ContextUsage& usage) {
  std::vector<std::uint32_t> tokens;
  for (const auto& category : usage.categories) tokens.push_back(category.tokens);
  return tokens;
}

// 100 tokens of system prompt, 201 of messages and 1,500 of tool results.
ContextEstimate estimate_for(EngineId engine) {
  ContextEstimate estimate({.engine = engine, .context_window = 10'000}, std::string(400, 's'), {});
  model::ToolResultBlock picture{"1", model::Blocks{model::ImageBlock()}};
  estimate.measure_messages(std::vector{model::Message::user(std::string(800, 'm') + "é"),
                                        model::Message::user(model::Blocks{picture})});
  return estimate;
}

TEST(ContextEstimate, HoldsBackWhatEachEngineNeedsForCompaction) {
  auto usage = estimate_for(EngineId::Brisel).snapshot();
  EXPECT_THAT(tokens_of(usage), ElementsAre(100, 0, 0, 0, 0, 201, 1500, 0, 1000, 7199));
  EXPECT_THAT(
      usage,
      testing::HasJson(
          R"({"used": 1801, "autocompact_at": 9000, "window_estimated": true, "authoritative": false})"));
  EXPECT_EQ(estimate_for(EngineId::Codex).snapshot().autocompact_at, 9500);
  EXPECT_EQ(estimate_for(EngineId::ClaudeCode).snapshot().autocompact_at, 10'000);
}

TEST(ContextEstimate, CalibratedCategoriesAddUpToTheReportedUsage) {
  EXPECT_THAT(tokens_of(estimate_for(EngineId::Brisel).report(9500)),
              ElementsAre(527, 0, 0, 0, 0, 1060, 7913, 0, 500, 0));
  EXPECT_THAT(tokens_of(estimate_for(EngineId::Codex).report(2000, 20'000)),
              ElementsAre(100, 0, 0, 0, 0, 201, 1500, 199, 1000, 17'000));
  for (auto engine : {EngineId::Brisel, EngineId::Codex, EngineId::ClaudeCode}) {
    for (std::uint64_t used : {0UL, 7UL, 1801UL, 123'457UL, UINT64_MAX})
      EXPECT_EQ(estimate_for(engine).report(used).used, std::min<std::uint64_t>(used, UINT32_MAX));
  }
}

TEST(ContextEstimate, ListsRulesSkillsAndToolsAsEachEngineGetsThem) {
  RunRequest request{.instructions = protocol::ResolvedInstructions{
                         .rules = {{.label = "AGENTS.md", .text = "native", .codex_native = true},
                                   {.label = "a", .text = "ours"}},
                         .skills = {{"deploy", "Ships it"}}}};
  auto counts = [&](EngineId engine, instructions::NativeRules native = instructions::NativeRules::Include) {
    request.engine = engine;
    std::vector<std::uint32_t> listed;
    for (const auto& category :
         ContextEstimate(request, "", std::vector<tools::ToolDefinition>{{"use_skill"}}, native)
             .snapshot()
             .categories)
      if (category.count) listed.push_back(*category.count);
    return listed;
  };
  EXPECT_THAT(counts(EngineId::Brisel), ElementsAre(1, 0, 1, 2));
  EXPECT_THAT(counts(EngineId::ClaudeCode), ElementsAre(0, 1, 1, 2));
  EXPECT_THAT(counts(EngineId::Codex, instructions::NativeRules::LeaveOut), ElementsAre(0, 1, 0, 1));
  EXPECT_THAT(counts(EngineId::Codex), ElementsAre(0, 1, 0, 2));
}

}  // namespace
}  // namespace zuvo::runs
