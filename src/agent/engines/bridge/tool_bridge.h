// A small MCP server on loopback through which an outside engine calls the application's tools during one
// run. Destroying it closes the port and ends the calls that are under way.
#pragma once

#include <memory>
#include <optional>

#include "agent/engines/bridge/path_secret.h"
#include "agent/engines/bridge/tool_call.h"
#include "agent/runs/engine_adapter.h"
#include "net/http_server.h"

namespace zuvo::bridge {

// The name under which an engine knows the bridge.
inline constexpr std::string_view tool_server_name = "zuvo";

class ToolBridge {
 public:
  // Of `tools`, it offers and runs those that the run's mode and the trust in its project allow, as `policy`
  // judges them.
  static Result<std::unique_ptr<ToolBridge>> start(pipeline::SharedServices services,
                                                   const runs::RunContext& run, tools::ToolSet tools,
                                                   pipeline::RunPolicy policy);
  // The port goes first: a call that its end abandons must find no connection left to answer on.
  ~ToolBridge() {
    server_.reset();
    stopping_.cancel();
  }

  std::string url() const { return server_->origin() + path_.text(); }
  std::vector<tools::ToolDefinition> definitions() const { return pipeline::definitions_of(offered_); }

 private:
  explicit ToolBridge(const Cancel& run) : stopping_(run.child()) {}

  void serve(net::HttpExchange& exchange);
  Result<json::Object, RpcError> answer(std::string_view method, json::View params, const Cancel& abandoned);

  const SecretPath path_{"/m/", ""};
  const Cancel stopping_;
  pipeline::ToolList offered_;
  pipeline::ToolList callable_;
  std::shared_ptr<pipeline::ToolPipeline> pipeline_;
  std::optional<net::HttpServer> server_;
};

}  // namespace zuvo::bridge
