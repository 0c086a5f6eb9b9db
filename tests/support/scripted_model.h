// A model server on loopback that answers from a script. It tells the vendor by how the path ends, so
// url() with any prefix serves as a vendor's base URL, a model proxy or an Ollama address.
//
//   ScriptedModel model{call("read_file", R"({"path": "a.txt"})"), say("It says hello.")};
//   run_agent(model.url());
//   EXPECT_THAT(model.request(1).text, HasSubstr("hello"));
//
// See model_reply.h for the replies. When the script has run out, it answers 400.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "base/json.h"
#include "net/http_server.h"
#include "support/model_reply.h"

namespace zuvo::testing {

struct ModelRequest {
  std::optional<Vendor> vendor;  // absent when it is not a call to a model
  std::string method;
  std::string target;
  net::Headers headers;
  std::string text;  // the body as sent
  json::Value body;  // null when it is not JSON

  json::View operator[](std::string_view key) const { return json::View(body)[key]; }
  bool mentions(std::string_view part) const { return text.contains(part); }

  // The names of the tools on offer, in any vendor's form.
  std::vector<std::string> tool_names() const;
};

class ScriptedModel {
 public:
  // Runs on the server's threads, and may block.
  using Chooser = std::function<ModelReply(const ModelRequest&)>;

  ScriptedModel(std::initializer_list<ModelReply> replies = {});

  // Adds to the end of the script.
  ScriptedModel& then(ModelReply reply);

  // Answers whenever the script is empty.
  ScriptedModel& otherwise(ModelReply reply);
  ScriptedModel& otherwise(Chooser chooser);

  // Answers a path that ends so and is no call to a model, such as "/models". Others get a 404.
  ScriptedModel& route(std::string path_ending, ModelReply reply);

  std::string url() const { return server_.origin(); }

  // The calls to a model so far, and all the other requests.
  std::vector<ModelRequest> requests() const;
  std::vector<ModelRequest> other_requests() const;

  // Waits for the call with this number, counted from 0. Ends the test if it does not come.
  ModelRequest request(std::size_t index) const;

  // Waits until a client has hung up on a stalled reply.
  bool await_hang_up() const;

  std::uint64_t connections() const { return server_.connections_accepted(); }

 private:
  void serve(net::HttpExchange& exchange);
  ModelReply choose(const ModelRequest& request);
  ModelReply routed(const ModelRequest& request, std::string_view path);
  void send(net::HttpExchange& exchange, Vendor vendor, const ModelReply& reply);

  mutable std::mutex mutex_;
  mutable std::condition_variable requested_;
  std::deque<ModelReply> script_;
  Chooser otherwise_;
  std::map<std::string, ModelReply> routes_;
  std::vector<ModelRequest> requests_;
  std::vector<ModelRequest> other_requests_;
  std::atomic<int> calls_made_ = 0;
  Cancel hung_up_;
  net::HttpServer server_;
};

}  // namespace zuvo::testing
