/*
 * Answers HTTP requests on the server's threads while the test scripts replies and inspects what
 * came. serve() takes the vendor from the path: a model call gets the next reply of the script, or
 * the fallback once that is empty, and other requests are matched against the routes. The script,
 * routes and recorded requests share mutex_, which is released before a reply is written, so a
 * stalled reply never blocks the test's own calls.
 */
#include "support/scripted_model.h"

#include <stdexcept>

#include "support/result.h"

namespace zuvo::testing {
namespace {

constexpr auto patience = 120s;

constexpr std::pair<std::string_view, Vendor> path_endings[] = {
    {"/chat/completions", Vendor::OpenAi},
    {"/v1/messages", Vendor::Anthropic},
    {":streamGenerateContent", Vendor::Gemini},
    {"/api/chat", Vendor::Ollama},
};

ModelRequest read_request(net::HttpExchange& exchange) {
  ModelRequest request{
      .method = exchange.method(), .target = exchange.target(), .headers = exchange.headers()};
  request.text = exchange.read_body(SIZE_MAX).value_or("");
  request.body = json::parse(request.text).value_or(nullptr);
  for (auto [ending, vendor] : path_endings) {
    if (exchange.path().ends_with(ending)) request.vendor = vendor;
  }
  return request;
}

// Ten bytes with a piece size of 4 go out as 4, 4 and 2. The size must be above zero, or the loop
// would never advance.
void write_in_pieces(net::HttpExchange& exchange, std::string_view bytes, std::size_t piece_bytes) {
  while (!bytes.empty()) {
    auto piece = bytes.substr(0, piece_bytes);
    if (!exchange.write(piece)) return;
    bytes.remove_prefix(piece.size());
  }
}

// The child is cancelled with gone, and the callback cancels it with the gate, which leaves one
// object to wait on. Waiting for the gate alone would hold this thread after the client had left.
void wait_for_either(const Cancel& gate, const Cancel& gone) {
  auto either = gone.child();
  auto link = gate.on_cancel([either] { either.cancel(); });
  either.wait();
}

}  // namespace

std::vector<std::string> ModelRequest::tool_names() const {
  auto tools = (*this)["tools"];
  std::vector<std::string> names;
  // Gemini nests the list in the first tool's functionDeclarations. OpenAI and Ollama wrap each
  // tool in a function object, while Anthropic puts the name on the tool itself.
  for (json::View tool : tools[0]["functionDeclarations"].or_else(tools).items()) {
    names.push_back(tool["function"].or_else(tool)["name"].text_or());
  }
  return names;
}

// server_ is the last member, so the state that serve() uses is built before the server starts and
// outlives it.
ScriptedModel::ScriptedModel(std::initializer_list<ModelReply> replies)
    : script_(replies), server_(must(net::HttpServer::start([this](auto& exchange) { serve(exchange); }))) {
  otherwise(refuse(400, R"({"error":{"message":"the scripted model has no reply left"}})"));
}

ScriptedModel& ScriptedModel::then(ModelReply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
  return *this;
}

ScriptedModel& ScriptedModel::otherwise(ModelReply reply) {
  return otherwise([reply = std::move(reply)](const ModelRequest&) { return reply; });
}

ScriptedModel& ScriptedModel::otherwise(Chooser chooser) {
  std::lock_guard lock(mutex_);
  otherwise_ = std::move(chooser);
  return *this;
}

ScriptedModel& ScriptedModel::route(std::string path_ending, ModelReply reply) {
  std::lock_guard lock(mutex_);
  routes_.insert_or_assign(std::move(path_ending), std::move(reply));
  return *this;
}

std::vector<ModelRequest> ScriptedModel::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<ModelRequest> ScriptedModel::other_requests() const {
  std::lock_guard lock(mutex_);
  return other_requests_;
}

ModelRequest ScriptedModel::request(std::size_t index) const {
  std::unique_lock lock(mutex_);
  if (!requested_.wait_for(lock, patience, [&] { return index < requests_.size(); })) {
    throw std::runtime_error(fmt::format("waited for request {}, but only {} came", index, requests_.size()));
  }
  return requests_[index];
}

bool ScriptedModel::await_hang_up() const {
  // A hang-up from before this call counts too, as hung_up_ is never reset.
  return !hung_up_.sleep_for(patience);
}

void ScriptedModel::serve(net::HttpExchange& exchange) {
  auto request = read_request(exchange);
  auto reply = request.vendor ? choose(request) : routed(request, exchange.path());
  // Such a reply goes out in one go: its gate, piece size and ending play no part.
  if (!request.vendor || reply.script.status != 200) {
    net::Headers headers{{"content-type", "application/json"}};
    for (const auto& [name, value] : reply.script.headers) headers.set(name, value);
    return exchange.respond(reply.script.status, headers, reply.script.body.value_or(""));
  }
  for (auto& call : reply.script.calls) {
    // The count runs across all replies of this server, so generated ids do not repeat between
    // turns: call_1, call_2 and so on.
    if (call.id.empty()) call.id = fmt::format("call_{}", ++calls_made_);
  }
  send(exchange, *request.vendor, reply);
}

ModelReply ScriptedModel::choose(const ModelRequest& request) {
  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  requested_.notify_all();
  if (script_.empty()) {
    // The chooser runs on a copy and without the lock, because it may block or call requests(),
    // which takes the same mutex.
    auto chooser = otherwise_;
    lock.unlock();
    return chooser(request);
  }
  auto reply = std::move(script_.front());
  script_.pop_front();
  return reply;
}

ModelReply ScriptedModel::routed(const ModelRequest& request, std::string_view path) {
  std::lock_guard lock(mutex_);
  other_requests_.push_back(request);
  // The map is in string order and the first match wins: with both "/models" and "/v1/models" set,
  // "/models" answers for either path.
  for (const auto& [ending, reply] : routes_) {
    if (path.ends_with(ending)) return reply;
  }
  return refuse(404, R"({"error":{"message":"not found"}})");
}

void ScriptedModel::send(net::HttpExchange& exchange, Vendor vendor, const ModelReply& reply) {
  const auto& script = reply.script;
  auto stream = vendor_stream(vendor, reply);
  net::Headers headers{
      {"content-type", vendor == Vendor::Ollama ? "application/x-ndjson" : "text/event-stream"}};
  for (const auto& [name, value] : script.headers) headers.add(name, value);
  exchange.begin(200, headers);
  for (const auto& frame : stream.content) write_in_pieces(exchange, frame, script.piece_bytes);
  // The content is out by now but the closing is not, so a test can look at a half-finished reply
  // before it opens the gate.
  if (script.gate) wait_for_either(*script.gate, exchange.cancel());

  switch (script.ending) {
    case ModelReply::Ending::Complete:
      write_in_pieces(exchange, stream.closing, script.piece_bytes);
      return exchange.finish();
    // The HTTP response ends properly, but the vendor's closing events are missing.
    case ModelReply::Ending::EndEarly:
      return exchange.finish();
    case ModelReply::Ending::Stall:
      exchange.cancel().wait();
      return hung_up_.cancel();
    case ModelReply::Ending::Cut:
      return;
  }
}

}  // namespace zuvo::testing
