/*
 * Searches an answer for tool calls in three passes over the same text: fenced blocks, markers,
 * then bracketed lines. Each pass hands its calls to claim together with the range they came from,
 * and claim drops those whose place is already taken, so the order of the passes decides which
 * reading wins. Calls that survive go through the redirect, which can turn a read_file call into a
 * run_command call. The command test behind the redirect also decides whether a read_file fence
 * without JSON is a call.
 */
#include "model/ollama/text_tool_calls.h"

#include <algorithm>
#include <span>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::model {
namespace {

using Calls = std::vector<TextToolCall>;

constexpr auto nowhere = std::string_view::npos;
constexpr std::string_view fence = "```";
constexpr std::string_view marker = "[tool_call ";

// Checked before the shell marks and programs, so "git notes.md" counts as a path.
constexpr std::string_view file_endings[] = {".rs", ".ts", ".js", ".tsx", ".json", ".md", ".html", ".css"};
constexpr std::string_view shell_marks[] = {"--", "|", ">", "&&"};
// The space after each name keeps longer words out: "git log" matches, "github" doesn't.
constexpr std::string_view programs_with_arguments[] = {
    "node ",   "npm ", "pnpm ", "yarn ", "npx ",   "pip ",   "ruby ", "go ",  "rustc ",  "cargo ",
    "docker ", "git ", "find ", "echo ", "which ", "uname ", "java ", "mvn ", "gradle ",
};
// A first word that names one of these programs, with or without arguments after it. It must be the whole
// name, versions included, so that a file such as environment.txt is never run.
constexpr std::string_view programs_that_run_alone = R"(^(python[0-9.]*w?(\.exe)?|env|envsubst|printenv)$)";

// An explicit "command" wins without any test. Otherwise the path has to look like a command, and
// it may be a member of an object or, as calls_in_block produces it, a bare text. The result is a
// view into the arguments, so they must outlive it.
std::optional<std::string_view> command_in(json::View arguments) {
  if (auto command = arguments["command"].text()) return text::trim(*command);
  auto path = text::trim((arguments.object() ? arguments["path"] : arguments).text().value_or(""));
  return text_looks_like_command(path) ? std::optional(path) : std::nullopt;
}

// The run_command call that a read_file call of a command stands for; any other call as it is.
TextToolCall text_tool_call_redirect(TextToolCall call) {
  auto command = call.name == "read_file" ? command_in(call.arguments) : std::nullopt;
  if (!command) return call;
  return {"run_command", json::object({{"command", *command}})};
}

json::View first_present(json::View object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    if (object[key].exists()) return object[key];
  }
  return {};
}

json::Value or_empty_object(json::View arguments) {
  return arguments.exists() ? arguments.copy() : json::Object();
}

// The span points at the value itself, so the caller has to keep the parsed JSON alive while it
// loops.
std::span<const json::Value> one_or_many(const json::Value& value) {
  return value.is_array() ? json::View(value).items() : std::span(&value, 1);
}

// Here end is where the current character starts and next is where the following one does, so the
// cut falls just before the space: "read_file path=a" gives "read_file".
std::string_view first_word(std::string_view text) {
  text = text::trim_start(text);
  for (std::size_t end = 0, next = 0; end < text.size(); end = next) {
    if (text::is_space(utf8::next(text, next))) return text.substr(0, end);
  }
  return text;
}

std::string_view marked_name(std::string_view words) {
  for (auto word : text::split_whitespace(words)) {
    if (auto name = text::strip_prefix(word, "name=")) return text::trim(*name, "\"");
  }
  return {};
}

// The arguments in the object that follows a marker, unless that object names another tool.
std::optional<json::Value> marked_arguments(json::View object, std::string_view name) {
  auto own_name = object["name"].text();
  // An object without a name is taken whole as the arguments, so {"note": "x"} passes "note" on.
  if (!own_name) return object.copy();
  if (text::trim(*own_name) != name) return std::nullopt;
  return or_empty_object(first_present(object, {"arguments", "args"}));
}

// Quotes do not group words.
json::Object key_value_arguments(std::string_view words) {
  json::Object arguments;
  for (auto word : text::split_whitespace(words)) {
    if (auto pair = text::split_once(word, "=")) {
      // Since words are split first, path="my file" yields path as "my", and the rest has no "="
      // and is skipped.
      arguments[pair->first] = text::trim(text::trim(pair->second, "\""), "'");
    }
  }
  return arguments;
}

class Extractor {
 public:
  Extractor(std::string_view answer, const ToolNames& offered) : answer_(answer), offered_(offered) {}

  // Moves the calls out, hence callable only on a temporary. The extractor holds a view and a
  // reference, so the answer and the names must outlive the call.
  Calls run() && {
    read_fenced_blocks();
    read_markers();
    read_bracketed_lines();
    return std::move(found_);
  }

 private:
  struct Range {
    std::size_t start;
    std::size_t end;
  };

  std::string_view between(std::size_t start, std::size_t end) const {
    return answer_.substr(start, end - start);
  }

  // Keeps the calls, unless their place in the text belongs to calls found earlier.
  void claim(Range range, Calls calls) {
    // Ranges exclude their end, so a call at 20 to 30 may follow one at 10 to 20.
    auto overlaps = [&](Range taken) {
      return (range.start >= taken.start && range.start < taken.end) ||
             (taken.start < range.end && taken.end >= range.end);
    };
    // An empty list claims nothing, which leaves a fenced block without calls open to the later
    // passes.
    if (calls.empty() || std::ranges::any_of(claimed_, overlaps)) return;
    claimed_.push_back(range);
    for (auto& call : calls) found_.push_back(text_tool_call_redirect(std::move(call)));
  }

