#include "project/sandbox/command_analysis.h"

#include "base/text.h"
#include "os/path.h"

namespace zuvo::sandbox {
namespace {

using Words = std::span<const std::string>;
using Verdict = Result<void, CommandError>;

constexpr int deepest_nesting = 8;
constexpr std::string_view forbidden_programs[] = {"sudo", "su", "mkfs", "dd"};
constexpr std::string_view shell_programs[] = {"bash", "dash", "zsh", "ksh", "sh"};
constexpr std::string_view system_roots[] = {"/dev", "/proc", "/sys", "/boot", "/run"};
constexpr std::string_view network_programs[] = {"npm", "cargo", "curl", "wget"};
constexpr std::string_view network_texts[] = {"curl ", "wget ", "npm ", "pnpm ", "yarn ", "cargo "};
constexpr std::string_view operator_words[] = {"|", ";", "&", ">", "<", "&&", "||", "|&", ">>", "<<"};
// The words that open a compound command or negate one. What follows them is a command of its own.
constexpr std::string_view opening_words[] = {"!",    "{",    "(",     "if",    "then",
                                              "else", "elif", "while", "until", "do"};

auto forbidden(std::string_view program) {
  return fail(CommandError{CommandError::Kind::Forbidden, fmt::format("Command is forbidden: {}", program)});
}

auto unparsable(std::string_view reason) {
  return fail(CommandError{CommandError::Kind::Parse, fmt::format("Command parsing failed: {}", reason)});
}

std::string_view base_name(std::string_view word) {
  return word.substr(word.rfind('/') + 1);
}

// NAME=value before a command sets a variable for that command alone.
bool is_assignment(std::string_view word) {
  auto name = word.substr(0, word.find('='));
  return name.size() < word.size() && !name.empty() && !text::is_ascii_digit(name.front()) &&
         std::ranges::all_of(
             name, [](char byte) { return byte == '_' || text::is_ascii_alphanumeric(byte); });
}

// The words from the program on: a shell passes over assignments and the words that open a compound
// command, such as the "{" of "{ sudo id; }".
Words command_words(Words words) {
  while (!words.empty() && (is_assignment(words.front()) || text::is_one_of(words.front(), opening_words)))
    words = words.subspan(1);
  return words;
}

// The program of a simple command, also when a subshell's parenthesis is written against it: "(sudo id)".
std::string_view program_word(Words words) {
  auto word = std::string_view(words.front());
  return word.substr(std::min(word.find_first_not_of('('), word.size()));
}

bool cluster_holds(std::string_view word, std::string_view letters) {
  return word.starts_with('-') && !word.starts_with("--") &&
         word.find_first_of(letters) != std::string_view::npos;
}

bool asks_recursive_force(const auto& words) {
  auto recursive = [](std::string_view word) { return word == "--recursive" || cluster_holds(word, "rR"); };
  auto forcing = [](std::string_view word) { return word == "--force" || cluster_holds(word, "f"); };
  return std::ranges::any_of(words, recursive) && std::ranges::any_of(words, forcing);
}

bool rm_target_is_dangerous(std::string_view operand) {
  auto target = text::ascii_lower(text::replace_all(text::trim(operand), "\\", "/"));
  if (text::is_one_of(target, {"", "/", "/*", "/**"}) || text::starts_with_any(target, {"/*/", "~"}))
    return true;
  return os::has_parent_component(target) || std::ranges::any_of(system_roots, [&](std::string_view root) {
           return os::is_within(target, root);
         });
}

bool command_needs_network(std::string_view program, std::string_view text) {
  return text::is_one_of(program, network_programs) ||
         text::contains_any(text::ascii_lower(text), network_texts);
}

// What `env` would run: its arguments without the options and assignments before them.
Words env_inner_command(Words words) {
  while (!words.empty()) {
    const auto& word = words.front();
    bool is_assignment = word.contains('=') && !word.starts_with('/');
    if (!word.starts_with('-') && !is_assignment) break;
    std::size_t length = word == "-u" || word == "--unset" ? 2 : 1;
    words = words.subspan(std::min(length, words.size()));
  }
  return words;
}

// What `command`, `exec` or `builtin` would run: its arguments without the options before them. `command -v`
// and `-V` only say what a name is.
Words prefix_inner_command(Words words) {
  while (!words.empty() && words.front().starts_with('-')) {
    bool ends = words.front() == "--";
    if (!ends && cluster_holds(words.front(), "vV")) return {};
    std::size_t length = !ends && cluster_holds(words.front(), "a") ? 2 : 1;  // exec -a NAME
    words = words.subspan(std::min(length, words.size()));
    if (ends) break;
  }
  return words;
}

// The text that a shell's -c runs. It is the first operand, and more options may stand before it.
std::optional<std::string_view> shell_payload(Words words) {
  bool runs_text = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const auto& word = words[at];
    if (runs_text && !text::starts_with_any(word, {"-", "+"})) return word;
    runs_text |= cluster_holds(word, "c");
    if (cluster_holds(word, "oO") || word == "+o") ++at;  // the name of a shell option follows
  }
  return std::nullopt;
}

Verdict command_check_shell_text(std::string_view text, int depth);

bool removal_is_destructive(Words arguments) {
  bool has_operand = false;
  for (const auto& word : arguments) {
    // A pair of empty quotes names no file; rm refuses it by itself.
    if (word.empty() || word.starts_with('-')) continue;
    if (rm_target_is_dangerous(word)) return true;
    has_operand = true;
  }
  return !has_operand && asks_recursive_force(arguments);
}

Verdict command_check_words(Words words, int depth) {
  if (depth > deepest_nesting) return unparsable("Command nesting exceeds the maximum allowed depth");
  words = command_words(words);
  if (words.empty()) return {};

  auto word = program_word(words);
  auto program = base_name(word);
  if (text::is_one_of(program, forbidden_programs) || program.starts_with("mkfs.") ||
      (program == "rm" && removal_is_destructive(words.subspan(1))))
    return forbidden(word);
  if (program == "env") {
    if (auto inner = env_inner_command(words.subspan(1)); !inner.empty())
      return command_check_words(inner, depth + 1);
  }
  if (text::is_one_of(program, {"command", "exec", "builtin"})) {
    if (auto inner = prefix_inner_command(words.subspan(1)); !inner.empty())
      return command_check_words(inner, depth + 1);
  }
  // eval and trap run their words as a shell text: eval at once, trap at a signal or the shell's exit.
  if (program == "eval") {
    auto text = words.subspan(1);
    if (!text.empty() && text.front() == "--") text = text.subspan(1);
    return command_check_shell_text(text::join(text, " "), depth + 1);
  }
  if (program == "trap") {
    auto action = words.subspan(1);
    if (!action.empty() && action.front() == "--") action = action.subspan(1);
    if (!action.empty() && !action.front().starts_with('-'))
      return command_check_shell_text(action.front(), depth + 1);
  }
  if (text::is_one_of(program, shell_programs)) {
    if (auto payload = shell_payload(words.subspan(1))) return command_check_shell_text(*payload, depth + 1);
  }
  return {};
}

// The text as a shell with the given quoting reads it. A reading that cannot be read is refused like
// any other: the shell that runs the text may read it otherwise.
Verdict shell_text_check_read(std::string_view text, int depth, Quoting quoting) {
  for (const auto& segment : command_split_segments(text, quoting)) {
    auto words = command_split_words(segment, quoting);
    if (!words) return unparsable("Unclosed quotes in shell payload");
    TRY(command_check_words(*words, depth));
  }
  for (auto substitution : command_substitutions(text, quoting))
    TRY(command_check_shell_text(substitution, depth + 1));
  return {};
}

// Which shell reads a text is not always known here (/bin/sh is dash on one system and bash on another,
// and a background process runs in the user's own shell), so every reading must pass.
Verdict command_check_shell_text(std::string_view text, int depth) {
  if (depth > deepest_nesting) return unparsable("Shell nesting exceeds the maximum allowed depth");
  for (auto quoting : every_quoting) TRY(shell_text_check_read(text, depth, quoting));
  return {};
}

// Also a text that begins with shell grammar in place of a program, which only a shell can run.
bool is_shell_text(std::string_view text, Words words) {
  auto is_operator = [](std::string_view word) { return text::is_one_of(word, operator_words); };
  return command_words(words).size() < words.size() || words.front().starts_with('(') ||
         std::ranges::any_of(words.subspan(1), is_operator) || has_shell_metacharacter(text);
}

}  // namespace

