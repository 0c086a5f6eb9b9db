/*
 * Runs a SignInSession against a local HTTP server that plays the refresh endpoint, with a
 * recording desktop to catch its events. The fixture's status, reply and meanwhile hook decide how
 * the server answers, and a counter tells how many requests came. A test signs in with a chosen
 * lifetime, asks for tokens, then checks the result, the count and the events. Some tests build a
 * second session over the same store to tell the stored row from the copy in memory. The last test
 * covers how the service address is read from environment variables.
 */
#include "host/account/session.h"

#include "base/task/task_group.h"
#include "host/host_fixture.h"
#include "host/options.h"
#include "net/http_server.h"
#include "os/credential_store.h"
#include "support/scoped_env.h"
#include "support/secret_service.h"

namespace zuvo::host {
namespace {

using namespace testing;
using ::testing::ElementsAre;

class Session : public HostFixture {
 protected:
  // The access token is "old" and the server's is "new", so a result shows by itself whether a
  // refresh took place.
  void sign_in(std::string refresh_token, std::int64_t seconds_left) {
    must(session_.sign_in({"old", std::move(refresh_token), "device", unix_seconds() + seconds_left}));
  }

  void serve(net::HttpExchange& exchange) {
    ++requests_;
    EXPECT_EQ(exchange.path(), "/agent/v1/auth/refresh");
    // Tests that reach this server have to sign in with the refresh token "first" and the device
    // "device", or this check fails.
    EXPECT_THAT(parse_json(*exchange.read_body(1000)),
                HasJson(R"({"deviceId": "device", "platform": "linux", "refreshToken": "first"})"));
    // Runs after the request was read and before the answer goes out, so what it does falls in the
    // middle of a refresh. It may sign in or out there, because both go straight to the token
    // store without taking the refresh lock.
    meanwhile_();
    exchange.respond(status_, {}, reply_);
  }

  ScopedEnv no_keyring_{"ZUVO_AGENT_AUTH_STORE", "memory"};
  std::atomic<int> status_ = 200;
  std::string reply_ = R"({"accessToken": "new", "refreshToken": "second"})";
  std::atomic<int> requests_ = 0;
  std::function<void()> meanwhile_ = [] {};
  // Declared after the fields that its handler uses, so it starts after them and is gone before
  // them. The session follows because it needs the origin.
  net::HttpServer service_ = must(net::HttpServer::start([this](auto& exchange) { serve(exchange); }));
  SignInSession session_{*store_, service_.origin(), desktop_};
};

TEST_F(Session, TenCallersWithAnExpiringTokenShareOneRefresh) {
  sign_in("first", 3600);
  EXPECT_EQ(session_.bearer_token({}), "old");
  // Exactly 60 seconds left already counts as due, while the 3600 before did not: the single
  // request counted below covers both sign-ins.
  sign_in("first", 60);
  run_in_parallel(10, [&] { EXPECT_EQ(session_.bearer_token({}), "new"); });
  EXPECT_EQ(requests_, 1);
  EXPECT_THAT(desktop_.events("session://changed"),
              ElementsAre(HasJson(R"({"signedIn": true, "deviceId": "device"})")));
}

TEST_F(Session, AReplyWithoutExpiryLastsFifteenMinutesAndOneThatCannotBeReadIsNotRetried) {
  sign_in("first", 61);
  EXPECT_EQ(must(session_.tokens({}))->access_token, "old");
  EXPECT_EQ(requests_, 0);

  sign_in("first", 60);
  // The expiry is reckoned somewhere between two clock readings. With 1000 before and 1002 after,
  // anything from 1900 to 1902 passes.
  auto before = unix_seconds();
  auto fresh = *must(session_.tokens({}));
  // The reply names no device, so the one from the old tokens must have been carried over.
  EXPECT_EQ(fresh.device_id, "device");
  EXPECT_THAT(*fresh.expires_at,
              ::testing::AllOf(::testing::Ge(before + 900), ::testing::Le(unix_seconds() + 900)));

  reply_ = "[]";
  sign_in("first", 0);
  EXPECT_THAT(session_.refresh_if_due({}), FailsWith(::testing::StartsWith("malformed refresh response: ")));
  // One request came from the refresh above and one from the unreadable reply, so there was no
  // second try.
  EXPECT_EQ(requests_, 2);
  EXPECT_EQ(must(session_.tokens({}))->access_token, "old");
}

TEST_F(Session, ThreeBadGatewaysKeepTheSessionAndARefusalEndsIt) {
  sign_in("first", 0);
  status_ = 502;
  EXPECT_THAT(
      session_.refresh_if_due({}),
      FailsWith("could not reach the sign-in service (HTTP 502 Bad Gateway) — still signed in, will retry"));
  // A bad gateway is tried three times in one call before it is reported.
  EXPECT_EQ(requests_, 3);

  status_ = 401;
  EXPECT_EQ(session_.tokens({}).error(), IpcError::not_authorized("Session expired — sign in again"));
  EXPECT_THAT(session_.bearer_token({}), FailsWith("no active session — sign in to continue"));
  // The single event belongs to the refusal; the three failed tries announced nothing.
  EXPECT_THAT(desktop_.events("session://changed"), ElementsAre(IsJson(R"({"signedIn": false})")));
}

TEST_F(Session, ARefreshNeverUndoesASignOutThatCameMeanwhile) {
  sign_in("first", 0);
  // The row is gone when the 200 arrives, and TokenStore::replace() writes only over the refresh
  // token it was given, so the new tokens are dropped.
  meanwhile_ = [&] { must(session_.sign_out({})); };
  EXPECT_EQ(must(session_.tokens({})), std::nullopt);
}

TEST_F(Session, ARefreshNeverUndoesASignInThatCameMeanwhile) {
  meanwhile_ = [&] { sign_in("another account", 3600); };
  // By the time either answer arrives the row holds "another account", so neither the new tokens
  // nor the refusal may touch it.
  for (int status : {200, 403}) {
    status_ = status;
    sign_in("first", 0);
    EXPECT_EQ(must(session_.tokens({}))->refresh_token, "another account") << status;
  }
}

TEST_F(Session, ARefusalDeletesTheCredentialStoresTokensOnlyWhenItEndsTheSession) {
  SecretService keyring;
  keyring.store("auth_tokens", R"({"access_token": "a", "refresh_token": "r"})");
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.bus_address());
  ScopedEnv keyring_in_use("ZUVO_AGENT_AUTH_STORE", "");
  const os::Credential entry{"auth_tokens"};
  status_ = 401;

