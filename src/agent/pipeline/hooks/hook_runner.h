// Runs the command of one hook, and reads its answer: the exit code, and a JSON reply that it may print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/task/cancel.h"
#include "os/path.h"
#include "protocol/hooks.h"

namespace zuvo::pipeline {

struct HookOutcome {
  enum class Kind { Proceed, Blocked, Failed };

  Kind kind = Kind::Proceed;
  std::optional<std::string> text;  // a note for the model, the reason of a block, or what went wrong
  std::optional<json::Object> new_input;

  bool operator==(const HookOutcome&) const = default;
};

struct HookCommand {
  std::string line;
  std::uint32_t timeout_secs = 30;
};

struct HookPlace {
  std::string run_id;
  std::optional<Path> workspace_root;

  Path cwd() const;
};

HookOutcome hook_run(const HookCommand& hook, const HookPlace& place, protocol::HookEvent event,
                     std::string_view event_json, const Cancel& cancel);

// Output that does not begin with "{" is no reply, and is ignored.
HookOutcome hook_reply_parse(std::string_view output);

// Trimmed, and short enough for an event or a note.
std::string hook_text_clip(std::string_view text, std::size_t max_chars = 4000);

}  // namespace zuvo::pipeline
