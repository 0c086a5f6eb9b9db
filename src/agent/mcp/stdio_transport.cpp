/*
 * Speaks JSON-RPC with a tool server over the standard streams of a sandboxed child process, one
 * message to a line. A request is written, then lines are read until the one with its id arrives;
 * the server's own requests are answered on the way and other lines are skipped. A failed write
 * marks the transport as broken, after which nothing more is sent. A lost connection is reported
 * together with the end of the server's error output.
 */
#include <array>
#include <cerrno>

#include "agent/mcp/rpc.h"
#include "agent/mcp/transport.h"
#include "base/text.h"
#include "net/line_reader.h"
#include "project/sandbox/child_environment.h"
#include "project/sandbox/sandbox_child.h"

namespace zuvo::mcp {
namespace {

constexpr Duration exit_grace = 300ms;
constexpr Duration notice_timeout = 1s;
constexpr std::size_t error_tail_chars = 300;

class StdioTransport final : public Transport {
 public:
  StdioTransport(std::unique_ptr<sandbox::SandboxChild> child, std::vector<std::string> secrets)
      : child_(std::move(child)), secrets_(std::move(secrets)) {}

  McpResult<json::Value> request(std::string_view method, json::Object params, Duration limit,
                                 const Cancel& cancel) override {
    // Ids are not reused, so a late reply to an abandoned request matches no later one and is
    // skipped.
    auto id = next_id_++;
    auto limited = cancel.with_timeout(limit);
    auto reply = exchange(id, rpc_request(id, method, std::move(params)), limited);
    // Error replies and lost connections go back as they are. A cancelled exchange may mean the
    // limit or the caller, which is told apart below.
    if (reply || reply.error().kind != McpError::Kind::Cancelled) return reply;
    if (limited.timed_out()) {
      // Needs a new token from the caller's, because the limited one has already run out. The
      // outcome is ignored, as the time-out is reported either way.
      std::ignore =
          notify("notifications/cancelled", json::object({{"reason", "timed out"}, {"requestId", id}}),
                 cancel.with_timeout(notice_timeout));
    }
    return fail(interruption(limited, limit));
  }

  McpResult<> notify(std::string_view method, json::Object params, const Cancel& cancel) override {
    return send(rpc_notification(method, std::move(params)), cancel);
  }

  bool is_alive() const override { return !broken_ && !child_->has_exited(); }

  void close() override {
    child_->input().close();  // the usual sign for a server to leave
    // Makes any later send fail and is_alive return false, even if the child is slow to leave.
    broken_ = true;
    child_->wait(Cancel().with_timeout(exit_grace));
    child_->kill();
  }

 private:
  McpResult<json::Value> exchange(std::uint64_t id, const json::Object& request, const Cancel& cancel) {
    TRY(send(request, cancel));
    while (true) {
      // Servers print banners and logs among their messages.
      auto message = json::parse(text::trim(TRY(read_line(cancel))));
      if (!message) continue;
      if (rpc_is_reply_to(*message, id)) return rpc_reply_result(*std::move(message), secrets_);
      // Notifications and replies to other requests match neither test and are dropped by the
      // loop.
      if (rpc_is_server_request(*message)) TRY(send(rpc_answer_server_request(*message), cancel));
    }
  }

  McpResult<> send(const json::Object& message, const Cancel& cancel) {
    // Tested before the write, so a token that was cancelled earlier costs nothing: no byte is
    // sent and the connection stays usable.
    if (cancel.cancelled()) return fail(McpError::cancelled());
    if (broken_) return fail(connection_lost("the server's input is closed"));
    auto written = child_->input().write(json::write(message) + '\n', cancel);
    if (written) return {};
    broken_ = true;  // half a line would spoil the next message
    return fail(cancel.cancelled() ? McpError::cancelled() : connection_lost(written.error().message));
  }

  McpResult<std::string_view> read_line(const Cancel& cancel) {
    // The token is asked here because a server that never stops printing never makes a read wait.
    while (!cancel.cancelled()) {
      // Counted as the server sent it, line feed and all, before a carriage return is dropped or a
      // broken character is replaced.
      auto unread = lines_.pending();
      if (auto line = lines_.next()) {
        // The drop in pending bytes is the raw length of the line just taken, so a line of exactly
        // max_reply_bytes with its ending still passes.
        if (unread - lines_.pending() > max_reply_bytes) return fail(McpError::too_large());
        return *line;
      }
      // No line end has come within the limit. Emptying the reader stops it from growing; the rest
      // of the line arrives later as text that normally fails to parse and is skipped.
      if (lines_.pending() > max_reply_bytes) {
        lines_ = {};
        return fail(McpError::too_large());
      }
      auto count = child_->output().read(buffer_, cancel);
      if (!count && cancel.cancelled()) break;
      if (!count) return fail(connection_lost(count.error().message));
      // Zero bytes mean the end of the stream, which is how the exit of a server usually shows.
      if (*count == 0) return fail(connection_lost("the server closed its output"));
      lines_.push({buffer_.data(), *count});
    }
    return fail(McpError::cancelled());
  }

  McpError connection_lost(std::string_view reason) {
    child_->wait(Cancel().with_timeout(exit_grace));  // its last words may still be on their way
    auto said = redact_secrets(child_->errors(), secrets_);
    auto tail = text::last_chars(text::trim(said), error_tail_chars);
    if (tail.empty()) return McpError::connection_lost(reason);
    return McpError::connection_lost(fmt::format("{}; the server said: {}", reason, tail));
  }

  std::unique_ptr<sandbox::SandboxChild> child_;
  std::vector<std::string> secrets_;
  std::array<char, 64 * 1024> buffer_{};
  // Kept between requests, since one read can bring several lines or a part of one.
  net::LineReader lines_;
  std::uint64_t next_id_ = 1;
  // Never reset: once a write has failed or the transport was closed, a new transport is needed.
  bool broken_ = false;
};

std::string describe_start_failure(const Error& error) {
  if (error.os_code == ENOENT) return "entity not found";
  if (error.os_code == EACCES) return "permission denied";
  return error.message;
}

}  // namespace

McpResult<std::unique_ptr<Transport>> mcp_stdio_start(const McpResolvedConfig& server,
                                                      const std::optional<Path>& working_folder,
                                                      std::size_t error_output_limit) {
  auto environment = sandbox::sandbox_minimal_env();
  // Applied after the minimal environment, so a configured entry replaces one of the same name.
  for (auto& [name, value] : server.env()) environment[name] = std::move(value);
  os::Command command{
      .program = server.config.command.value_or(""),
      .args = server.config.args,
      .env = std::move(environment),
      .cwd = working_folder.value_or(Path()),
  };
  auto child = sandbox::SandboxChild::spawn(command, error_output_limit);
  if (!child)
    return fail(
        McpError::spawn(fmt::format("{}: {}", command.program, describe_start_failure(child.error()))));
  return std::make_unique<StdioTransport>(*std::move(child), server.secret_values());
}

}  // namespace zuvo::mcp
