// What a tool server writes: requests of its own, replies, batches, errors and the results of tools.
#include "agent/mcp/result_text.h"
#include "agent/mcp/rpc.h"
#include "base/utf8.h"
#include "fuzz/fuzzer.h"

namespace zuvo {

void fuzz(std::string_view bytes) {
  static const std::string secret = "hunter2hunter2";
  auto message = json::parse(bytes);
  if (!message) return;
  if (mcp::rpc_is_server_request(*message))
    REQUIRE(json::parse(json::write(mcp::rpc_answer_server_request(*message))));

  auto reply = message->is_array() ? mcp::rpc_find_reply(message->get_array(), 1) : *message;
  if (!mcp::rpc_is_reply_to(reply, 1)) return;
  if (auto result = mcp::rpc_reply_result(reply, {secret})) {
    auto shown = mcp::mcp_result_text(*result).text;
    REQUIRE(utf8::is_valid(shown));
    REQUIRE(!mcp::mcp_output_unmark(shown).contains("[…"));
    REQUIRE(!mcp::clip_one_line(shown, 40).contains('\n'));
  } else {
    REQUIRE(utf8::is_valid(result.error().message));
    REQUIRE(!result.error().message.contains(secret));
  }
}

}  // namespace zuvo
