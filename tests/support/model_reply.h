// What the scripted model answers to one request, whichever vendor's stream it is asked for.
//
//   say("Done.")
//   call("read_file", R"({"path": "a.txt"})")
//   say("Let me look.").call("grep", R"({"pattern": "x"})").call("list_dir").usage(1200, 40)
//   say("Half an ans").stall()          refuse(429, R"({"error": {"message": "slow down"}})")
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/task/cancel.h"

namespace zuvo::testing {

enum class Vendor { OpenAi, Anthropic, Gemini, Ollama };

class ModelReply {
 public:
  struct Call {
    std::string name;
    std::string arguments;  // JSON text, sent as it is where the vendor's format allows
    std::string id;         // when empty, "call_1", "call_2" and so on over the server's life
  };

  enum class Ending { Complete, Stall, Cut, EndEarly };

  struct Script {
    int status = 200;
    std::optional<std::string> body;  // in place of a stream made from the members below
    std::string thinking;
    std::vector<std::string> texts;
    std::vector<Call> calls;
    std::uint64_t input_tokens = 10;
    std::uint64_t output_tokens = 5;
    std::optional<double> cost_usd;
    bool hits_limit = false;
    Ending ending = Ending::Complete;
    std::size_t piece_bytes = SIZE_MAX;
    std::optional<Cancel> gate;
    std::vector<std::pair<std::string, std::string>> headers;  // sent with the reply, refusal or stream
  };

  // What the model says. Each text is one delta.
  ModelReply& say(std::string text);
  ModelReply& think(std::string thinking);
  ModelReply& call(std::string name, std::string arguments = "{}", std::string id = "");
  ModelReply& usage(std::uint64_t input_tokens, std::uint64_t output_tokens);
  ModelReply& cost(double usd);  // as the model proxy reports it, on the OpenAI route
  ModelReply& hit_token_limit();

  // How it travels. These three send the content, and then in place of the closing events:
  ModelReply& stall();      // stay silent until the client hangs up
  ModelReply& cut();        // break the connection
  ModelReply& end_early();  // end the body as if all were well

  ModelReply& split(std::size_t piece_bytes);
  ModelReply& header(std::string name, std::string value);
  ModelReply& pause_until(const Cancel& gate);  // the closing events wait for gate.cancel()

  Script script;
};

ModelReply say(std::string text);
ModelReply think(std::string thinking);
ModelReply call(std::string name, std::string arguments = "{}", std::string id = "");
ModelReply refuse(int status, std::string body = R"({"error":{"message":"scripted failure"}})");

// A 200 with exactly this body.
ModelReply raw_reply(std::string body);

// A reply on the wire.
struct VendorStream {
  std::vector<std::string> content;
  std::string closing;

  std::string whole() const;
};

VendorStream vendor_stream(Vendor vendor, const ModelReply& reply);

}  // namespace zuvo::testing
