/*
 * Drives a running gateway over HTTP to settle who gets in: how a sign-in is approved and paid out
 * in tokens, how long those tokens last, and which tokens, origins, hosts and paths are refused.
 * It also checks how user settings are patched, and what becomes of calls made before the records
 * are open. The tests work on the fixture's `gateway` and `tokens`, and `ask` and `request` speak
 * for whoever `tokens` belongs to at that moment. A test that replaces `tokens` therefore changes
 * the caller for all its later lines.
 */
#include <thread>

#include "gateway/gateway_fixture.h"

namespace zuvo::gateway {
namespace {

using testing::fetch;
using testing::HasJson;
using testing::PendingSignIn;

using Access = GatewayTest;

TEST_F(Access, ACodeGivesTokensOnceAndOnlyAfterApprovalToTheOneWhoAskedForIt) {
  PendingSignIn pending(gateway->base_url());
  EXPECT_THAT(pending.poll().json(), HasJson(R"({"status": "authorization_pending"})"));
  pending.approve();
  // Approval is not enough by itself: a poll with a verifier other than the one that began the
  // sign-in gets 400.
  EXPECT_EQ(pending.poll("another verifier").status, 400);

  // A fresh sign-in, so that the result does not depend on what the refused poll did to the first
  // one.
  PendingSignIn second(gateway->base_url());
  second.approve();
  EXPECT_TRUE(json::View(second.poll().json())["accessToken"].exists());
  // The successful poll has used up the code, so the same poll again gets 400.
  EXPECT_EQ(second.poll().status, 400);
}

TEST_F(Access, TheVerificationPageShowsNeitherTheSecretNorAKeyAndCannotBeApprovedBlindly) {
  PendingSignIn pending(gateway->base_url());
  auto page = fetch({.url = pending.page_url}).body;
  // The secret is the last segment of the base URL, taken with its slash: ".../abc" gives "/abc".
  auto secret = gateway->base_url().substr(gateway->base_url().rfind('/'));
  EXPECT_FALSE(pending.page_url.contains(secret) || page.contains(secret) || page.contains(key));
  // The page may name the variable that holds a key, though not the key's value.
  EXPECT_TRUE(page.contains("XAI_API_KEY"));

  // Posts back just what the link itself carries after the "?". That must not count as consent, so
  // the sign-in is still pending afterwards.
  auto user_code = pending.page_url.substr(pending.page_url.find('?') + 1);
  fetch({"POST", pending.page_url, {}, user_code});
  EXPECT_THAT(pending.poll().json(), HasJson(R"({"status": "authorization_pending"})"));
}

TEST_F(Access, TokensSurviveARestartAndEndWithTheSignOut) {
  // The access token from before the restart still works, so what it is checked against cannot
  // live in memory alone.
  restart();
  EXPECT_EQ(ask("GET", "/agent/v1/auth/me").status, 200);

  auto refresh = json::write(json::object({{"refreshToken", tokens["refresh_token"]}}));
  auto renewed = ask("POST", "/agent/v1/auth/refresh", refresh).json();
  tokens["access_token"] = json::View(renewed)["accessToken"].text_or();
  auto device = json::View(tokens)["device_id"].text_or();
  // The second device signs in before the first signs out, which shows that a sign-out ends one
  // device and leaves the other's tokens working.
  auto other = testing::sign_in(gateway->base_url());
  EXPECT_EQ(ask("POST", "/account/devices/agent/" + device + "/logout").status, 200);
  EXPECT_EQ(ask("GET", "/agent/v1/auth/me").status, 401);
  // The same refresh body worked a few lines above, so the 401 comes from the sign-out.
  EXPECT_EQ(ask("POST", "/agent/v1/auth/refresh", refresh).status, 401);

  // From here on `ask` speaks as the second device, since the first can no longer read the list.
  tokens = std::move(other);
  auto listed = ask("GET", "/account/devices").body;
  EXPECT_FALSE(listed.contains(device)) << listed;
  EXPECT_TRUE(listed.contains(json::View(tokens)["device_id"].text_or())) << listed;
}

TEST_F(Access, StrangersAreRefused) {
  // A request that would succeed. Each call of with_header changes a copy by one header, so a
  // refusal can only be due to that header.
  auto me = request("GET", "/agent/v1/auth/me");
  auto with_header = [&](std::string name, std::string value) {
    auto changed = me;
    changed.headers.add(std::move(name), std::move(value));
    return fetch(changed);
  };
  // A missing or wrong token gives 401. A foreign Origin or Host gives 403 even with a good token.
  EXPECT_EQ(fetch({.url = me.url}).status, 401);
  EXPECT_EQ(fetch({.url = me.url, .headers = {{"authorization", "Bearer guess"}}}).status, 401);
  EXPECT_EQ(with_header("origin", "https://example.com").status, 403);
  EXPECT_EQ(with_header("host", "rebound.example.com").status, 403);
  EXPECT_EQ(with_header("origin", "zuvo://app").headers.get("access-control-allow-origin"), "zuvo://app");
  // The path is split at "/" before "%2F" is decoded, so "..%2Fuser-settings" stays one segment
  // and cannot climb to "/user-settings".
  EXPECT_EQ(ask("GET", "/memory/..%2Fuser-settings").status, 404);

  // The base URL without its secret segment: good headers alone reach nothing.
  auto origin = gateway->base_url().substr(0, gateway->base_url().rfind('/'));
  EXPECT_EQ(fetch({.url = origin + "/agent/v1/auth/me", .headers = me.headers}).status, 404);
}

// Without the service no one knows of a newer release, no one answers a support ticket, and there is neither
// a GitHub app nor a Chrome extension to connect, so none of them may come back empty as if there were
// nothing there yet, or no one had set it up.
TEST_F(Access, WhatOnlyTheServiceHasSaysThatItNeedsIt) {
  for (auto [path, feature] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"/code/version", "Checking for updates"},
           {"/support/tickets", "Support"},
           {"/webagent/status", "The GitHub connection"},
           {"/browser-link/browsers", "The Chrome link"},
       }) {
    auto answer = ask("GET", path);
    EXPECT_EQ(answer.status, 501) << path;
    EXPECT_EQ(json::View(answer.json())["user_message"].text_or(),
              fmt::format("{} needs the hosted Zuvo service, and this application is running without it.",
                          feature));
  }
}

