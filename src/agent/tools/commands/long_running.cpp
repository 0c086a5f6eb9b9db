#include "agent/tools/commands/long_running.h"

#include <algorithm>
#include <set>
#include <span>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

using Words = std::span<const std::string>;

constexpr std::size_t most_urls = 5;

constexpr std::string_view wrappers[] = {"env", "sudo", "exec", "time", "command"};
constexpr std::string_view daemons[] = {"nohup",       "setsid",      "disown",
                                        "uvicorn",     "nodemon",     "gunicorn",
                                        "http-server", "live-server", "webpack-dev-server"};
constexpr std::string_view serving_scripts[] = {"start", "serve", "watch", "dev"};
constexpr std::pair<std::string_view, std::string_view> serving_subcommands[] = {
    {"next", "dev"},  {"next", "start"},  {"nuxt", "dev"}, {"astro", "dev"},
    {"flask", "run"}, {"cargo", "watch"}, {"ng", "serve"}, {"webpack", "serve"}};

// Cuts a line into simple commands. Unlike the sandbox's parser it refuses nothing, and looks into brackets.
class Splitter {
 public:
  explicit Splitter(std::string_view line) : line_(line) {
    while (at_ < line_.size()) take(utf8::next(line_, at_));
    end_word();
  }

  std::vector<std::vector<std::string>> segments{1};
  bool ends_in_background = false;

 private:
  void take(char32_t character) {
    if (character == '\\' && quote_ != '\'' && at_ < line_.size()) return add(utf8::next(line_, at_));
    if (quote_ != 0) return character == quote_ ? void(quote_ = 0) : add(character);
    if (character == '\'' || character == '"') {
      quote_ = character;
      if (!word_) word_.emplace();
    } else if (std::u32string_view(U"\n;()|").contains(character)) {
      end_segment();
    } else if (character == '&' && !is_redirection()) {
      take_ampersand();
    } else {
      text::is_space(character) ? end_word() : add(character);
    }
  }

  bool is_redirection() const {
    return (at_ > 1 && (line_[at_ - 2] == '>' || line_[at_ - 2] == '<')) ||
           line_.substr(at_).starts_with('>');
  }

  void take_ampersand() {
    end_segment();
    if (line_.substr(at_).starts_with('&'))
      ++at_;
    else
      ends_in_background = text::is_blank(line_.substr(at_));
  }

  void add(char32_t character) { utf8::append(word_ ? *word_ : word_.emplace(), character); }

  void end_word() {
    if (word_) segments.back().push_back(*std::exchange(word_, std::nullopt));
  }

  void end_segment() {
    end_word();
    segments.emplace_back();
  }

  std::string_view line_;
  std::size_t at_ = 0;
  char32_t quote_ = 0;
  std::optional<std::string> word_;
};

std::string_view base_name(std::string_view word) {
  return word.substr(word.find_last_of("/\\") + 1);
}

bool is_preamble(const std::string& word) {
  static const Regex assignment("^[A-Za-z0-9_]+=");
  return assignment.matches(word) || text::is_one_of(base_name(word), wrappers);
}

// The words after the first, from the next one that is not an option.
Words from_next_operand(Words words) {
  if (words.empty()) return words;
  return {std::find_if(words.begin() + 1, words.end(),
                       [](const std::string& word) { return !word.starts_with('-'); }),
          words.end()};
}

std::string_view first_of(Words words) {
  return words.empty() ? std::string_view() : words.front();
}

bool mentions(Words words, std::initializer_list<std::string_view> wanted) {
  return std::ranges::any_of(words, [&](const std::string& word) { return text::is_one_of(word, wanted); });
}

bool segment_keeps_running(Words words) {
  words = {std::ranges::find_if_not(words, is_preamble), words.end()};
  if (text::is_one_of(base_name(first_of(words)), {"npx", "pnpx", "bunx"})) words = from_next_operand(words);
  auto program = base_name(first_of(words));
  program = text::strip_suffix(program, ".exe").value_or(program);
  auto operands = from_next_operand(words);

  if (text::is_one_of(program, {"npm", "bun", "yarn", "pnpm"})) {
    if (text::is_one_of(first_of(operands), {"run", "run-script"})) operands = from_next_operand(operands);
    return text::is_one_of(first_of(operands), serving_scripts);
  }
  if (program == "vite") return !mentions(operands, {"build", "optimize"});
  if (text::is_one_of(program, {"python", "python3", "py"}))
    return mentions(operands, {"SimpleHTTPServer", "http.server", "runserver"});
  return text::is_one_of(program, daemons) ||
         std::ranges::count(serving_subcommands, std::pair(program, first_of(operands))) != 0;
}

// Servers put their address in parentheses, as Python's does, and the closing one is no part of it.
std::string_view without_closing_parenthesis(std::string_view path) {
  bool unbalanced = std::ranges::count(path, ')') > std::ranges::count(path, '(');
  return path.ends_with(')') && unbalanced ? path.substr(0, path.size() - 1) : path;
}

}  // namespace

bool command_keeps_running(std::string_view line) {
  Splitter split(line);
  return split.ends_in_background || std::ranges::any_of(split.segments, segment_keeps_running);
}

std::vector<std::string> local_urls(std::string_view output) {
  static const Regex address(
      R"((?i)(https?)://(localhost|127\.0\.0\.1|0\.0\.0\.0|\[::1\]):(\d{2,5})(/[^\s"'`<>]*)?)");
  std::set<std::string> origins;
  std::vector<std::string> urls;
  for (auto match = address.find(output); match && urls.size() < most_urls;
       match = address.find(output, match->end)) {
    const auto& parts = *match;
    auto origin = fmt::format("{}://{}:{}", text::ascii_lower(parts[1]),
                              parts[2] == "127.0.0.1" ? parts[2] : "localhost", parts[3]);
    if (origins.insert(origin).second)
      urls.push_back(origin + std::string(without_closing_parenthesis(parts[4])));
  }
  return urls;
}

}  // namespace zuvo::tools
