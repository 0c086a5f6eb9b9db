/*
 * Turns the lines that Ollama streams into the events of a ReplyDecoder. Bytes from feed collect
 * in a line reader, and each line that parses as JSON updates one ReplyState. Text goes out as
 * events at once, while tool calls wait until end. There the last line is flushed, and then the
 * decoder either asks for a second try or settles calls, problems and closing events, in that
 * order. Both tries write into the same message, so the state that tells them apart outlives the
 * reset between them.
 */
#include "model/ollama/decoder.h"

#include "base/text.h"
#include "model/usage.h"
#include "net/line_reader.h"

namespace zuvo::model {
namespace {

constexpr auto stall_message =
    "The local model stopped responding. This computer may be low on memory or too slow for this model. "
    "Close other apps, pick a smaller model, or switch to a cloud model.";
constexpr auto no_answer_message =
    "The local model didn't give an answer, even after a retry. It may be too small for this task, or this "
    "computer may be low on memory. Try a larger model, close other apps, or switch to a cloud model.";
constexpr auto unusable_call_message =
    "The local model tried to use a coding tool but wrote the request in a form that couldn't run, so the "
    "run was stopped. Small models often can't — try a larger one, such as Qwen2.5 Coder 7B.";

// Tells a failed try at a call from an ordinary answer. An opening "{" or fence counts only
// together with a "name" key and one for arguments or parameters, so an answer of plain JSON data
// such as {"a": 1} still passes as text.
bool looks_like_tool_call(std::string_view answer) {
  if (text::contains_any(answer, {"```tool_call", "[tool_call", "<tool_call>", "<function="})) return true;
  return text::starts_with_any(text::trim_start(answer), {"{", "```"}) && answer.contains("\"name\"") &&
         text::contains_any(answer, {"\"arguments\"", "\"parameters\""});
}

class OllamaDecoder final : public ReplyDecoder {
 public:
  OllamaDecoder(std::string base_url, std::string model, ToolNames offered)
      : base_url_(std::move(base_url)), model_(std::move(model)), offered_(std::move(offered)) {}

  void begin(StreamEvents& events) override {
    // A retry goes on with the message already started, so it must not announce another.
    if (!asked_again_) events.emplace_back(MessageStart{"", model_});
  }

  void feed(std::string_view bytes, StreamEvents& events) override {
    lines_.push(bytes);
    read_lines(events);
  }

  Ending end(StreamEvents& events) override {
    lines_.finish();
    read_lines(events);
    // The exchange stands last in the condition, so the one retry is spent only on a finished
    // reply with neither text nor calls. Without text no BlockStart went out, so clearing reply_
    // leaves no block open.
    if (reply_.done && reply_.text.empty() && reply_.calls.empty() && !std::exchange(asked_again_, true)) {
      reply_ = {};
      return Ending::AskAgain;
    }
    // Must come before find_problem, which reads an empty list of calls as a possible failure.
    // Calls that Ollama sent as such win, and the text is then not searched at all.
    if (reply_.calls.empty()) gather_calls_from_text();
    if (auto* problem = find_problem()) {
      events.emplace_back(StreamError{problem});
    } else {
      close(events);
    }
    return Ending::Final;
  }

  std::string describe_send_failure(const net::HttpError& error) const override {
    if (error.kind == net::HttpError::Kind::Timeout) return stall_message;
    return fmt::format("could not reach Ollama at {}: {}", base_url_, error.message);
  }

  std::string describe_read_failure(const net::HttpError& error) const override {
    return error.kind == net::HttpError::Kind::Timeout ? stall_message : error.message;
  }

 private:
  struct ToolCall {
    std::string id;
    std::string name;
    json::Value arguments;
  };

  struct ReplyState {
    std::string text;
    std::vector<ToolCall> calls;
    bool done = false;
    bool hit_limit = false;
    Usage usage;
  };

