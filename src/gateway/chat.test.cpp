/*
 * Takes conversations, projects, streamed replies, live turns and small model jobs through the
 * gateway's HTTP routes, with a scripted vendor in place of the model services. A test queues the
 * vendor's answers with then() before the call that uses them up, and afterwards reads what the
 * gateway sent from vendor.request(), counted from 0. Within a test the steps share one gateway
 * and its records, so their order matters.
 */
#include "gateway/gateway_fixture.h"

namespace zuvo::gateway {
namespace {

using ::testing::AllOf;
using testing::HasJson;
using ::testing::HasSubstr;
using testing::IsJson;
using testing::raw_reply;
using testing::say;

class Chats : public GatewayTest {
 protected:
  json::Value read(std::string_view path) const { return ask("GET", path).json(); }

  std::string create_project() const {
    auto project = ask("POST", "/projects", R"({"title": "Garden", "instructions": "Be green."})").json();
    return json::View(project)["id"].text_or();
  }

  // Writes the multipart body by hand, with "edge" as its boundary. The content goes in unchanged,
  // so a test can choose bytes that look like part of the boundary.
  testing::HttpAnswer upload(const std::string& project, std::string_view content) const {
    return ask("POST", "/projects/" + project + "/files",
               fmt::format("--edge\r\nContent-Disposition: form-data; name=\"file\"; filename=\"beds.txt\""
                           "\r\n\r\n{}\r\n--edge--\r\n",
                           content));
  }

  // Doubled braces are fmt's way of writing one brace, so the only gap filled is projectId.
  // Without an argument it is empty, for a chat outside any project.
  testing::HttpAnswer send(std::string_view project = "") const {
    return ask("POST", "/agent/v1/chat/stream",
               fmt::format(R"({{
      "model": "claude-sonnet-4-5", "projectId": "{}", "enableDocumentTool": true,
      "messages": [{{"role": "user", "content": [{{"type": "text", "text": "What grows?"}}]}}]}})",
                           project));
  }
};

TEST_F(Chats, MessagesAreReplacedFromAPositionAndAStaleWriteIsRefused) {
  ask("POST", "/conversations", R"({"id": "c", "title": "New"})");
  ask("PUT", "/conversations/c/messages",
      R"({"messages": [{"role": "user", "content": "a"}, {"role": "assistant", "content": "b"}]})");
  // Keeps position 0 and replaces position 1, but only while the conversation is still at version
  // 1. The first use makes it version 2, so the very same body is then stale and gets 409.
  constexpr char retry[] =
      R"({"fromSortOrder": 1, "ifEditVersion": 1, "messages": [{"role": "assistant", "content": "c"}]})";
  EXPECT_THAT(ask("PUT", "/conversations/c/messages", retry).json(),
              HasJson(R"({"messageCount": 2, "editVersion": 2})"));
  EXPECT_EQ(ask("PUT", "/conversations/c/messages", retry).status, 409);
  EXPECT_EQ(ask("PUT", "/conversations/c/messages", R"({"messages": [7]})").status, 400);

  // After the restart the messages can only come from the store. A limit of 1 gives the last
  // message, not the first, with a cursor for the rest.
  restart();
  EXPECT_THAT(read("/conversations/c/messages?limit=1"),
              HasJson(R"({"messages": [{"sortOrder": 1, "content": "c"}], "nextCursor": "1"})"));
  // Removes position 1 and what follows, so "a" at position 0 is left.
  ask("POST", "/conversations/c/messages/truncate", R"({"fromSortOrder": 1})");
  EXPECT_THAT(read("/conversations/c/messages"), HasJson(R"({"messages": [{"content": "a"}]})"));
}

TEST_F(Chats, AreListedByPlaceInPagesAndGoWithTheirProject) {
  auto project = create_project();
  ask("POST", "/conversations", R"({"id": "a"})");
  ask("POST", "/conversations", R"({"id": "b"})");
  // "c" belongs to the project, so globalOnly leaves it out. That is why "b" ends the second page
  // with a null cursor.
  ask("POST", "/conversations", json::write(json::object({{"id", "c"}, {"projectId", project}})));
  // The pin is what puts "a" on the first page.
  ask("PATCH", "/conversations/a", R"({"isPinned": true})");

  EXPECT_THAT(read("/conversations?globalOnly=true&limit=1"),
              HasJson(R"({"items": [{"id": "a"}], "nextCursor": "1"})"));
  EXPECT_THAT(read("/conversations?globalOnly=true&limit=1&cursor=1"),
              HasJson(R"({"items": [{"id": "b"}], "nextCursor": null})"));
  EXPECT_THAT(read("/projects"), HasJson(R"([{"chatCount": 1, "fileCount": 0}])"));
  // Deleting the project takes its conversation along, so the messages of "c" are gone too.
  ask("DELETE", "/projects/" + project);
  EXPECT_EQ(ask("GET", "/conversations/c/messages").status, 404);
}

