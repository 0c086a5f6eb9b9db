// The page on which the user approves a sign-in. All that it shows is made here, never taken from a request.
#include "base/text.h"
#include "gateway/resources.h"
#include "gateway/services.h"
#include "net/form.h"

namespace zuvo::gateway {
namespace {

constexpr std::string_view approved_step =
    "<h1>You are signed in</h1><p>Close this tab and return to Zuvo AI.</p>";
constexpr std::string_view expired_step =
    "<h1>This sign-in has expired</h1><p>Return to Zuvo AI and start again.</p>";
constexpr std::string_view approval_step = R"(<h1>Sign in to Zuvo AI</h1>
<p>Approve if the application shows this code. Your account and its data stay on this computer.</p>
<output>{0}</output>
<form method="post">
  <input type="hidden" name="user_code" value="{0}" />
  <input type="hidden" name="approval" value="{1}" />
  <button autofocus>Approve</button>
</form>)";

Answer show(Request& request, int status, std::string_view step) {
  std::string rows;
  for (const auto& vendor : request.services.vendors)
    rows += fmt::format("<tr><th>{}</th><td><code>{}</code></td><td>{}</td></tr>", vendor.name,
                        vendor.key_variable, vendor.has_key() ? "Key set" : "No key");
  auto page = text::replace_all(text::replace_all(resources::verification_page_html, "<!-- step -->", step),
                                "<!-- vendors -->", rows);
  return request.respond(
      status,
      {
          {"content-type", "text/html; charset=utf-8"},
          {"content-security-policy",
           "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'"},
          {"cache-control", "no-store"},
      },
      page);
}

}  // namespace

Answer serve_verification_page(Request& request) {
  auto& sessions = *request.services.sessions;
  if (request.exchange.method() == "POST") {
    auto form = request.exchange.read_body(1024).value_or("");
    bool approved = sessions.approve(net::form_value(form, "user_code").value_or(""),
                                     net::form_value(form, "approval").value_or(""));
    return approved ? show(request, 200, approved_step) : show(request, 400, expired_step);
  }
  auto code = sessions.waiting(request.query("user_code").value_or(""));
  if (!code) return show(request, 404, expired_step);
  return show(request, 200,
              code->approved ? std::string(approved_step)
                             : fmt::format(approval_step, code->user_code, code->approval_token));
}

}  // namespace zuvo::gateway
