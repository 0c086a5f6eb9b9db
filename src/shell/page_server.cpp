/*
 * Answers WebKit's requests for two URI schemes. The page's own files come from memory and are
 * answered on the main thread, but wait in a list until open is called. Files of the "asset"
 * scheme are read by tasks, whose responses are posted back to the main thread. Both ways end in
 * finish, which turns a response into WebKit's objects.
 */
#include "shell/page_server.h"

#include "base/text.h"
#include "protocol/manifest.h"
#include "shell/content_policy.h"
#include "shell/glib.h"
#include "shell/main_thread.h"

namespace zuvo::shell {
namespace {

void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
  auto* body = new std::string(std::move(response.body));
  auto length = body->size();
  // WebKit may read the stream after this function has returned, so the body lives in a string of
  // its own on the heap. It is deleted with the last reference to the bytes, and is never copied.
  auto* bytes = g_bytes_new_with_free_func(
      body->data(), length, [](gpointer held) { delete static_cast<std::string*>(held); }, body);
  Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference by now.
  g_bytes_unref(bytes);

  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  soup_message_headers_set_content_length(headers, static_cast<goffset>(length));
  for (const auto& [name, value] : response.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());

  Owned<WebKitURISchemeResponse> answer(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void register_scheme(WebKitWebContext* context, const std::string& scheme,
                     WebKitURISchemeRequestCallback serve, gpointer server) {
  // The null destroy function leaves the server's lifetime to its owner; the context keeps only
  // the bare pointer.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, server, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  // Secure keeps WebKit from treating the scheme as mixed content. CORS-enabled lets a page of
  // another origin request it, subject to the usual headers.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace

// The policy depends on the file found, not on the path asked for: a route such as "/about" that
// falls back to "/index.html" carries it too.
SchemeResponse page_response(const PageAssets& assets, const std::string& policy, std::string_view path) {
  auto asset = assets.resolve(path);
  if (!asset) return {.status = 404, .body = asset.error().message};
  SchemeResponse response{.content_type = std::string(asset->content_type), .body = std::move(asset->bytes)};
  if (asset->path.ends_with(".html")) response.headers["Content-Security-Policy"] = policy;
  return response;
}

// policy_ is built from assets_, not from the parameter, which has been moved from by then. This
// relies on assets_ being declared before policy_ in the class.
PageServer::PageServer(WebKitWebContext* context, PageAssets assets, const AssetScope& scope,
                       std::string origin, const ServiceOrigins& service, std::string_view media_origin)
    : assets_(std::move(assets)),
      scope_(scope),
      origin_(std::move(origin)),
      policy_(content_policy(service, assets_.script_hashes(), media_origin)) {
  // WebKit takes a plain C callback, so the lambda captures nothing and gets the server as a
  // pointer. The server must therefore stay at the same address.
  auto serve_page = [](WebKitURISchemeRequest* request, gpointer server) {
    auto* self = static_cast<PageServer*>(server);
    // The added reference keeps the request alive after the callback returns, until open answers
    // it.
    if (!self->is_open_) return void(self->waiting_.emplace_back(g_object_ref(request)));
    self->serve_page(request);
  };
  auto serve_asset = [](WebKitURISchemeRequest* request, gpointer server) {
    static_cast<PageServer*>(server)->serve_asset(request);
  };
  register_scheme(context, std::string(text::split_once(protocol::manifest::page_origin, ":")->first),
                  serve_page, this);
  register_scheme(context, "asset", serve_asset, this);
}

void PageServer::open() {
  // Set before the list is taken, so that no request can join a list that is not read again.
  is_open_ = true;
  for (const auto& request : std::exchange(waiting_, {})) serve_page(request.get());
}

void PageServer::serve_page(WebKitURISchemeRequest* request) const {
  finish(request, page_response(assets_, policy_, webkit_uri_scheme_request_get_path(request)));
}

void PageServer::serve_asset(WebKitURISchemeRequest* request) {
  auto* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* range = headers != nullptr ? soup_message_headers_get_one(headers, "Range") : nullptr;
  // Path and range are copied, as the originals belong to the request. The reference travels with
  // the task and then to the main thread, where finish makes the WebKit calls.
  readers_.spawn([this, held = Owned<WebKitURISchemeRequest>(g_object_ref(request)),
                  path = std::string(webkit_uri_scheme_request_get_path(request)),
                  range = std::string(range != nullptr ? range : "")]() mutable {
    auto response = scope_.respond(path, range);
    // The page's origin differs from the asset scheme's, so without this header its scripts could
    // not read what they fetch.
    response.headers["Access-Control-Allow-Origin"] = origin_;
    post_to_main([held = std::move(held), response = std::move(response)]() mutable {
      finish(held.get(), std::move(response));
    });
  });
}

}  // namespace zuvo::shell
