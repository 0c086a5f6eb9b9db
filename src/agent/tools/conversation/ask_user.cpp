#include "agent/tools/conversation/ask_user.h"

#include <set>

#include "agent/tools/arguments.h"
#include "agent/tools/resources.h"
#include "base/text.h"

namespace zuvo::tools {
namespace {

using protocol::AskUserOption;
using protocol::AskUserQuestion;

constexpr std::size_t most_entries = 4;  // of questions, and of each one's options

// The first few entries. Some models send a list as JSON text.
std::optional<json::Array> read_list(json::View value) {
  json::Value list = value.text() ? json::parse(trimmed_text(value)).value_or(nullptr) : value.copy();
  if (!list.is_array()) return std::nullopt;
  auto entries = std::move(list.get_array());
  entries.resize(std::min(entries.size(), most_entries));
  return entries;
}

std::string normalized(json::View value, std::size_t chars) {
  return std::string(text::trim_end(text::first_chars(trimmed_text(value), chars)));
}

Result<std::string> required_text(json::View value, std::string_view name, std::size_t chars) {
  auto text = normalized(value, chars);
  if (text.empty()) return fail("{} must be a non-empty string", name);
  return text;
}

Result<bool> read_flag(json::View entry, std::string_view key) {
  if (entry[key].has_value() && !entry[key].boolean()) return fail("{} must be true or false", key);
  return entry[key].is_true();
}

Result<AskUserOption> read_option(json::View entry) {
  if (!entry.text() && entry.object() == nullptr) return fail("must be an object with a label");
  AskUserOption option{TRY(required_text(entry.text() ? entry : entry["label"], "label", 60))};
  if (entry["description"].has_value() && !entry["description"].text())
    return fail("description must be a string");
  if (auto description = normalized(entry["description"], 200); !description.empty())
    option.description = description;
  option.recommended = TRY(read_flag(entry, "recommended"));
  return option;
}

Result<std::vector<AskUserOption>> read_options(json::View value) {
  auto entries = read_list(value);
  if (!entries) return fail("options must be a list of 2-4 choices");
  if (entries->size() < 2)
    return fail("needs at least 2 options; a question with one answer is not a question");

  std::vector<AskUserOption> options;
  std::set<std::string> labels;
  for (const auto& entry : *entries) {
    auto option = TRY(with_prefix(fmt::format("option {} ", options.size() + 1), read_option(entry)));
    if (!labels.insert(text::lower(option.label)).second)
      return fail("lists the option \"{}\" twice", option.label);
    options.push_back(std::move(option));
  }
  return options;
}

Result<AskUserQuestion> read_question(json::View entry) {
  if (entry.object() == nullptr) return fail("must be an object");
  AskUserQuestion question;
  question.header = TRY(required_text(entry["header"], "header", 12));
  question.question = TRY(required_text(entry["question"], "question", 300));
  question.options = TRY(read_options(entry["options"]));
  question.multi_select =
      TRY(read_flag(entry, entry["multiSelect"].has_value() ? "multiSelect" : "multi_select"));

  bool one_recommended = false;
  for (auto& option : question.options)
    if (option.recommended && !question.multi_select)
      option.recommended = !std::exchange(one_recommended, true);
  return question;
}

ToolResult cannot_ask(const ToolCall& call) {
  TRY(or_invalid(ask_user_parse_questions(call.arguments)));
  return failed("ask_user can only be answered inside a run that can show the question");
}

}  // namespace

Result<std::vector<AskUserQuestion>> ask_user_parse_questions(json::View arguments) {
  auto entries = read_list(arguments["questions"]);
  if (!entries || entries->empty()) return fail("questions must be a list of 1-4 questions");
  std::vector<AskUserQuestion> questions;
  for (const auto& entry : *entries)
    questions.push_back(
        TRY(with_prefix(fmt::format("question {} ", questions.size() + 1), read_question(entry))));
  return questions;
}

SharedTool ask_user_tool() {
  return make_tool(ToolSpec::built_in(resources::ask_user_json), cannot_ask);
}

}  // namespace zuvo::tools
