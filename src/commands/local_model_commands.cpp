// The user's Ollama server, and Ollama's public library of models.
#include "commands/areas.h"
#include "host/host.h"
#include "host/local_models/ollama_catalogue.h"

namespace zuvo::commands {
namespace {

using protocol::OllamaHttpResponse;

Outcome<OllamaHttpResponse> ollama_http(const Call& call, const protocol::OllamaHttpRequest& request) {
  return call.host.ollama.call(request, call.cancel);
}

Outcome<int> ollama_http_stream(const Call& call, std::string base_url, std::string path, std::string method,
                                std::optional<std::string> body, const std::string& request_id,
                                ChannelArgument events) {
  // Copies the sender and the channel rather than referring to `call`, so the listener stays valid
  // for as long as the stream keeps it.
  auto listener = [send = call.send_frame, events](const protocol::OllamaStreamEvent& event) {
    // The sender's answer is handed back, so the stream sees false once the page has closed the
    // channel. The call may also wait here while the page is far behind.
    return send(events.channel, json::write(event));
  };
  // The stream can be stopped in two ways: by `request_id`, through the command below, or by the
  // call's own cancel.
  return call.host.ollama.stream({std::move(base_url), std::move(path), std::move(method), std::move(body)},
                                 request_id, listener, call.cancel);
}

void ollama_http_cancel(const Call& call, const std::string& request_id) {
  // Answers without a value, so the page isn't told whether a request with that id was still
  // running.
  call.host.ollama.cancel(request_id);
}

protocol::OllamaInstallResult ollama_install_status(const Call&) {
  return {host::ollama_is_installed()};
}

Outcome<OllamaHttpResponse> ollama_registry_fetch(const Call& call, const std::string& path) {
  // A path that yields no URL fails here, before a request is sent.
  return host::ollama_catalogue_get(TRY(host::ollama_registry_url(path)), call.cancel);
}

Outcome<OllamaHttpResponse> ollama_search_fetch(const Call& call, const std::string& query) {
  return host::ollama_catalogue_get(TRY(host::ollama_search_url(query)), call.cancel);
}

}  // namespace

void add_local_model_commands(CommandTable& table) {
  table.add("ollama_http", {"request"}, ollama_http);
  // Runs on its own thread, so it needn't wait for the stream that it is meant to stop.
  table.add("ollama_http_cancel", {"requestId"}, ollama_http_cancel);
  table.add("ollama_http_stream", {"baseUrl", "path", "method", "body", "requestId", "onEvent"},
            ollama_http_stream);
  table.add("ollama_install_status", {}, ollama_install_status);
  table.add("ollama_registry_fetch", {"path"}, ollama_registry_fetch);
  table.add("ollama_search_fetch", {"query"}, ollama_search_fetch);
}

}  // namespace zuvo::commands
