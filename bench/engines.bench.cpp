// Links: builtin claude codex
#include <algorithm>

#include "agent/engines/builtin/brisel_adapter.h"
#include "agent/engines/claude/claude_adapter.h"
#include "agent/engines/claude/relay.h"
#include "agent/engines/codex/codex_adapter.h"
#include "agent/engines/codex/shim/shim.h"
#include "base/log.h"
#include "base/uuid.h"
#include "net/sse.h"
#include "os/folder.h"
#include "ratio.h"
#include "support/outside_programs.h"

using namespace zuvo;

namespace {

// Times a scripted run of 20 echo commands on three engines, the delay that the shim and the relay
// add to a streamed chunk, and the translation of a 10 MiB request. The model is a local HTTP
// server: millis_per_step has it answer from an EchoScript through chat_reply or anthropic_reply,
// so the time measured is the engine's own and that of the commands. The step count is shared by
// the server, which stops asking for tools after it, and by the check and the division at the end
// of a run.
constexpr int steps = 20;
const net::Headers event_stream{{"content-type", "text/event-stream"}};

std::string chat_chunk(json::Object delta, json::Value finish_reason = {}) {
  auto choice = json::object({{"index", 0}, {"delta", std::move(delta)}, {"finish_reason", finish_reason}});
  return net::sse_frame("", json::write(json::object({{"choices", json::array({choice})}})));
}

// A call of the tool, or a closing text when `tool` is empty.
std::string chat_reply(const std::string& tool, const std::string& arguments) {
  // Both objects are built even for a closing text, where they go unused.
  auto function = json::object({{"name", tool}, {"arguments", arguments}});
  // A fresh id for each call keeps the 20 calls of one run apart.
  auto call = json::object({{"index", 0}, {"id", uuid_v4()}, {"type", "function"}, {"function", function}});
  // The finish reason has to agree with the content: "tool_calls" makes the engine run the command
  // and ask again, "stop" ends its turn.
  auto chunk = tool.empty() ? chat_chunk(json::object({{"content", "Done."}}), "stop")
                            : chat_chunk(json::object({{"tool_calls", json::array({call})}}), "tool_calls");
  return chunk + net::sse_frame("", "[DONE]");
}

// Gives the same two kinds of reply as chat_reply, as the event sequence of Anthropic's Messages
// API. The order of the add calls is the order on the wire, and a block must be started before its
// delta and stopped after it.
std::string anthropic_reply(const std::string& tool, const std::string& arguments) {
  std::string body;
  // The type goes out twice, as the name of the SSE event and inside its JSON, so the event is
  // taken by value and completed here.
  auto add = [&](std::string_view type, json::Object event) {
    event["type"] = type;
    body += net::sse_frame(type, json::write(event));
  };
  auto usage = json::object({{"input_tokens", 1}, {"output_tokens", 1}});
  // A tool block opens without its input; the arguments follow as text in a single
  // input_json_delta.
  auto block = tool.empty() ? json::object({{"type", "text"}, {"text", ""}})
                            : json::object({{"type", "tool_use"}, {"id", uuid_v4()}, {"name", tool}});
  auto delta = tool.empty() ? json::object({{"type", "text_delta"}, {"text", "Done."}})
                            : json::object({{"type", "input_json_delta"}, {"partial_json", arguments}});
  auto message =
      json::object({{"id", uuid_v4()}, {"role", "assistant"}, {"content", json::array()}, {"usage", usage}});
  auto ending = json::object({{"stop_reason", tool.empty() ? "end_turn" : "tool_use"}});
  add("message_start", json::object({{"message", message}}));
  add("content_block_start", json::object({{"index", 0}, {"content_block", block}}));
  add("content_block_delta", json::object({{"index", 0}, {"delta", delta}}));
  add("content_block_stop", json::object({{"index", 0}}));
  add("message_delta", json::object({{"delta", ending}, {"usage", usage}}));
  add("message_stop", json::object());
  return body;
}

// What differs between engines in asking for the same command. With {Codex, "exec_command", "cmd"}
// the first call carries {"cmd":"echo step-0"}.
struct EchoScript {
  protocol::EngineId engine;
  std::string tool;
  std::string command_key;
};

// From the start of a run to its end, against a model that answers at once.
double millis_per_step(runs::EngineAdapter& adapter, const EchoScript& script, const Path& project) {
  // Written by the server's handler and by one_run, which need not be on the same thread.
  std::atomic<int> calls = 0;
  auto model = net::HttpServer::start([&](net::HttpExchange& exchange) {
    std::ignore = exchange.read_body(SIZE_MAX);
    // Requests 0 to 19 are answered with a tool call and request 20 with the closing text, so a
    // full run makes 21 requests.
    int step = calls++;
    auto arguments = json::write(json::object({{script.command_key, fmt::format("echo step-{}", step)}}));
    auto reply = exchange.path().ends_with("/messages") ? anthropic_reply : chat_reply;
    exchange.respond(200, event_stream, reply(step < steps ? script.tool : "", arguments));
  });

  auto one_run = [&] {
    // A count carried over from the run before would already be past 20, and the model would close
    // the new run at once.
    calls = 0;
    // Nothing takes events out until the run is over, so a queue with a limit could fill up in the
    // middle of it.
    auto queue = std::make_shared<pipeline::EventQueue>(pipeline::EventQueue::unbounded);
    auto result = adapter.run({.run_id = uuid_v4(),
                               .mode = protocol::RunMode::Agent,
                               .prompt = "Echo.",
                               .workspace_root = project,
                               .model = {"openai", "gpt-4o"},
                               .engine = script.engine,
                               .proxy_base_url = model->origin(),
                               .permissions = protocol::PermissionSnapshot{protocol::ApprovalLevel::Auto}},
                              pipeline::EventSink(queue), {});
    if (!result) fatal(result.error().display());
    // Closed before it is emptied, so that receive_all has an end to reach.
    queue->close();
    // Counts the finished tools whose stdout holds the echoed text, since a run can also end well
    // when its commands were refused or failed.
    auto echoed = std::ranges::count_if(queue->receive_all({}), [](const protocol::AgentEvent& event) {
      const auto* end = std::get_if<protocol::ToolEnd>(&event);
      return end && json::View(end->result)["stdout"].text_or().contains("step-");
    });
    if (echoed != steps)
      log_line("{}: only {} of {} commands ran", json::name_of(script.engine), echoed, steps);
  };
  // The start of the engine and the closing request are spread over the steps too: a run of 0.1 s
  // counts as 0.1 * 1000 / 20 = 5 ms per step.
  return bench::seconds(one_run, 3) * 1000 / steps;
}

void compare_engines() {
  auto scratch = os::TemporaryFolder::create("bench").value();
  auto project = os::TemporaryFolder::create("project").value();
  // All three adapters share these services, so the project's trust and the token are set once,
  // before any of them runs.
  auto services = std::make_shared<pipeline::RunServices>();
  services->trusted_roots->set(project.path(), true);
  services->access_token = [](const Cancel&) -> Result<std::string> { return "token"; };

  builtin::BriselAdapter ours(services);
  // The lambda refers to scratch, which is declared earlier and therefore outlives the adapter.
  claude::ClaudeAgentAdapter claude(
      services, {[&] { return testing::unprivileged_claude_program(scratch.path()); }, scratch.path()});
  codex::CodexAdapter codex(services, {testing::codex_program, scratch.path()});

  using enum protocol::EngineId;
  double own = millis_per_step(ours, {Brisel, "run_command", "command"}, project.path());
  double with_claude =
      millis_per_step(claude, {ClaudeCode, "mcp__zuvo__run_command", "command"}, project.path());
  double with_codex = millis_per_step(codex, {Codex, "exec_command", "cmd"}, project.path());
  bench::report_at_most("one step of a 20-step run of echo", own, 8, "ms");
  // With 6 ms here and 40 ms for Claude Code the ratio is 0.15, within the limit of 0.2.
  bench::report_at_most(fmt::format("that step / Claude Code's ({:.0f} ms)", with_claude), own / with_claude,
                        0.2);
  bench::report_at_most(fmt::format("that step / Codex's ({:.0f} ms)", with_codex), own / with_codex, 0.2);
}

// Each chunk is written only when the one before has been read, so that every delay adds up.
void measure_chunk_delay() {
  constexpr int chunks = 500;
  // Carries one signal per chunk from the reader back to the server's handler.
  Channel<bool> was_read(1);
  auto model = net::HttpServer::start([&](net::HttpExchange& exchange) {
    std::ignore = exchange.read_body(SIZE_MAX);
    exchange.begin(200, event_stream);
    for (int count = 0; count < chunks; ++count) {
      exchange.write(chat_chunk(json::object({{"content", "word!"}})));
      was_read.receive({});
    }
    exchange.finish();
  });
  auto millis_per_chunk = [&](const std::string& url) {
    auto read_reply = [&] {
      auto response = net::HttpClient().send({"POST", url, {}, R"({"model": "m"})"}, {}).value();
      // A chunk may arrive in several pieces, so reading goes on until the "!" that ends its text.
      // Two marks can't come in one piece, because the next chunk is written only after the
      // signal. The mark also survives a proxy that rewrites the events around the text.
      for (int count = 0; count < chunks; ++count) {
        while (!response.read({}).value().value().contains('!')) continue;
        was_read.send(true, {});
      }
      // Takes what follows the last mark, up to the end that the server's finish gives the reply.
      std::ignore = response.read_all(SIZE_MAX, {});
    };
    return bench::seconds(read_reply) * 1000 / chunks;
  };

  bridge::UpstreamSettings upstream{.base_url = model->origin(), .run_id = "run"};
  auto shim = codex::Shim::start({upstream, "m"}).value();
  auto relay = claude::ModelRelay::start(upstream).value();
  // The same exchange without a proxy between. It is subtracted from both figures below, so they
  // show only what each proxy adds.
  double direct = millis_per_chunk(model->origin());
  bench::report_at_most("the shim adds to a chunk",
                        millis_per_chunk(shim->base_url() + "/responses") - direct, 1, "ms");
  bench::report_at_most("the relay adds to a chunk", millis_per_chunk(relay->base_url()) - direct, 1, "ms");
}

void measure_translation() {
  std::string output;
  while (output.size() < 4096) output += "  const label = \"one line of a file that a tool has read\";\n";
  json::Array items;
  // Only the tool outputs are counted towards the 10 MiB. One output is 70 lines of 59 bytes, 4130
  // in all, which makes 2539 pairs of call and output.
  for (std::size_t size = 0; size < 10 << 20; size += output.size()) {
    // The shared call_id ties an output to its call.
    auto id = uuid_v4();
    items.emplace_back(
        json::object({{"type", "function_call"}, {"call_id", id}, {"name", "read"}, {"arguments", "{}"}}));
    items.emplace_back(json::object({{"type", "function_call_output"}, {"call_id", id}, {"output", output}}));
  }
  auto request = json::write(json::object({{"model", "m"}, {"input", std::move(items)}}));
  auto parse = [&] { return json::parse(request).value(); };
  // Parses anew on each round, as the yardstick does, so a ratio of 3 leaves the translation the
  // time of two more parses.
  auto translate = [&] { return codex::responses_to_chat_request(parse()).value().body; };
  auto bare = [&] { bench::keep(parse()); };
  bench::compare("parse and translate 10 MiB / parse it", 3, [&] { bench::keep(translate()); }, bare);
  // Both sides now write their JSON as well, which brings in the size and shape of the translated
  // body.
  bench::compare(
      "the same, written out again / parse it and write it", 3,
      [&] { bench::keep(json::write(translate())); }, [&] { bench::keep(json::write(parse())); });
}

}  // namespace

// The comparison that needs the Claude Code and Codex programs comes last, when the other figures
// have been reported.
int main() {
  measure_chunk_delay();
  measure_translation();
  compare_engines();
}
