/*
 * Puts a model's questions to the user and turns what comes back into JSON for the model. A call
 * is parsed, counted against the run's limit, then handed to the shared pending questions along
 * with a callback that announces it; the outcome is announced too before it becomes the result.
 * The counter is atomic because calls may come from several threads.
 */
#include "agent/pipeline/questions/question_channel.h"

#include "agent/pipeline/tool_result.h"
#include "agent/tools/conversation/ask_user.h"

namespace zuvo::pipeline {
namespace {

constexpr std::uint64_t max_asks_per_run = 3;

json::Value unanswered(std::string_view flag, std::string_view note) {
  return json::object({{flag, true}, {"note", note}});
}

json::Value answers_json(const Answers& answers) {
  json::Array entries;
  for (const auto& answer : answers) {
    auto entry = json::object({{"header", answer.header}, {"selected", answer.selected}});
    // The key is absent, not null, when the answer has no `other` text.
    if (answer.other) entry["other"] = *answer.other;
    entries.emplace_back(std::move(entry));
  }
  return json::object({{"answers", std::move(entries)}});
}

json::Value result_of(const QuestionOutcome& outcome) {
  using enum protocol::AskUserStatus;
  switch (outcome.status) {
    case Answered:
      return answers_json(outcome.answers);
    case Skipped:
      return unanswered("skipped", "The user skipped these questions; proceed with your best assumption.");
    case TimedOut:
      return unanswered("timedOut",
                        "The user did not answer in time; proceed with your best assumption and state it.");
    case Cancelled:
      return unanswered("cancelled", "The run was cancelled before the user answered.");
  }
  std::unreachable();
}

}  // namespace

json::Value QuestionChannel::ask(const std::string& tool_call_id, json::View arguments,
                                 const Cancel& cancel) {
  auto questions = tools::ask_user_parse_questions(arguments);
  if (!questions) return error_result("ask_user: " + questions.error().message);
  // Arguments that cannot be parsed have returned above, so they use up no ask. The counter is
  // read before it rises: calls one to three see 0, 1 and 2 and pass, the fourth sees 3 and is
  // refused.
  if (asked_++ >= max_asks_per_run)
    return unanswered("refused", "No more questions this run; decide yourself.");

  auto show = [&] {
    events_.send(protocol::RunMeta{run_id_, "awaiting_input"});
    events_.send(protocol::UserInputRequired{run_id_, tool_call_id, *questions});
  };
  auto outcome = pending_.ask(run_id_, tool_call_id, *questions, show, cancel, patience_);
  events_.send(protocol::UserInputResolved{run_id_, tool_call_id, outcome.status});
  events_.send(protocol::RunMeta{run_id_, "tool_running"});
  return result_of(outcome);
}

}  // namespace zuvo::pipeline
