// The interface's way to the user's own Ollama server. It leads only to this machine, over plain HTTP. Safe
// to call from any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "base/task/task_group.h"
#include "host/host_result.h"
#include "net/http_client.h"
#include "protocol/ollama.h"

namespace zuvo::host {

class OllamaProxy {
 public:
  // Answers false when nobody listens any more.
  using Listener = std::function<bool(const protocol::OllamaStreamEvent&)>;

  OllamaProxy();

  HostResult<protocol::OllamaHttpResponse> call(const protocol::OllamaHttpRequest& request,
                                                const Cancel& cancel) const;

  // Gives the status as soon as it is there; the body then goes to the listener, without a time limit.
  HostResult<int> stream(const protocol::OllamaHttpRequest& request, const std::string& request_id,
                         Listener listener, const Cancel& cancel);
  void cancel(const std::string& request_id);

 private:
  std::optional<Cancel> take(const std::string& request_id);

  const net::HttpClient http_;
  // A stream is one request: a redirect is its answer.
  const net::HttpClient stream_http_{{.max_redirects = 0}};
  std::mutex mutex_;
  std::map<std::string, Cancel> streams_;
  TaskGroup pumps_;
};

// Whether the Ollama program is on this machine. We never start it.
bool ollama_is_installed();

}  // namespace zuvo::host
