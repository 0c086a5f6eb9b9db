/*
 * Holds a tool call until the user has answered, skipped or run out of time. ask enters the
 * questions in open_, has them shown and waits; answer and skip come from other threads, take the
 * entry out and send the outcome that wakes it. Answers are checked against the stored questions
 * first. mutex_ guards the map but is not held during the wait.
 */
#include "agent/pipeline/questions/pending_questions.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::pipeline {
namespace {

using protocol::AnswerPayload;
using protocol::AskUserStatus;

constexpr std::size_t max_free_text_chars = 2000;

// Builds a new answer from what passes the checks, so the model gets trimmed free text and labels
// that the question really offers. Blank free text counts as none.
Result<AnswerPayload> pair_answer(const protocol::AskUserQuestion& question, const AnswerPayload& given) {
  const auto& header = question.header;
  if (given.header != header)
    return fail(R"(answer for "{}" is out of order or unknown; expected "{}")", given.header, header);

  AnswerPayload paired{.header = header};
  if (given.other && !text::is_blank(*given.other)) paired.other = text::trim(*given.other);
  if (paired.other && text::count_chars(*paired.other) > max_free_text_chars)
    return fail(R"(free text for "{}" is over {} characters)", header, max_free_text_chars);

  for (const auto& label : given.selected) {
    if (text::is_one_of(label, paired.selected))
      return fail(R"("{}" is selected twice for "{}")", label, header);
    // An unknown label is an error only without free text; beside free text it is dropped. With
    // the options "A" and "B", selecting "Other" and typing "C" gives no label and the text "C".
    if (std::ranges::count(question.options, label, &protocol::AskUserOption::label) != 0) {
      paired.selected.push_back(label);
    } else if (!paired.other) {
      return fail(R"("{}" is not an option of "{}")", label, header);
    }
  }
  // Free text is not counted, so a single choice may hold one label and a text as well.
  if (!question.multi_select && paired.selected.size() > 1)
    return fail(R"("{}" takes a single choice)", header);
  if (!paired.other && paired.selected.empty()) return fail(R"(no answer for "{}")", header);
  return paired;
}

}  // namespace

Result<Answers> ask_user_collect_answers(const Questions& questions, const Answers& answers) {
  // Checked first because the loop reads both lists by the same index.
  if (answers.size() != questions.size())
    return fail("expected {} answers, got {}", questions.size(), answers.size());
  Answers paired;
  for (std::size_t i = 0; i < questions.size(); ++i)
    paired.push_back(TRY(pair_answer(questions[i], answers[i])));
  return paired;
}

QuestionOutcome PendingQuestions::ask(const std::string& run_id, const std::string& tool_call_id,
                                      Questions questions, const std::function<void()>& show,
                                      const Cancel& cancel, Duration patience) {
  const std::pair key(run_id, tool_call_id);
  const auto open = std::make_shared<const Open>(Open{std::move(questions)});
  {
    std::lock_guard lock(mutex_);
    if (auto replaced = std::exchange(open_[key], open)) replaced->outcome.close();
  }
  // Called after the entry is made, so that a quick answer finds it, and without the lock, so that
  // `show` may itself use this object.
  show();
  auto limited = cancel.with_timeout(patience);
  auto outcome = open->outcome.receive(limited);

  std::lock_guard lock(mutex_);
  if (auto own = open_.find(key); own != open_.end() && own->second == open) open_.erase(own);
  // An outcome that has arrived counts, even if the time ran out meanwhile. Without one, a wait
  // that ended because a newer ask took its place is reported as Cancelled, like a real cancel.
  if (outcome) return *std::move(outcome);
  return {limited.timed_out() ? AskUserStatus::TimedOut : AskUserStatus::Cancelled};
}

bool PendingQuestions::is_open(const std::string& run_id, const std::string& tool_call_id) const {
  std::lock_guard lock(mutex_);
  return open_.contains({run_id, tool_call_id});
}

bool PendingQuestions::skip(const std::string& run_id, const std::string& tool_call_id) {
  std::lock_guard lock(mutex_);
  auto entry = open_.extract({run_id, tool_call_id});
  return entry && entry.mapped()->outcome.send({AskUserStatus::Skipped});
}

Result<bool> PendingQuestions::answer(const std::string& run_id, const std::string& tool_call_id,
                                      const Answers& answers) {
  std::lock_guard lock(mutex_);
  auto found = open_.find({run_id, tool_call_id});
  if (found == open_.end()) return false;
  // A misfit returns here, before the entry is taken out, so the user can try again. The lock
  // spans both steps, so `found` stays valid in between.
  auto paired = TRY(ask_user_collect_answers(found->second->questions, answers));
  return open_.extract(found).mapped()->outcome.send({AskUserStatus::Answered, std::move(paired)});
}

}  // namespace zuvo::pipeline
