#include "agent/tools/processes/process_tools.h"

#include <algorithm>
#include <numeric>

#include "agent/tools/arguments.h"
#include "agent/tools/commands/long_running.h"
#include "agent/tools/commands/run_command.h"
#include "agent/tools/resources.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

constexpr std::ptrdiff_t most_processes_of_a_run = 5;
constexpr std::size_t most_listed = 40;
constexpr std::size_t most_input_bytes = 8192;
constexpr std::size_t name_chars = 60;
constexpr std::size_t command_chars = 160;

// One call of one of the tools.
struct ProcessCall {
  const ToolCall& call;
  json::View arguments;
  ProcessScope scope;
  AgentProcessHost& host;
  ToolServices& services;
};

std::unexpected<ToolError> already_ended(std::string_view id) {
  return failed(fmt::format("Process {} has already ended.", id));
}

template <class T>
Checked<T> about_process(std::string_view id, Hosted<T> result) {
  if (!result && result.error().kind == ProcessHostError::Kind::NotFound)
    return failed(fmt::format("No process {} in this workspace. Call process_list for current ids.", id));
  if (!result && result.error().kind == ProcessHostError::Kind::Ended) return already_ended(id);
  return or_failed(std::move(result));
}

Checked<std::string> required_id(json::View arguments) {
  auto id = arguments["id"].text_or();
  if (text::is_blank(id)) return invalid("id must be a process id from process_list");
  return id;
}

void add_status(json::Object& result, const protocol::PtySessionStatus& status) {
  result["status"] = process_status_name(status);
  if (const auto* exited = std::get_if<protocol::PtyExited>(&status); exited != nullptr && exited->code)
    result["exit_code"] = *exited->code;
}

// Adds what a read says besides its text, and gives the text.
std::string add_read(json::Object& result, const terminal::OutputRead& read) {
  auto text = utf8::lossy(read.bytes);
  add_status(result, read.status);
  result["next_cursor"] = json::to_value(read.next_cursor);
  if (auto urls = local_urls(text); !urls.empty()) result["urls"] = json::to_value(urls);
  return text;
}

json::Object process_record_json(const ProcessRecord& record, const std::string& run_id) {
  std::string_view owner = !record.run_id ? "user" : record.run_id == run_id ? "this_run" : "earlier_run";
  auto result = json::object(
      {{"id", record.id}, {"name", record.name}, {"owner", owner}, {"can_write_and_stop", true}});
  add_status(result, record.status);
  if (record.command) result["command"] = text::truncate_chars(*record.command, command_chars);
  if (record.pid) result["pid"] = json::to_value(*record.pid);
  return result;
}

Checked<ProcessStartRequest> read_start_request(const ProcessCall& process) {
  ProcessStartRequest request{TRY(required_command(process.arguments, "npm run dev"))};
  if (text::is_blank(request.command)) return invalid("command is empty");
  TRY(command_prepare(request.command, *process.call.guard, process.services.approved_commands));

  if (auto cwd = trimmed_text(process.arguments["cwd"]); !cwd.empty())
    request.cwd =
        TRY(or_failed(process.call.guard->folder(cwd), fmt::format("cwd {} is not usable: ", cwd))).folder;
  if (auto name = trimmed_text(process.arguments["name"]); !name.empty())
    request.name = text::truncate_chars(name, name_chars);
  request.terminal_tab = process.arguments["terminal_tab"].is_true();
  return request;
}

ToolResult process_start(const ProcessCall& process) {
  auto request = TRY(read_start_request(process));
  auto running = std::ranges::count_if(process.host.list(process.scope), [&](const ProcessRecord& record) {
    return record.run_id == process.scope.run_id && terminal::is_running(record.status);
  });
  if (running >= most_processes_of_a_run)
    return failed(fmt::format(
        "This run already has {} processes running. Stop one with process_stop before starting another.",
        most_processes_of_a_run));

  auto record = TRY(or_failed(process.host.start(process.scope, request)));
  auto result = process_record_json(record, process.scope.run_id);
  terminal::OutputReadOptions first_output{
      .since = 0, .max_bytes = 2048, .wait_ms = 1200, .strip_ansi = true};
  if (auto read = process.host.read_output(process.scope, record.id, first_output, process.call.cancel)) {
    if (auto text = add_read(result, *read); !text::is_blank(text)) result["initial_output"] = text;
  }
  result["hint"] =
      "Call process_output with this id to watch it (wait_ms / until_regex), and process_stop when finished.";
  return result;
}

