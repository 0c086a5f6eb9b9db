#include "agent/tools/conversation/remember.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "agent/tools/arguments.h"
#include "agent/tools/resources.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t rule_chars = 400;
constexpr std::size_t most_proposals = 3;
constexpr std::size_t similar_percent = 85;

bool text_has_secret(std::string_view text) {
  static const Regex known_forms[] = {
      Regex(R"(\bsk-[A-Za-z0-9_-]{8,})"),
      Regex(R"(\bgh[pousr]_[A-Za-z0-9]{16,})"),
      Regex(R"(\bAKIA[A-Z0-9]{12,})"),
      Regex(R"(\bxox[abprs]-[A-Za-z0-9-]{8,})"),
      Regex(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)"),
      Regex(R"((?i)\b(?:pass(?:word|wd)?|secret|token|api[_-]?key|auth)\s*[=:]\s*\S)"),
      Regex(R"(\b[0-9a-fA-F]{32,}\b)"),
  };
  static const Regex long_run("[A-Za-z0-9+=]{40,}");
  auto looks_random = [](const Regex::Match& run) {
    return run[0].find_first_of("0123456789") != std::string_view::npos &&
           text::ascii_lower(run[0]) != run[0] && text::ascii_upper(run[0]) != run[0];
  };
  return std::ranges::any_of(known_forms, [&](const Regex& form) { return form.matches(text); }) ||
         std::ranges::any_of(long_run.find_all(text), looks_random);
}

// The words alone, in lower case, between single blanks.
std::string normalize_rule_text(std::string_view rule) {
  std::string spaced;
  for (char32_t character : text::chars(text::lower(rule)))
    utf8::append(spaced, text::is_alphanumeric(character) ? character : U' ');
  return text::collapse_whitespace(spaced);
}

std::set<std::string> words_of(std::string_view normalized) {
  auto words = text::split_whitespace(normalized);
  return {words.begin(), words.end()};
}

bool rule_already_present(std::string_view normalized, std::string_view rule) {
  if (normalized.empty()) return false;
  if (normalize_rule_text(rule).contains(normalized)) return true;
  auto proposed = words_of(normalized);
  return std::ranges::any_of(text::lines(rule), [&](std::string_view line) {
    auto all = words_of(normalize_rule_text(line));
    auto shared = static_cast<std::size_t>(
        std::ranges::count_if(all, [&](const auto& word) { return proposed.contains(word); }));
    return shared * 100 >= (all.size() + proposed.size() - shared) * similar_percent;
  });
}

class RememberTool final : public Tool {
 public:
  explicit RememberTool(std::vector<std::string> existing_rules)
      : Tool(ToolSpec::built_in(resources::remember_json)), existing_rules_(std::move(existing_rules)) {}

  ToolResult execute(const ToolCall& call) const override {
    auto rule = TRY(remember_check_text(call.arguments));
    auto normalized = normalize_rule_text(rule.text);
    for (const auto& existing : existing_rules_)
      if (rule_already_present(normalized, existing))
        return invalid("this is already in the project's rules");

    std::lock_guard lock(mutex_);
    if (proposals_.size() == most_proposals) return invalid("proposal limit reached");
    if (!proposals_.insert(normalized).second) return invalid("this was already proposed in this run");
    return json::object(
        {{"ok", true}, {"proposal_id", uuid_v4()}, {"status", "proposed"}, {"target", rule.target}});
  }

 private:
  const std::vector<std::string> existing_rules_;
  mutable std::mutex mutex_;
  mutable std::set<std::string> proposals_;
};

}  // namespace

Checked<ProposedRule> remember_check_text(json::View arguments) {
  ProposedRule rule{trimmed_text(arguments["text"])};
  if (rule.text.empty()) return invalid("text must be a non-empty string");
  if (text::count_chars(rule.text) > rule_chars)
    return invalid(
        fmt::format("text is over {} characters; state the rule as one short sentence", rule_chars));
  if (text_has_secret(rule.text))
    return invalid("text looks like it contains a secret (key, token or password); never remember those");

  auto scope = arguments["scope"];
  if (scope.text() == "folder")
    return invalid(R"(folder-scoped rules are not supported yet; use scope "project")");
  if (scope.has_value() && scope.text() != "project") return invalid(R"(scope must be "project")");
  if (arguments["path"].has_value())
    return invalid("path is only for folder scope, which is not supported yet");
  return rule;
}

SharedTool remember_tool(std::vector<std::string> existing_rules) {
  return std::make_shared<RememberTool>(std::move(existing_rules));
}

}  // namespace zuvo::tools