Result<ParsedCommand, CommandError> command_parse(std::string_view text) {
  if (text::is_blank(text)) return unparsable("Empty command");
  auto words = command_split_words(text);
  if (!words || !std::ranges::all_of(every_quoting, [&](Quoting quoting) {
        return command_split_words(text, quoting).has_value();
      }))
    return unparsable("Unclosed quotes");
  if (std::ranges::all_of(*words, &std::string::empty)) return unparsable("Empty command after shlex");

  auto program = base_name(words->front());
  std::vector arguments(words->begin() + 1, words->end());
  bool is_shell = text::is_one_of(program, shell_programs);
  if (!is_shell && !is_shell_text(text, *words)) {
    TRY(command_check_words(*words, 0));
    // Run as separate words it meets no shell, but a caller that hands the text to one must not be
    // given a program that the plain reading hid, nor a separator or a substitution that only a shell
    // which reads $'...' sees.
    for (auto quoting : {Quoting::Extended, Quoting::Korn}) TRY(shell_text_check_read(text, 0, quoting));
    return ParsedCommand{words->front(), std::move(arguments), command_needs_network(program, text), false};
  }

  TRY(command_check_shell_text(text, 0));
  bool needs_network = command_needs_network("", text);
  if (is_shell) return ParsedCommand{words->front(), std::move(arguments), needs_network, true};
  return ParsedCommand{"sh", {"-c", std::string(text)}, needs_network, true};
}

bool rm_is_destructive(Words words) {
  return !words.empty() && base_name(words.front()) == "rm" && removal_is_destructive(words.subspan(1));
}

bool command_has_destructive_rm(std::string_view text) {
  return std::ranges::any_of(every_quoting, [&](Quoting quoting) {
    auto is_destructive = [&](std::string_view command) {
      auto words = command_split_words(command, quoting);
      return words && rm_is_destructive(*words);
    };
    return is_destructive(text) || std::ranges::any_of(command_split_segments(text, quoting), is_destructive);
  });
}

bool command_has_rm_recursive_force(std::string_view text) {
  auto words = text::split_whitespace(text);
  return std::ranges::any_of(words, [](std::string_view word) { return base_name(word) == "rm"; }) &&
         asks_recursive_force(words);
}

}  // namespace zuvo::sandbox