ToolResult process_output(const ProcessCall& process) {
  json::View arguments = process.arguments;
  auto id = TRY(required_id(arguments));
  auto pattern = arguments["until_regex"].string();
  if (pattern) {
    RegexOptions limited{.program_limit = terminal::until_regex_program_limit};
    TRY(or_invalid(Regex::compile(*pattern, limited), "until_regex is not a valid regex: "));
  }
  terminal::OutputReadOptions options{
      .since = arguments["since"].u64(),
      .until_regex = pattern,
      .max_bytes = std::clamp<std::uint64_t>(arguments["tail_bytes"].u64().value_or(8192), 1, 65'536),
      .wait_ms = arguments["wait_ms"].u64().value_or(pattern ? 10'000 : 0),
      .strip_ansi = arguments["strip_ansi"].boolean().value_or(true),
  };
  auto read =
      TRY(about_process(id, process.host.read_output(process.scope, id, options, process.call.cancel)));

  bool truncated =
      read.dropped || (options.since ? read.next_cursor < read.end_cursor : read.from_cursor > 0);
  auto result = json::object({{"id", id}, {"truncated", truncated}});
  auto text = add_read(result, read);
  result["text"] = text;
  if (read.dropped) result["note"] = "Some output after `since` had already scrolled out of the buffer.";
  if (truncated && !options.since) result["note"] = "Only the newest tail_bytes are shown.";
  if (read.matched) result["matched"] = *read.matched;
  if (read.timed_out) result["timed_out"] = true;
  return result;
}

ToolResult process_write(const ProcessCall& process) {
  auto id = TRY(required_id(process.arguments));
  auto input = process.arguments["input"].string();
  if (!input) return invalid("input must be a string");
  if (input->size() > most_input_bytes)
    return invalid(fmt::format("input is {} bytes; the limit is {}", input->size(), most_input_bytes));
  if (process.arguments["press_enter"].is_true()) *input += '\r';

  if (!terminal::is_running(TRY(about_process(id, process.host.get(process.scope, id))).status))
    return already_ended(id);
  TRY(about_process(id, process.host.write(process.scope, id, *input, process.call.cancel)));
  return json::object({{"id", id}, {"bytes_written", input->size()}, {"status", "running"}});
}

ToolResult process_list(const ProcessCall& process) {
  auto records = process.host.list(process.scope);
  // Sessions started in the same millisecond keep the host's order.
  std::vector<std::ptrdiff_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(order, std::greater(), [&](std::ptrdiff_t at) {
    const auto& record = records[at];
    return std::tuple(terminal::is_running(record.status), record.started_at, -at);
  });

  json::Array shown;
  for (auto at : std::span(order).first(std::min(order.size(), most_listed)))
    shown.push_back(process_record_json(records[at], process.scope.run_id));
  auto result = json::object({{"processes", std::move(shown)}, {"total", records.size()}});
  if (records.size() > most_listed)
    result["note"] = fmt::format("Showing {} of {}.", most_listed, records.size());
  return result;
}

ToolResult process_stop(const ProcessCall& process) {
  auto id = TRY(required_id(process.arguments));
  auto result = json::object({{"id", id}});
  add_status(result, TRY(about_process(id, process.host.stop(process.scope, id))).status);
  if (!process.host.stop_ends_all_children())
    result["note"] =
        "Stopping may not end every child of this command (a server started through npm or a shell can keep "
        "running). Check process_output, and tell the user to close the terminal tab if the port stays busy.";
  return result;
}

ToolResult process_close(const ProcessCall& process) {
  auto id = TRY(required_id(process.arguments));
  auto record = TRY(about_process(id, process.host.get(process.scope, id)));
  TRY(about_process(id, process.host.close(process.scope, id)));
  return json::object({{"id", id}, {"name", record.name}, {"closed", true}});
}

}  // namespace

void process_tools_register(ToolSet& tools, std::shared_ptr<AgentProcessHost> host, std::string run_id,
                            std::shared_ptr<ToolServices> services) {
  auto add = [&](std::string_view spec, ToolResult (*body)(const ProcessCall&)) {
    tools.add(spec, [=](const ToolCall& call) -> ToolResult {
      const auto* guard = TRY(call.workspace());
      return body({call,
                   call.arguments,
                   {guard->root, !guard->read_only, run_id, guard->workspace_id},
                   *host,
                   *services});
    });
  };
  add(resources::process_start_json, process_start);
  add(resources::process_output_json, process_output);
  add(resources::process_write_json, process_write);
  add(resources::process_list_json, process_list);
  add(resources::process_stop_json, process_stop);
  add(resources::process_close_json, process_close);
}

}  // namespace zuvo::tools
