/*
 * Finds a call's command or path under its various names. A command given as a list becomes one
 * shell line, with each word quoted unless the list already wraps a script for a shell.
 */
#include "agent/policy/tool_arguments.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::policy {
namespace {

constexpr std::string_view command_keys[] = {"command", "cmd", "script"};
constexpr std::string_view path_keys[] = {"path",     "file_path", "filePath", "filepath",
                                          "filename", "file_name", "file",     "target_file"};
constexpr std::string_view safe_punctuation = "_-./=:@%+,";
constexpr std::string_view live_in_double_quotes = "\"$`\\";

// As in ["/bin/bash", "-lc", "make test"].
bool is_shell_invocation(const std::vector<std::string>& words) {
  if (words.size() != 3) return false;
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so a bare "bash" is kept
  // whole.
  auto program = std::string_view(words[0]).substr(words[0].find_last_of("/\\") + 1);
  return text::is_one_of(program, {"bash", "dash", "zsh", "ksh", "sh"}) &&
         text::is_one_of(words[1], {"-c", "-lc", "-ic"});
}

std::optional<std::string> command_from_words(json::View list) {
  auto words = list.strings();
  // Fewer texts than items means some item is no text. The whole list is refused, as dropping a
  // word would change the command.
  if (words.empty() || words.size() != list.items().size()) return std::nullopt;
  if (is_shell_invocation(words)) return words[2];
  std::ranges::transform(words, words.begin(), shell_quote_word);
  return text::join(words, " ");
}

}  // namespace

std::optional<std::string> tool_arg_command(json::View arguments) {
  for (auto key : command_keys) {
    json::View value = arguments[key];
    // Returns even when the value is unusable, so later keys are not tried.
    if (value.exists()) return value.array() ? command_from_words(value) : value.string();
  }
  return std::nullopt;
}

std::optional<std::string_view> tool_arg_path(json::View arguments) {
  for (auto key : path_keys) {
    if (auto path = arguments[key].text(); path && !path->empty()) return path;
  }
  return std::nullopt;
}

std::string shell_quote_word(std::string_view word) {
  auto is_safe = [](char byte) {
    return text::is_ascii_alphanumeric(byte) || safe_punctuation.contains(byte);
  };
  // An empty word needs quotes, or the shell would lose it.
  if (!word.empty() && std::ranges::all_of(word, is_safe)) return std::string(word);

  std::string quoted = "\"";
  for (char byte : word) {
    if (live_in_double_quotes.contains(byte)) quoted += '\\';
    quoted += byte;
  }
  return quoted + '"';
}

}  // namespace zuvo::policy