TEST_F(Access, AMalformedBodyStoresNothing) {
  // Stores a name first, so that the last check can tell a refused body from one that emptied or
  // changed the settings.
  EXPECT_EQ(ask("PATCH", "/user-settings", R"({"name": "Ada"})").status, 200);
  for (const char* body : {R"({"name": "Eve")", "[]", ""})
    EXPECT_EQ(ask("PATCH", "/user-settings", body).status, 400) << body;
  EXPECT_THAT(ask("GET", "/user-settings").json(),
              testing::IsJson(R"({"name": "Ada", "adminDefaultChatRequestMode": "full",
                                  "effectiveChatRequestMode": "full"})"));
}

// The steps build on each other, since each PATCH keeps what the earlier ones stored. "raw" has no
// effect until the override is on, a new mode then counts at once, and turning the override off
// brings back "full" though "history_only" is still stored.
TEST_F(Access, TheChatRequestModeInUseFollowsTheUsersOverride) {
  auto modes = [&](std::string body) {
    auto answer = ask("PATCH", "/user-settings", body).json();
    return std::pair(json::View(answer)["adminDefaultChatRequestMode"].text_or(),
                     json::View(answer)["effectiveChatRequestMode"].text_or());
  };
  using Modes = std::pair<std::string, std::string>;
  EXPECT_EQ(modes(R"({"chatRequestMode": "raw"})"), Modes("full", "full"));
  EXPECT_EQ(modes(R"({"chatRequestModeOverride": true})"), Modes("full", "raw"));
  EXPECT_EQ(modes(R"({"chatRequestMode": "history_only"})"), Modes("full", "history_only"));
  EXPECT_EQ(modes(R"({"chatRequestModeOverride": false})"), Modes("full", "full"));
}

TEST_F(Access, ACallMadeWhileTheRecordsOpenIsAnsweredOnceTheyAre) {
  // The old gateway must be gone before a new one listens with the same options.
  gateway.reset();
  gateway = testing::must(Gateway::listen(options));
  testing::HttpAnswer answer;
  // `me` is built here on the test's own thread, as the capture is evaluated before the new thread
  // starts. Only the fetch runs beside serve().
  std::jthread asking([&, me = request("GET", "/agent/v1/auth/me")] { answer = fetch(me); });
  testing::must(gateway->serve(testing::must(Records::open(data.path()))));
  // `answer` is written by the other thread, so it may be read only after the join.
  asking.join();
  EXPECT_EQ(answer.status, 200);
}

TEST_F(Access, AGatewayThatEndsBeforeItsRecordsAreOpenLetsItsWaitingCallsGo) {
  gateway.reset();
  gateway = testing::must(Gateway::listen(options));
  // serve() is never called, so this call can only wait. A failed send passes as well as any
  // status but 200, since the connection may close without a reply.
  std::jthread asking([me = request("GET", "/agent/v1/auth/me")] {
    auto answer = net::HttpClient().send(me, Cancel().with_timeout(60s));
    EXPECT_TRUE(!answer || answer->status() != 200);
  });
  // Runs before `asking` is joined, which happens as the thread object leaves scope. The test thus
  // ends only once the waiting call has returned.
  gateway.reset();
}

}  // namespace
}  // namespace zuvo::gateway