TEST_F(Chats, AReplyIsToldOfToolsUserAndProjectAndCountsAsUsage) {
  auto project = create_project();
  // The content ends like the start of a boundary and must still be kept whole: 5 letters, 2 for
  // the line break and 2 hyphens make 9 bytes.
  EXPECT_THAT(upload(project, "roses\r\n--").json(), HasJson(R"({"name": "beds.txt", "size": 9})"));
  // The first is not valid UTF-8. The second is plain ASCII, so a check for readable text alone
  // would let it through.
  for (std::string_view binary : {"\xff\xd8", "%PDF-1.4\n1 0 obj\n<< /Length 9 >>\nstream\nBT (a) Tj ET\n"})
    EXPECT_EQ(upload(project, binary).status, 415) << binary;
  ask("PATCH", "/personalization", R"({"nickname": "Ada"})");
  vendor.then(say("Roses.").usage(100, 20));

  EXPECT_THAT(send(project).body,
              AllOf(HasSubstr(R"({"text":"Roses.","type":"delta"})"), HasSubstr(R"("completionTokens":20)")));
  // One request must carry all four: the document tool, the nickname, the project's instructions
  // and the text of its file.
  EXPECT_THAT(vendor.request(0).text, AllOf(HasSubstr("generate_document"), HasSubstr("Ada"),
                                            HasSubstr("Be green."), HasSubstr("roses")));
  EXPECT_THAT(read("/usage/me/history"), HasJson(R"({"total": 1, "items": [{"inputTokens": 100}]})"));
  // The chart adds both directions: 100 tokens in and 20 out make 120.
  EXPECT_THAT(ask("GET", "/usage/me/chart?groupBy=feature").body, HasSubstr(R"({"chat":120})"));
}

// Each case stores a setting, sends one chat message and looks at what reached the vendor. In
// `sent`, nullopt means that the request has no reasoning_effort at all.
TEST_F(Chats, AReplyReasonsWithTheEffortTheUserChose) {
  struct Case {
    const char* settings;
    const char* model;
    std::optional<std::string> sent;
  };
  const Case cases[] = {
      {R"({"defaultEffort": "low"})", "gpt-5", "low"},
      {R"({"defaultEffort": "high"})", "o3", "high"},
      {R"({"defaultEffort": "high"})", "gpt-4o", std::nullopt},  // a model that takes no effort
      {R"({"defaultEffort": "xhigh"})", "gpt-5", std::nullopt},  // not a level that the account keeps
      {R"({"defaultEffort": null})", "gpt-5", std::nullopt},
  };
  // Goes up by one for each case, as each chat message makes one recorded call to the vendor.
  std::size_t call = 0;
  for (const auto& [settings, model, sent] : cases) {
    // Overwrites the level of the case before, so no case inherits one. The null in the last case
    // is stored and then read as no level.
    ask("PATCH", "/user-settings", settings);
    vendor.then(say("Roses."));
    ask("POST", "/agent/v1/chat/stream",
        fmt::format(R"({{"model": "{}", "messages": [{{"role": "user", "content": [{{"type": "text",
                       "text": "What grows?"}}]}}]}})",
                    model));
    auto request = vendor.request(call++);
    EXPECT_EQ(request["model"].text(), model);
    EXPECT_EQ(request["reasoning_effort"].text(), sent) << settings << " " << model;
  }
}

TEST_F(Chats, AFailureIsAStatusBeforeTheFirstWordAndALineAfterIt) {
  // The two answers are used in order. The refusal comes before any text, so the reply can still
  // be a 424. The second breaks off after "Ro", when the status has already gone out, so the error
  // has to be a line of the stream.
  vendor.then(testing::refuse(401)).then(say("Ro").cut());
  EXPECT_EQ(send().status, 424);
  EXPECT_THAT(send().body, AllOf(HasSubstr("delta"), HasSubstr(R"("type":"error")")));
}

TEST_F(Chats, ALiveTurnCanBeFollowedAndStopped) {
  ask("PUT", "/chat-turns/live/c", R"({"writerId": "w", "text": "So far"})");
  EXPECT_THAT(read("/chat-turns/live/c"), IsJson(R"({"live": {"text": "So far"}})"));
  // The stop does not reach the writer by itself: it learns of it from the answer to its next PUT.
  ask("POST", "/chat-turns/live/c/stop");
  EXPECT_THAT(ask("PUT", "/chat-turns/live/c", R"({"writerId": "w"})").json(), IsJson(R"({"stop": true})"));
  // The writer ends its own turn by giving its id, after which followers read null.
  ask("DELETE", "/chat-turns/live/c?writerId=w");
  EXPECT_THAT(read("/chat-turns/live/c"), IsJson(R"({"live": null})"));
}

TEST_F(Chats, SmallJobsGoToASmallModelAndPicturesComeBackAsData) {
  // route() answers by path and then() answers the chat call. The model list is fetched first, yet
  // request(0) is the chat call, so routed calls are not counted there.
  vendor.route("/models", raw_reply(R"({"data": [{"id": "gpt-5"}, {"id": "gpt-5-mini"}]})"))
      .route("/images/generations", raw_reply(R"({"data": [{"b64_json": "AAAA"}]})"))
      .then(say("```\nAdd a gate\n```"));
  // "gpt-5-mini" is chosen for its "-mini" mark, and the fence around the vendor's answer must be
  // gone from the message.
  EXPECT_THAT(ask("POST", "/webagent-assist/commit-message", R"({"patch": "+gate"})").json(),
              IsJson(R"({"message": "Add a gate"})"));
  EXPECT_EQ(vendor.request(0)["model"].text(), "gpt-5-mini");
  EXPECT_THAT(ask("POST", "/agent/v1/tools/generate-image", R"({"prompt": "A gate"})").json(),
              HasJson(R"({"dataUrl": "data:image/png;base64,AAAA"})"));
}

}  // namespace
}  // namespace zuvo::gateway
