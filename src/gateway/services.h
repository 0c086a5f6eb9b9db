// What the routes work with, and the routes themselves: a file for each area, which ends with its rows.
#pragma once

#include "gateway/api.h"
#include "gateway/catalogue.h"
#include "gateway/live_turns.h"
#include "gateway/records.h"
#include "gateway/sessions.h"
#include "gateway/vendors.h"
#include "net/http_client.h"

namespace zuvo::gateway {

struct Services {
  Vendors vendors;
  std::unique_ptr<Records> records;
  std::unique_ptr<Sessions> sessions;
  // A redirect would carry the request, though not the key, to a place that the user did not name.
  net::HttpClient http{{.timeouts = {.connect = 30s}, .max_redirects = 0}};
  Catalogue catalogue{vendors, http};
  LiveTurns live_turns;
};

void add_sign_in_routes(Routes& routes);
void add_account_routes(Routes& routes);
void add_model_routes(Routes& routes);
void add_proxy_routes(Routes& routes);
void add_assist_routes(Routes& routes);
void add_chat_routes(Routes& routes);
void add_image_routes(Routes& routes);
void add_conversation_routes(Routes& routes);
void add_live_turn_routes(Routes& routes);
void add_project_routes(Routes& routes);
void add_usage_routes(Routes& routes);
void add_hosted_only_routes(Routes& routes);

// What a chat model is told about the user and about a project. Empty when there is nothing to tell.
Served<std::string> personal_instructions(Records& records);
Served<std::string> project_instructions(Records& records, std::string_view project_id);

// The reasoning effort that the user chose for chat replies: "low", "medium" or "high", or nothing.
Served<std::optional<std::string>> chat_reasoning_effort(Records& records);

// The page on which the user approves a sign-in. It is opened in the system's browser, so it lies outside
// the secret base address.
inline constexpr std::string_view verification_path = "/authorize";
Answer serve_verification_page(Request& request);

}  // namespace zuvo::gateway