  void read_lines(StreamEvents& events) {
    while (auto line = lines_.next()) {
      // A blank or malformed line is skipped; if the final line is lost that way, done stays false
      // and find_problem reports it.
      if (auto value = json::parse(text::trim(*line, "\t\f\r "))) apply_line(*value, events);
    }
  }

  void apply_line(json::View line, StreamEvents& events) {
    if (auto error = line["error"].string()) {
      events.emplace_back(StreamError{*std::move(error)});
      return;
    }
    auto message = line["message"];
    if (auto piece = message["content"].text_or(); !piece.empty()) {
      // Empty pieces never get here, so the block starts once, with the first real text, and close
      // can tell from reply_.text whether there is a block to stop.
      if (reply_.text.empty()) events.emplace_back(BlockStart{0, "text"});
      reply_.text += piece;
      events.emplace_back(BlockTextDelta{0, std::move(piece)});
    }
    for (json::View call : message["tool_calls"].items()) gather_native_call(call);
    if (line["done"].is_true()) {
      reply_.done = true;
      reply_.hit_limit = line["done_reason"].text() == "length";
      auto input = line["prompt_eval_count"].u64().value_or(0);
      auto output = line["eval_count"].u64().value_or(0);
      reply_.usage = {.input_tokens = input, .output_tokens = output, .total_tokens = input + output};
    }
  }

  // Counts the calls gathered so far, so it has to run before the new one is pushed: the first
  // call gets call_1, the second call_2.
  std::string next_call_id() const { return fmt::format("call_{}", reply_.calls.size() + 1); }

  void gather_native_call(json::View call) {
    auto name = call["function"]["name"].string();
    if (!name) return;
    auto given = call["function"]["arguments"];
    // Arguments may come as a value or as a text that holds JSON. A text that doesn't parse
    // becomes null, and the call is kept.
    auto arguments = given.text() ? json::parse(*given.text()).value_or(nullptr) : given.copy();
    reply_.calls.push_back({call["id"].text_or(next_call_id()), *std::move(name), std::move(arguments)});
  }

  void gather_calls_from_text() {
    for (auto& [name, arguments] : text_tool_calls_extract(reply_.text, offered_)) {
      // A redirected call has a new name, which need not be on offer.
      if (offered_.contains(name))
        reply_.calls.push_back({next_call_id(), std::move(name), std::move(arguments)});
    }
  }

  // The order decides: an unfinished reply is a problem even if it holds calls, while a finished
  // one with a call is accepted whatever its text looks like.
  const char* find_problem() const {
    if (!reply_.done) return "the Ollama response ended early";
    if (!reply_.calls.empty()) return nullptr;
    if (text::is_blank(reply_.text)) return no_answer_message;
    return !offered_.empty() && looks_like_tool_call(reply_.text) ? unusable_call_message : nullptr;
  }

  void close(StreamEvents& events) {
    if (!reply_.text.empty()) events.emplace_back(BlockStop{0});
    // Block 0 belongs to the text even when there is none, so calls take 1, 2 and so on.
    std::uint64_t index = 0;
    for (const auto& call : reply_.calls)
      add_tool_call(events, ++index, call.id, call.name, json::write(call.arguments));
    // A call outranks the limit: a reply with "length" as its reason and one call still ends as
    // ToolUse.
    auto stop_reason = !reply_.calls.empty() ? StopReason::ToolUse
                       : reply_.hit_limit    ? StopReason::MaxTokens
                                             : StopReason::EndTurn;
    events.emplace_back(MessageDelta{stop_reason, reply_.usage});
    events.emplace_back(MessageStop{});
  }

  std::string base_url_;
  std::string model_;
  ToolNames offered_;
  net::LineReader lines_;
  ReplyState reply_;
  bool asked_again_ = false;
};

}  // namespace

std::unique_ptr<ReplyDecoder> ollama_decoder(std::string base_url, std::string model, ToolNames offered) {
  return std::make_unique<OllamaDecoder>(std::move(base_url), std::move(model), std::move(offered));
}

}  // namespace zuvo::model
