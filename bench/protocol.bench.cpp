// Links: protocol
#include <boost/json/parse.hpp>

#include "base/uuid.h"
#include "protocol/run_request.h"
#include "ratio.h"

using namespace zuvo;

int main() {
  protocol::Attachment image{.content_type = "image/png", .data_base64 = std::string(50 << 20, 'A')};
  std::string text = json::write(
      protocol::RunRequest{.run_id = uuid_v4(), .conversation_id = uuid_v4(), .attachments = {image}});
  bench::compare(
      "read a run request with a 50 MiB attachment / bare parse", 1.5,
      [&] { bench::keep(json::read<protocol::RunRequest>(text).value()); },
      [&] { bench::keep(boost::json::parse(text)); }, 15);
}
