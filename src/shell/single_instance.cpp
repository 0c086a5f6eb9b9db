/*
 * Lets the first process for a user and data folder own a socket name, and later ones send it
 * their arguments. claim tries to listen on the name; if that fails, hand_over connects to the
 * holder and writes the arguments. In the holder, the service's signal leads to receive, which
 * splits the message and calls the handler. The signal comes from the GLib main loop, so nothing
 * is received until that loop runs.
 */
#include "shell/single_instance.h"

#include <unistd.h>

#include "base/crypto.h"
#include "base/text.h"
#include "protocol/manifest.h"

namespace zuvo::shell {
namespace {

constexpr unsigned timeout_seconds = 5;
constexpr std::size_t message_limit = 64 * 1024;
// The length is given because a view made from "\0" alone would be empty.
constexpr std::string_view terminator("\0", 1);

// An abstract name goes away with its process, so a crash leaves nothing to clean up.
Owned<GSocketAddress> address_for(const Path& data_folder) {
  // Hashing gives the name a fixed length however long the folder's path is, as a socket name has
  // little room. 32 of the 64 hexadecimal digits are kept.
  auto name =
      fmt::format("{}-{}-{:.32}", protocol::manifest::identifier, getuid(), sha256_hex(data_folder.native()));
  return Owned<GSocketAddress>(
      g_unix_socket_address_new_with_type(name.c_str(), -1, G_UNIX_SOCKET_ADDRESS_ABSTRACT));
}

// A peer whose credentials cannot be read counts as another user.
bool is_same_user(GSocketConnection* connection) {
  Owned<GCredentials> peer(g_socket_get_credentials(g_socket_connection_get_socket(connection), nullptr));
  return peer && g_credentials_get_unix_user(peer.get(), nullptr) == getuid();
}

bool hand_over(GSocketAddress* address, const SingleInstance::Arguments& arguments) {
  Owned<GSocketClient> client(g_socket_client_new());
  g_socket_client_set_timeout(client.get(), timeout_seconds);
  g_socket_client_set_enable_proxy(client.get(), FALSE);
  Owned<GSocketConnection> connection(
      g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address), nullptr, nullptr));
  if (!connection || !is_same_user(connection.get())) return false;

  std::string message;
  // Every argument is followed by a terminator, the last one too, and receive relies on it: "a"
  // and "bc" make five bytes.
  for (const auto& argument : arguments) message.append(argument).append(terminator);
  auto* stream = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
  // Success means that the whole message was written, not that the other process has acted on it.
  return g_output_stream_write_all(stream, message.data(), message.size(), nullptr, nullptr, nullptr) !=
         FALSE;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const Path& data_folder, const Arguments& arguments) {
  std::unique_ptr<SingleInstance> instance(new SingleInstance);
  auto address = address_for(data_folder);
  // This fails when another process holds the name, but also for other reasons, so only a
  // completed hand-over proves that an instance is running.
  bool first = g_socket_listener_add_address(G_SOCKET_LISTENER(instance->service_.get()), address.get(),
                                             G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                             nullptr, nullptr) != FALSE;
  // With neither the name nor a peer, go on alone: the store's lock still keeps two processes apart.
  if (!first && hand_over(address.get(), arguments)) return nullptr;
  return instance;
}

SingleInstance::SingleInstance() : service_(g_socket_service_new()) {
  // The callback keeps this pointer, so the object must stay at its address; claim returns it by
  // unique_ptr.
  connect(service_.get(), "incoming",
          [this](GSocketService*, GSocketConnection* connection, GObject*) -> gboolean {
            if (is_same_user(connection)) receive(connection);
            return TRUE;
          });
}

SingleInstance::~SingleInstance() {
  // Stopping only ends the accepting of connections. Closing the listener is what releases the
  // name.
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
}

void SingleInstance::receive(GSocketConnection* connection) const {
  g_socket_set_timeout(g_socket_connection_get_socket(connection), timeout_seconds);
  std::string message(message_limit, '\0');
  gsize length = 0;
  // Reads until the sender closes, the buffer is full or the timeout strikes. The result is
  // ignored because length tells how much arrived.
  g_input_stream_read_all(g_io_stream_get_input_stream(G_IO_STREAM(connection)), message.data(),
                          message.size(), &length, nullptr, nullptr);
  message.resize(length);

  auto pieces = text::split(message, terminator);
  // The last piece is what follows the final terminator and is dropped: it is empty for a complete
  // message, and otherwise an argument that was cut short.
  if (handler_) handler_(Arguments(pieces.begin(), pieces.end() - 1));
}

}  // namespace zuvo::shell
