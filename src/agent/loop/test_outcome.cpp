/*
 * Finds the newest shell call that looks like a test run and classes it as failed or passed by its
 * error flag and then by words in its output.
 */
#include "agent/loop/test_outcome.h"

#include "base/text.h"

namespace zuvo::loop {
namespace {

constexpr std::size_t records_looked_at = 30;
constexpr std::string_view test_commands[] = {"run-tests", "run_tests", "pytest", "npm test", "cargo test",
                                              "go test",   "make test", "jest",   "mocha",    "unittest"};
constexpr std::string_view success_words[] = {"passed", "success", "all tests", "exit code 0"};
constexpr std::string_view failure_words[] = {"failed", "failure", "traceback", "not ok", "assertion"};

bool is_test_run(const ToolCallRecord& record) {
  return text::is_one_of(record.name, {"Bash", "bash"}) &&
         text::contains_any(json::View(record.input)["command"].text_or(), test_commands);
}

// Any sign of success outweighs every sign of failure.
bool reads_as_failure(std::string_view output) {
  auto lowered = text::lower(output);
  // "PASS" is looked for in the original text, as capitals are gone from the lowered copy.
  if (text::contains_any(lowered, success_words) || output.contains("PASS")) return false;
  // "not ok" itself contains " ok", so it has to be ruled out here.
  if (lowered.contains(" ok") && !lowered.contains("not ok")) return false;
  // A bare "error" counts only if neither "error handling" nor "error_" occurs anywhere. Output
  // with none of these words is no failure.
  return text::contains_any(lowered, failure_words) ||
         (lowered.contains("error") && !text::contains_any(lowered, {"error handling", "error_"}));
}

}  // namespace

TestOutcome last_test_outcome(std::span<const ToolCallRecord> records) {
  auto recent = records.last(std::min(records.size(), records_looked_at));
  // Searches backwards, so an older failure is hidden by a later run. Test runs before the last 30
  // records count as not run.
  auto run = std::find_if(recent.rbegin(), recent.rend(), is_test_run);
  if (run == recent.rend()) return {TestOutcome::Kind::NotRun};
  if (run->is_error || reads_as_failure(run->output)) return {TestOutcome::Kind::Failed, run->output};
  return {TestOutcome::Kind::Passed};
}

}  // namespace zuvo::loop
