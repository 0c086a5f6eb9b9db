/*
 * Starts a Node child process that accepts TLS and pipes the decrypted bytes to the plain port on
 * loopback. Its second listener is a proxy that answers each CONNECT by connecting to the TLS
 * port, whatever host was asked for. The child prints both addresses once both listen, and the
 * constructor reads them in that order.
 */
#include "support/tls_server.h"

#include <stdexcept>

#include "support/result.h"

namespace zuvo::testing {
namespace {

// Prints its address and its proxy's, and ends with its input, so that it cannot outlive a test that crashed.
constexpr auto relay = R"js(
  const [port, subject] = process.argv.slice(1);
  child_process.execFileSync("openssl", [
    "req", "-x509", "-newkey", "ed25519", "-nodes", "-keyout", "key.pem", "-out", "certificate.pem",
    "-subj", "/CN=test", "-addext", `subjectAltName=${subject}`], { stdio: "pipe" });
  const identity = { key: fs.readFileSync("key.pem"), cert: fs.readFileSync("certificate.pem") };
  const server = tls.createServer(identity, (client) =>
    stream.pipeline(client, net.connect(Number(port), "127.0.0.1"), client, () => {}));
  const proxy = http.createServer().on("connect", (request, client) => {
    client.write("HTTP/1.1 200 OK\r\n\r\n");
    stream.pipeline(client, net.connect(server.address().port, "127.0.0.1"), client, () => {});
  });
  server.listen(0, "127.0.0.1", () => proxy.listen(0, "127.0.0.1", () =>
    console.log(`https://127.0.0.1:${server.address().port}\nhttp://127.0.0.1:${proxy.address().port}`)));
  process.stdin.on("end", () => process.exit()).resume();
)js";

// With -e there is no script path in argv, so the script's slice(1) starts at the port. The
// working folder matters: the script writes certificate.pem there, where authority_file() looks
// for it.
os::Process launch(const TempDir& folder, std::uint16_t plain_port, const std::string& subject) {
  os::Command command{
      .program = "node",
      .args = {"-e", relay, std::to_string(plain_port), subject},
      .env = os::Environment{{"HOME", folder.path().string()}, {"PATH", os::env("PATH").value_or("")}},
      .cwd = folder.path(),
  };
  return must(os::Process::spawn(command, {.errors = os::Stream::Inherit}));
}

}  // namespace

TlsServer::TlsServer(std::uint16_t plain_port, const std::string& subject)
    : process_(launch(folder_, plain_port, subject)) {
  // One reader serves both lines, since it may already have buffered the second while reading the
  // first. The certificate is made before the addresses are printed, so it exists once the
  // constructor returns.
  os::LineReader lines(process_.output);
  origin_ = lines.next(Cancel().with_timeout(120s)).value_or("");
  proxy_ = lines.next(Cancel().with_timeout(120s)).value_or("");
  if (origin_.empty()) throw std::runtime_error("the TLS server did not start");
}

}  // namespace zuvo::testing
