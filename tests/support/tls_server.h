// Puts TLS in front of a plain loopback server, with a certificate that is its own authority.
//
//   TlsServer secure(server.port());
//   net::HttpClient client({.authority_file = secure.authority_file()});
//   client.send({.url = secure.origin() + "/path"}, cancel);
#pragma once

#include <cstdint>
#include <string>

#include "os/process.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

class TlsServer {
 public:
  // `subject` is what the certificate is good for, in OpenSSL's form, such as "DNS:example.test".
  explicit TlsServer(std::uint16_t plain_port, const std::string& subject = "IP:127.0.0.1");

  const std::string& origin() const { return origin_; }  // "https://127.0.0.1:43210"
  std::string authority_file() const { return folder_ / "certificate.pem"; }

  // For $https_proxy: leads every host name to this server.
  const std::string& proxy() const { return proxy_; }

 private:
  TempDir folder_;
  os::Process process_;
  std::string origin_;
  std::string proxy_;
};

}  // namespace zuvo::testing
