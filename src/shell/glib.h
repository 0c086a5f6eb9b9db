// Owners for GLib's objects and errors, and signals connected to lambdas.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

#include "base/result.h"

namespace zuvo::shell {

struct Unreference {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <class Object>
using Owned = std::unique_ptr<Object, Unreference>;

// Frees a text that GLib allocated. Null gives an empty text.
inline std::string take_text(gchar* text) {
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

// Pass it where a call takes a GError**.
class GlibError {
 public:
  GlibError() = default;
  GlibError(const GlibError&) = delete;
  GlibError& operator=(const GlibError&) = delete;
  ~GlibError() { g_clear_error(&error_); }

  GError** out() { return &error_; }
  Result<> result() const { return error_ != nullptr ? Result<>(fail(error_->message)) : Result<>(); }

 private:
  GError* error_ = nullptr;
};

namespace detail {

template <class Handler, class Return, class... Arguments>
void connect(gpointer object, const char* signal, Handler handler, Return (Handler::*)(Arguments...) const) {
  Return (*call)(Arguments..., gpointer) = [](Arguments... arguments, gpointer stored) {
    return (*static_cast<Handler*>(stored))(arguments...);
  };
  auto release = [](gpointer stored, GClosure*) { delete static_cast<Handler*>(stored); };
  g_signal_connect_data(object, signal, G_CALLBACK(call), new Handler(std::move(handler)), release, {});
}

}  // namespace detail

// The handler must name every argument of the signal, the object included, and lives as long as the object.
template <class Handler>
void connect(gpointer object, const char* signal, Handler handler) {
  detail::connect(object, signal, std::move(handler), &Handler::operator());
}

}  // namespace zuvo::shell
