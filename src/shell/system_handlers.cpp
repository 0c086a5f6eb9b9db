/*
 * Passes links, files and notifications to the desktop, either through GIO's default handler for
 * an address or through a blocking call on the session bus. Files are first resolved and turned
 * into file addresses, so opening a file and opening a link end in the same launch. GLib's errors
 * are gathered in a GlibError and returned as a Result.
 */
#include "shell/system_handlers.h"

#include <gio/gio.h>

#include "os/file_info.h"
#include "protocol/manifest.h"
#include "shell/glib.h"

namespace zuvo::shell {
namespace {

// Limits the wait for the answer to one method call; connecting to the bus is not covered by it.
constexpr int bus_timeout_millis = 5000;
constexpr int default_notification_lifetime = -1;

// Calls a method of a service whose name is also that of its interface.
Result<> call_session_bus(const char* service, const char* object, const char* method,
                          GVariant* floating_arguments) {
  // Takes ownership of the floating arguments before anything can fail, so they are freed even
  // when there is no bus to send them to.
  std::unique_ptr<GVariant, decltype(&g_variant_unref)> arguments(g_variant_ref_sink(floating_arguments),
                                                                  g_variant_unref);
  GlibError error;
  Owned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  TRY(error.result());
  auto* answer =
      g_dbus_connection_call_sync(bus.get(), service, object, service, method, arguments.get(), nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, bus_timeout_millis, nullptr, error.out());
  // Only success or failure matters, so the answer is dropped. It is null after an error, which
  // this call accepts.
  g_clear_pointer(&answer, g_variant_unref);
  return error.result();
}

// The path must be absolute, or GLib makes no address from it; the callers pass resolved paths.
std::string file_address(const Path& file) {
  return take_text(g_filename_to_uri(file.c_str(), nullptr, nullptr));
}

}  // namespace

Result<> open_link(const std::string& url) {
  GlibError error;
  g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out());
  return error.result();
}

Result<> open_file(const Path& file) {
  return open_link(file_address(TRY(os::canonical(file))));
}

Result<> reveal_in_folder(const Path& item) {
  auto resolved = TRY(os::canonical(item));
  auto address = file_address(resolved);
  // The ^as format reads strings up to a null pointer, so the array has to end with one.
  const char* addresses[] = {address.c_str(), nullptr};
  if (call_session_bus("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "ShowItems",
                       g_variant_new("(^ass)", addresses, "")))
    return {};
  // Reached after any failure of the call, a timeout included. The folder is that of the resolved
  // path, not of the path given.
  return open_file(resolved.parent_path());
}

Result<> show_notification(const std::string& title, const std::string& body) {
  namespace manifest = protocol::manifest;
  // Notification servers read the body as markup.
  auto escaped = take_text(g_markup_escape_text(body.c_str(), -1));
  // The 0 asks for a new notification instead of replacing one, and the two null pointers stand
  // for empty lists of actions and hints. The temporary strings live until the call has returned.
  return call_session_bus("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "Notify",
                          g_variant_new("(susssasa{sv}i)", std::string(manifest::product_name).c_str(), 0U,
                                        std::string(manifest::identifier).c_str(), title.c_str(),
                                        escaped.c_str(), nullptr, nullptr, default_notification_lifetime));
}

}  // namespace zuvo::shell
