/*
 * Decides when to put an extra user message before the model: after tool calls that go in circles,
 * after a reply that was cut off, and before the run finishes. The decisions rest on the recorded
 * tool calls and on counters and flags in Nudges, which cap how often each message is given. An
 * empty result means that there is nothing to say. The task reminder is separate and keeps no
 * state.
 */
#include "agent/loop/nudges.h"

#include <algorithm>

#include "agent/loop/resources.h"
#include "agent/loop/test_outcome.h"
#include "base/text.h"

namespace zuvo::loop {
namespace {

constexpr std::uint32_t first_turn_to_remind = 3;
constexpr std::uint32_t most_continuations = 3;
constexpr std::uint32_t most_verify_attempts = 4;
constexpr std::size_t quoted_output_chars = 3000;

constexpr std::string_view test_command_markers[] = {"test_outputs.py", "run_tests",  "run-tests",
                                                     "pytest",          "verify.py",  "check.py",
                                                     "npm test",        "cargo test", "make test"};
constexpr std::string_view check_markers[] = {"cat ", "python ", "test", "verify", "node ", "./", "check"};

// One tool failing three times running, or two tools taking turns for six calls.
bool is_repetitive(std::span<const ToolCallRecord> calls) {
  // Even three failures in a row count only once there are six calls, which also keeps last(6)
  // within the span.
  if (calls.size() < 6) return false;
  auto same_failure = [&](const ToolCallRecord& call) {
    return call.is_error && call.name == calls.back().name;
  };
  auto recent = calls.last(6);
  // Comparing the first four names with the last four matches each call with the one two places
  // later. Read, Edit, Read, Edit, Read, Edit passes, and so do six calls of one tool, failed or
  // not.
  return std::ranges::all_of(recent.last(3), same_failure) ||
         std::ranges::equal(recent.first(4), recent.last(4), {}, &ToolCallRecord::name,
                            &ToolCallRecord::name);
}

// Looks for the markers anywhere in the `command` input of the last five calls, whatever the tool.
// A call without that input does not count as a check.
bool checked_lately(std::span<const ToolCallRecord> calls) {
  return std::ranges::any_of(
      calls.last(std::min<std::size_t>(calls.size(), 5)), [](const ToolCallRecord& call) {
        return text::contains_any(json::View(call.input)["command"].text_or(), check_markers);
      });
}

}  // namespace

std::optional<Nudge> Nudges::after_tool_calls(std::span<const ToolCallRecord> calls) {
  // Tool calls end a row of cut-off replies, so the limit applies to cut-offs with no tool calls
  // between them.
  continuations_ = 0;
  // The flag is set only when a loop is found, because || stops at the first true operand.
  if (!is_repetitive(calls) || std::exchange(loop_warned_, true)) return std::nullopt;
  return Nudge{std::string(text::trim_end(resources::loop_warning_md)),
               "Doom loop detected — forcing new approach"};
}

std::optional<Nudge> Nudges::after_cut_off() {
  // Three cut-offs in a row are continued; the fourth gives nothing.
  if (++continuations_ > most_continuations) return std::nullopt;
  return Nudge{"Continue from exactly where you stopped."};
}

std::optional<Nudge> Nudges::before_finishing(std::span<const ToolCallRecord> calls, std::string_view prompt,
                                              std::uint32_t turn) {
  // The exchange comes last so that the one reminder is not used up on a turn that does not need
  // it. When it is given, the test nudges wait for a later call.
  if (turn >= first_turn_to_remind && !checked_lately(calls) && !std::exchange(finish_nudged_, true))
    return Nudge{std::string(text::trim_end(resources::finish_nudge_md)),
                 "Nudging agent to verify before completion"};
  if (verify_attempts_ >= most_verify_attempts || !text::contains_any(prompt, test_command_markers))
    return std::nullopt;
  return about_tests(calls);
}

std::optional<Nudge> Nudges::about_tests(std::span<const ToolCallRecord> calls) {
  auto [kind, output] = last_test_outcome(calls);
  // This nudge takes the first of the four attempts. A failure after it is therefore reported as
  // 2/4, while a run that fails without it starts at 1/4. If the tests are still not run, nothing
  // more is said.
  if (kind == TestOutcome::Kind::NotRun && verify_attempts_ == 0) {
    verify_attempts_ = 1;
    return Nudge{
        "[system] The task instruction mentions a verification command. Run it now to check your solution. "
        "Look at the instruction again for the exact command.",
        "Benchmark: nudge to run instruction's test command"};
  }
  if (kind != TestOutcome::Kind::Failed) return std::nullopt;

  auto attempt = fmt::format("{}/{}", ++verify_attempts_, most_verify_attempts);
  return Nudge{fmt::format("[system] Verification FAILED (attempt {}).\n\nOutput:\n```\n{}\n```\n\nTry a "
                           "COMPLETELY DIFFERENT approach. Do NOT patch — rewrite.",
                           attempt, text::first_chars(output, quoted_output_chars)),
               "Benchmark: retry " + attempt};
}

std::string task_reminder(std::span<const TaskItem> tasks, std::uint32_t turn) {
  auto open =
      std::ranges::count_if(tasks, [](const TaskItem& task) { return task.status != TaskStatus::Completed; });
  // Pending and in-progress tasks both count as open.
  if (open == 0 || turn < first_turn_to_remind) return "";
  return fmt::format(
      "\n\n[system reminder: You have {} incomplete task{} in your TodoWrite list. Make sure to complete all "
      "tasks before ending your response. Use tools to make progress on each task.]",
      open, open == 1 ? "" : "s");
}

}  // namespace zuvo::loop
