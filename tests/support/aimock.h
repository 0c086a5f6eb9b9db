// Runs @copilotkit/aimock on loopback: a server of the vendors' APIs that we did not write.
//
//   Aimock server(R"([{"match": {"userMessage": "hi"}, "response": {"content": "Hello"}}])");
//   connect_to(server.url() + "/v1");
#pragma once

#include <string>
#include <string_view>

#include "os/process.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

class Aimock {
 public:
  // `fixtures` is a JSON array in aimock's own format. Returns once the server listens.
  explicit Aimock(std::string_view fixtures);

  const std::string& url() const { return url_; }

 private:
  TempDir home_;
  os::Process process_;
  std::string url_;
};

}  // namespace zuvo::testing
