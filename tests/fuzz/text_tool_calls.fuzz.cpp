// Tool calls that a model wrote into its answer only ever name a tool that was offered.
#include "model/ollama/text_tool_calls.h"

#include "base/utf8.h"
#include "fuzz/fuzzer.h"
#include "model/accumulator.h"

namespace zuvo {

void fuzz(std::string_view bytes) {
  static const model::ToolNames offered{"grep", "list_dir", "read_file", "run_command", "write_file"};
  auto answer = utf8::lossy(bytes);
  for (const auto& call : model::text_tool_calls_extract(answer, offered)) {
    REQUIRE(offered.contains(call.name));
    REQUIRE(utf8::is_valid(json::write(call.arguments)));
  }
  model::tool_args_parse(answer);
}

}  // namespace zuvo
