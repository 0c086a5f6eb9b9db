// JSON text, and the records that come from the page or from stored files.
#include "base/utf8.h"
#include "fuzz/fuzzer.h"
#include "protocol/event_line.h"
#include "protocol/ollama.h"
#include "protocol/run_request.h"

namespace zuvo {
namespace {

// What has been read can be written, and that can be read again.
template <class Record>
void read_as(std::string_view bytes) {
  auto record = json::read<Record>(bytes);
  if (!record) {
    REQUIRE(utf8::is_valid(record.error().message));
    return;
  }
  auto written = json::write(*record);
  auto again = json::read<Record>(written);
  REQUIRE(again && json::write(*again) == written);
}

}  // namespace

void fuzz(std::string_view bytes) {
  read_as<json::Value>(bytes);
  read_as<protocol::RunRequest>(bytes);
  read_as<protocol::AgentEvent>(bytes);
  read_as<protocol::RunAttachStatus>(bytes);
  read_as<protocol::OllamaHttpRequest>(bytes);
  if (auto first = json::parse_first(bytes)) REQUIRE(first->length <= bytes.size());
}

}  // namespace zuvo
