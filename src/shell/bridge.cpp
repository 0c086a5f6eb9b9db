#include "shell/bridge.h"

#include <charconv>

#include "base/crypto.h"
#include "base/json.h"
#include "shell/main_thread.h"
#include "shell/resources.h"

namespace zuvo::shell {
namespace {

enum MessageField : unsigned { Secret, Kind, Id, Command, Arguments, Page };

std::string text_at(JSCValue* message, MessageField field) {
  Owned<JSCValue> value(jsc_value_object_get_property_at_index(message, field));
  return jsc_value_is_string(value.get()) != FALSE ? take_text(jsc_value_to_string(value.get())) : "";
}

std::uint64_t id_of(JSCValue* message) {
  Owned<JSCValue> value(jsc_value_object_get_property_at_index(message, Id));
  return static_cast<std::uint32_t>(jsc_value_to_int32(value.get()));
}

void reply_with(WebKitScriptMessageReply* reply, JSCValue* value) {
  webkit_script_message_reply_return_value(reply, Owned<JSCValue>(value).get());
}

}  // namespace

void Bridge::install(WebKitWebView* view, std::string_view origin, std::string_view service_url,
                     std::string_view media_base, Dispatch dispatch) {
  secret_ = random_hex(32);
  view_ = view;
  dispatch_ = std::move(dispatch);

  auto* content = webkit_web_view_get_user_content_manager(view);
  connect(content, "script-message-with-reply-received::zuvo",
          [this](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply) -> gboolean {
            handle(message, reply);
            return TRUE;
          });
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zuvo", nullptr);

  auto settings = json::object(
      {{"secret", secret_}, {"origin", origin}, {"serviceUrl", service_url}, {"mediaBase", media_base}});
  auto source =
      fmt::format("(() => {{\n{}\ninstall({});\n}})();", resources::bridge_js, json::write(settings));
  auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  connect(view, "web-process-terminated", [this](WebKitWebView*, WebKitWebProcessTerminationReason) {
    page_process_ended_ = true;
    disconnect();
  });
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  if (jsc_value_is_array(message) == FALSE || !secrets_equal(text_at(message, Secret), secret_))
    return webkit_script_message_reply_return_error_message(reply,
                                                            "This frame may not call the application.");

  auto kind = text_at(message, Kind);
  if (kind == "open") page_ = text_at(message, Page);
  // An answer that reaches a page during its reload makes it ask again, after its successor has opened.
  if (text_at(message, Page) != page_)
    return webkit_script_message_reply_return_error_message(reply, "This page has been replaced.");
  // Each reply is given before the message has been handled, with its value made in the message's own
  // context: WebKit reads the value as it handles the message, and what the context holds may be gone
  // afterwards.
  auto* context = jsc_value_get_context(message);
  if (kind == "receive") return receive(context, reply);

  // The page that opens learns whether it replaces one whose process died, so that it can say so.
  reply_with(reply, kind == "open" ? jsc_value_new_boolean(context, std::exchange(page_process_ended_, false))
                                   : jsc_value_new_undefined(context));
  if (kind == "open") open_link();
  if (!link_) return;
  if (kind == "invoke") invoke(id_of(message), text_at(message, Command), text_at(message, Arguments));
  if (kind == "close-channel") link_->close_channel(id_of(message));
  if (kind == "acknowledge-channel") {
    auto count = text_at(message, Arguments);
    std::uint64_t bytes = 0;
    if (std::from_chars(count.data(), count.data() + count.size(), bytes).ec == std::errc())
      link_->acknowledge(id_of(message), bytes);
  }
}

void Bridge::open_link() {
  disconnect();
  std::lock_guard lock(link_mutex_);
  link_ = std::make_shared<PageLink>([this] { post_to_main([this] { wake_page(); }); });
}

void Bridge::disconnect() {
  page_is_waiting_ = false;
  std::lock_guard lock(link_mutex_);
  if (auto link = std::exchange(link_, nullptr)) link->close();
}

void Bridge::invoke(std::uint64_t call, std::string command, std::string arguments_json) {
  dispatch_({
      .command = std::move(command),
      .arguments_json = std::move(arguments_json),
      .send_frame = [link = link_](std::uint64_t channel,
                                   std::string_view frame) { return link->send_frame(channel, frame); },
      .listen_for_acknowledgements =
          [link = link_](std::uint64_t channel, std::function<void(std::uint64_t)> acknowledged) {
            link->listen_for_acknowledgements(channel, std::move(acknowledged));
            return true;
          },
      .answer = [link = link_, call](const commands::Reply& reply) { link->answer(call, reply); },
  });
}

// The page asks for its next batch and is answered at once: with the batch, or with an empty text when
// nothing is waiting, after which it waits to be woken.
void Bridge::receive(JSCContext* context, WebKitScriptMessageReply* reply) {
  auto batch = link_ ? link_->take_batch() : std::string();
  page_is_waiting_ = batch.empty();
  reply_with(reply, jsc_value_new_string(context, batch.c_str()));
}

// The wake is an event that resources/bridge.js listens to, and carries nothing: a page woken for no reason
// only asks again.
void Bridge::wake_page() {
  if (!link_ || !std::exchange(page_is_waiting_, false)) return;
  static constexpr std::string_view wake = "void document.dispatchEvent(new Event(\"zuvo-batch-waiting\"))";
  webkit_web_view_evaluate_javascript(view_, wake.data(), std::ssize(wake), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void Bridge::emit(std::string_view event, std::string_view payload_json) {
  std::lock_guard lock(link_mutex_);
  if (link_) link_->emit(event, payload_json);
}

}  // namespace zuvo::shell