  meanwhile_ = [&] { sign_in("another account", 3600); };
  sign_in("first", 0);
  EXPECT_EQ(must(session_.tokens({}))->refresh_token, "another account");
  // TokenStore::expire() returns as soon as it sees the newer tokens, before it gets to the
  // credential store's entries.
  EXPECT_NE(must(entry.read()), std::nullopt);

  meanwhile_ = [] {};
  sign_in("first", 0);
  EXPECT_EQ(session_.tokens({}).error(), IpcError::not_authorized("Session expired — sign in again"));
  EXPECT_EQ(must(entry.read()), std::nullopt);
}

TEST_F(Session, TheRefreshTokenFollowsNoRedirectToAnotherOrigin) {
  std::atomic<int> elsewhere = 0;
  auto other = must(net::HttpServer::start([&](net::HttpExchange& exchange) {
    ++elsewhere;
    exchange.respond(200, {}, R"({"accessToken": "new", "refreshToken": "second"})");
  }));
  // A 308 keeps the method and the body, so a client that followed it would hand the refresh token
  // to the other server.
  auto moved = must(net::HttpServer::start([&](net::HttpExchange& exchange) {
    exchange.respond(308, {{"location", other.origin() + std::string(exchange.path())}});
  }));
  SignInSession session{*store_, moved.origin(), desktop_};
  must(session.sign_in({"old", "first", "device", unix_seconds()}));
  EXPECT_THAT(
      session.refresh_if_due({}),
      FailsWith("could not reach the sign-in service (redirected to an address that is not allowed) — "
                "still signed in, will retry"));
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(Session, WhoeverHearsItsNewsCanAskAgainAtOnce) {
  struct Listener : RecordingDesktop {
    std::function<void()> heard = [] {};
    void emit(std::string_view event, std::string_view payload_json) override {
      RecordingDesktop::emit(event, payload_json);
      heard();
    }
  } listener;
  SignInSession session{*store_, service_.origin(), listener};
  // Called from inside emit(). If the news were announced with the refresh lock still held, this
  // call would wait for its own caller; the deadline turns that into a failed check instead of a
  // hang.
  listener.heard = [&] { EXPECT_TRUE(session.refresh_if_due(Cancel().with_deadline(Clock::now() + 2s))); };
  for (int status : {200, 401}) {
    status_ = status;
    must(session.sign_in({"old", "first", "device", unix_seconds()}));
    std::ignore = session.refresh_if_due({});
    // Events add up over both rounds, one for each, so the nested call must not announce anything
    // itself.
    EXPECT_EQ(listener.events("session://changed").size(), status == 200 ? 1 : 2) << status;
  }
}

TEST_F(Session, TheEnginesTokenIsTheOneInMemoryWhichAStartFillsFromTheRow) {
  sign_in("first", 3600);
  // It has its own TokenStore over the same row, so its memory starts empty although the row holds
  // tokens.
  SignInSession restarted{*store_, service_.origin(), desktop_};
  EXPECT_THAT(restarted.bearer_token({}), FailsWith("no active session — sign in to continue"));
  restarted.restore();
  EXPECT_EQ(restarted.bearer_token({}), "old");
}

TEST_F(Session, TheTokensThatTheInterfaceReadsBecomeTheEnginesToo) {
  sign_in("first", 3600);
  SignInSession other{*store_, service_.origin(), desktop_};
  // Needed for its side effect: the row's tokens are put in memory, where bearer_token() finds
  // them.
  ASSERT_TRUE(other.tokens({}));
  EXPECT_EQ(other.bearer_token({}), "old");
}

TEST_F(Session, ASignOutThatCannotBeStoredIsAFailure) {
  sign_in("first", 3600);
  store_->close();
  EXPECT_THAT(session_.sign_out({}), FailsWith(::testing::StartsWith("failed to delete tokens: ")));
}

TEST(ServiceAddress, IsTheFirstVariableThatIsNotBlankWithoutItsVersionPath) {
  EXPECT_EQ(agent_api_base_url({}), std::nullopt);
  // The blank variable is passed over. The other loses its outer spaces, the trailing slashes, the
  // version path and the slashes before that.
  EXPECT_EQ(agent_api_base_url(
                {{"VITE_ZUVO_AGENT_API_URL", " "}, {"ZUVO_AGENT_API_URL", " https://a.test//agent/v1// "}}),
            "https://a.test");
  // The byte 0xff cannot occur in UTF-8, so the first variable is skipped like a blank one.
  EXPECT_EQ(agent_api_base_url({{"VITE_ZUVO_AGENT_API_URL", "https://\xff.test"},
                                {"ZUVO_AGENT_API_URL", "https://b.test/"}}),
            "https://b.test");
}

}  // namespace
}  // namespace zuvo::host
