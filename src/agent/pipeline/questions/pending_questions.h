// The questions of all runs that wait for the user's answer. Safe to call from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/task/one_shot.h"
#include "base/time.h"
#include "protocol/questions.h"

namespace zuvo::pipeline {

using Questions = std::vector<protocol::AskUserQuestion>;
using Answers = std::vector<protocol::AnswerPayload>;

// The answers as the model is given them, or why they do not fit the questions.
Result<Answers> ask_user_collect_answers(const Questions& questions, const Answers& answers);

struct QuestionOutcome {
  protocol::AskUserStatus status;
  Answers answers;
};

class PendingQuestions {
 public:
  // Opens the questions, calls `show`, and waits.
  QuestionOutcome ask(const std::string& run_id, const std::string& tool_call_id, Questions questions,
                      const std::function<void()>& show, const Cancel& cancel, Duration patience);

  bool is_open(const std::string& run_id, const std::string& tool_call_id) const;

  // Both are false when no such question is open. An answer that is refused leaves the question open.
  bool skip(const std::string& run_id, const std::string& tool_call_id);
  Result<bool> answer(const std::string& run_id, const std::string& tool_call_id, const Answers& answers);

 private:
  struct Open {
    Questions questions;
    OneShot<QuestionOutcome> outcome;
  };

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<const Open>> open_;
};

}  // namespace zuvo::pipeline