  void read_fenced_blocks() {
    for (auto open = answer_.find(fence); open != nowhere;) {
      auto line_end = answer_.find('\n', open);
      // Without a line break line_end is npos, and this search then finds nothing either, so the
      // pass ends. It ends at an unclosed fence too.
      auto close = answer_.find(fence, line_end);
      if (close == nowhere) return;
      auto tag = text::lower(text::trim(between(open + fence.size(), line_end)));
      claim({open, close + fence.size()}, calls_in_block(tag, text::trim(between(line_end, close))));
      // Starts behind the closing fence, which would otherwise be taken for the opening of a new
      // block.
      open = answer_.find(fence, close + fence.size());
    }
  }

  Calls calls_in_block(const std::string& tag, std::string_view content) const {
    bool is_general = text::is_one_of(tag, {"", "json", "tool", "tool_call"});
    if (!is_general && !offered_.contains(tag)) return {};
    if (tag == "read_file" && !text::starts_with_any(content, {"{", "["}) &&
        text_looks_like_command(content)) {
      // The bare text is no valid argument for read_file; it relies on claim to redirect it.
      return {{tag, json::to_value(content)}};
    }
    auto parsed = json::parse(content);
    if (!parsed) return {};
    Calls calls;
    for (json::View value : one_or_many(*parsed)) {
      // Under a tool's own tag, an object without a name is the arguments themselves: {"path":
      // "a"} tagged read_file is a full call.
      if (!is_general && value.object() && !value["name"].exists()) {
        calls.push_back({tag, value.copy()});
      } else if (auto call = normalize(value)) {
        calls.push_back(*std::move(call));
      }
    }
    return calls;
  }

  std::optional<TextToolCall> normalize(json::View value) const {
    // The first key present decides, even if its value is no text: {"name": 1, "tool":
    // "read_file"} gives no call.
    auto name = first_present(value, {"name", "tool", "tool_name"}).text();
    if (!name || !offered_.contains(text::trim(*name))) return std::nullopt;
    return TextToolCall{std::string(text::trim(*name)),
                        or_empty_object(first_present(value, {"arguments", "args", "parameters", "input"}))};
  }

  void read_markers() {
    for (auto start = answer_.find(marker); start != nowhere;) {
      auto close = answer_.find(']', start);
      if (close == nowhere) return;
      // Goes on behind the JSON of a call, so a marker inside its arguments isn't read as another
      // one.
      start = answer_.find(marker, read_marked_call(start, close));
    }
  }

  // Gives the place where the search goes on.
  std::size_t read_marked_call(std::size_t start, std::size_t close) {
    auto name = marked_name(between(start + marker.size(), close));
    // Prose may stand between the marker and its object, as the search takes the next "{" wherever
    // it is.
    auto brace = offered_.contains(name) ? answer_.find('{', close) : nowhere;
    if (brace == nowhere) return close;
    auto object = json::parse_first(answer_.substr(brace));
    auto arguments = object ? marked_arguments(object->value, name) : std::nullopt;
    if (!arguments) return close;
    // Leaves whitespace after the object out of the claimed range.
    auto end = brace + text::trim_end(answer_.substr(brace, object->length)).size();
    claim({start, end}, {{std::string(name), *std::move(arguments)}});
    return end;
  }

  void read_bracketed_lines() {
    std::size_t close = 0;
    for (auto open = answer_.find('['); open != nowhere; open = answer_.find('[', open + 1)) {
      // Markers had their own pass, and "[{" opens a JSON array.
      if (text::starts_with_any(answer_.substr(open), {marker, "[{"})) continue;
      // The last "]" is kept while it still lies ahead, so nested brackets such as "[[[" don't
      // each search for it again.
      if (close <= open) close = answer_.find(']', open);
      if (close == nowhere) return;
      auto words = text::trim_start(between(open + 1, close));
      auto name = first_word(text::first_bytes(words, max_name_bytes));
      if (!offered_.contains(name)) continue;
      claim({open, close + 1}, {{std::string(name), key_value_arguments(words.substr(name.size()))}});
      open = close;
    }
  }

  // Longer than any tool's name. Keeps a long run of "[" from being searched over and over.
  static constexpr std::size_t max_name_bytes = 256;

  std::string_view answer_;
  const ToolNames& offered_;
  std::vector<Range> claimed_;
  Calls found_;
};

}  // namespace

std::vector<TextToolCall> text_tool_calls_extract(std::string_view answer, const ToolNames& offered) {
  return Extractor(answer, offered).run();
}

bool text_looks_like_command(std::string_view text) {
  // A slash alone means a path, as in docs/guide. With a space or "--" the later checks decide:
  // "tests/ --verbose" is a command, "a/b c" isn't.
  if (text.contains('/') && !text::contains_any(text, {" ", "--"})) return false;
  if (std::ranges::any_of(file_endings, [&](auto ending) { return text.ends_with(ending); })) return false;
  if (text::contains_any(text, shell_marks)) return true;
  // Static, so that the pattern is compiled once and not on each call.
  static const Regex program_alone(programs_that_run_alone);
  auto lower = text::ascii_lower(text);
  auto words = text::split_whitespace(lower);
  // Only the first word is matched, so "python3.11 -m pytest" passes on "python3.11". An empty
  // text has no first word, hence the check.
  return text::starts_with_any(lower, programs_with_arguments) ||
         (!words.empty() && program_alone.matches(words.front()));
}

}  // namespace zuvo::model
