// Carries messages to one tool server and back. One thread at a time may use a transport.
#pragma once

#include <memory>

#include "agent/mcp/config.h"
#include "agent/mcp/error.h"
#include "base/task/cancel.h"
#include "os/path.h"

namespace zuvo::mcp {

class Transport {
 public:
  virtual ~Transport() = default;

  // Answers the server's own requests while it waits for the reply.
  virtual McpResult<json::Value> request(std::string_view method, json::Object params, Duration limit,
                                         const Cancel& cancel) = 0;
  virtual McpResult<> notify(std::string_view method, json::Object params, const Cancel& cancel) = 0;

  // Told the version that the handshake agreed on.
  virtual void set_protocol_version(std::string_view) {}
  virtual bool is_alive() const { return true; }
  virtual void close() = 0;

 protected:
  // Why a wait under `limited`, a token with the time-out `limit`, was given up.
  static McpError interruption(const Cancel& limited, Duration limit) {
    return limited.timed_out() ? McpError::timeout(limit) : McpError::cancelled();
  }
};

// A child process that is spoken to in lines. Its process tree ends with the transport.
McpResult<std::unique_ptr<Transport>> mcp_stdio_start(const McpResolvedConfig& server,
                                                      const std::optional<Path>& working_folder,
                                                      std::size_t error_output_limit);

// Streamable HTTP: a POST for each message, answered by JSON or by a stream of events.
McpResult<std::unique_ptr<Transport>> mcp_http_client_new(const McpResolvedConfig& server,
                                                          Duration connect_timeout);

}  // namespace zuvo::mcp
