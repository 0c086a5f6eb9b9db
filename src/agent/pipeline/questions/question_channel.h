// Serves the ask_user calls of one run, from any thread.
#pragma once

#include <atomic>
#include <string>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/questions/pending_questions.h"
#include "agent/pipeline/user_wait.h"
#include "base/json.h"

namespace zuvo::pipeline {

class QuestionChannel {
 public:
  QuestionChannel(std::string run_id, PendingQuestions& pending, EventSink events,
                  Duration patience = longest_user_wait)
      : run_id_(std::move(run_id)), pending_(pending), events_(std::move(events)), patience_(patience) {}

  // The result for the model. It has an "error" only when the arguments cannot be read. `cancel` is the
  // call's: the question is withdrawn as soon as nobody waits for the answer.
  json::Value ask(const std::string& tool_call_id, json::View arguments, const Cancel& cancel);

 private:
  const std::string run_id_;
  PendingQuestions& pending_;
  const EventSink events_;
  const Duration patience_;
  std::atomic<std::uint64_t> asked_ = 0;
};

}  // namespace zuvo::pipeline
