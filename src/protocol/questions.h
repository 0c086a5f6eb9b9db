// The questions that a run puts to the user, and the answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct AskUserOption {
  std::string label;
  std::optional<std::string> description;
  bool recommended = false;
  JSON_RECORD(AskUserOption);
};

struct AskUserQuestion {
  std::string header;
  std::string question;
  std::vector<AskUserOption> options;
  bool multi_select = false;
  JSON_RECORD(AskUserQuestion);
};

enum class AskUserStatus { Answered, Skipped, TimedOut, Cancelled };
JSON_ENUM(AskUserStatus, {Answered, "answered"}, {Skipped, "skipped"}, {TimedOut, "timed_out"},
          {Cancelled, "cancelled"});

struct AnswerPayload {
  std::string header;  // of the question at the same position
  std::vector<std::string> selected;
  std::optional<std::string> other;  // free text
  JSON_RECORD(AnswerPayload);
};

}  // namespace zuvo::protocol
