#include "model/image_client.h"

#include "support/result.h"
#include "support/scripted_model.h"

namespace zuvo::model {
namespace {

using namespace zuvo::testing;

class Images : public ::testing::Test {
 protected:
  Result<GeneratedImage> generate(ModelReply answer) {
    service_.route("/generate-image", std::move(answer));
    ImageClient client(*image_endpoint_from_proxy(service_.url() + "/agent/v1/proxy// "),
                       [](const Cancel&) { return std::string("token"); });
    return client.generate("a cat", "1x1", {});
  }

  ScriptedModel service_;
};

TEST_F(Images, DecodesADataUrl) {
  EXPECT_EQ(must(generate(raw_reply(R"({"dataUrl": "data:image/webp;base64, aGk= "})"))),
            (GeneratedImage{"hi", "image/webp"}));
  auto request = service_.other_requests().at(0);
  EXPECT_EQ(request.target, "/agent/v1/tools/generate-image");
  EXPECT_EQ(request.text, R"({"prompt":"a cat","size":"1x1"})");
}

TEST_F(Images, OnlyADownloadFromTheServiceCarriesTheToken) {
  ScriptedModel elsewhere;
  elsewhere.route("/a.png", raw_reply("far"));
  service_.route("/a.png", raw_reply("near"));

  EXPECT_EQ(must(generate(raw_reply(R"({"url": "/a.png", "mimeType": "image/gif"})"))),
            (GeneratedImage{"near", "image/gif"}));
  EXPECT_EQ(service_.other_requests().back().headers.get("authorization"), "Bearer token");

  // The second begins with the service's own origin, but as user info.
  for (const auto& url : {elsewhere.url() + "/a.png", "@" + elsewhere.url().substr(7) + "/a.png"}) {
    EXPECT_EQ(must(generate(raw_reply(R"({"url": ")" + url + R"("})"))),
              (GeneratedImage{"far", "image/png"}));
    EXPECT_NE(elsewhere.other_requests().back().headers.get("authorization"), "Bearer token");
  }
}

TEST_F(Images, EachFailureIsOnePlainSentence) {
  const std::pair<ModelReply, const char*> cases[] = {
      {refuse(401), "Your session expired. Sign in again to generate images."},
      {refuse(500, R"({"error_message": " ", "message": " busy "})"), "Image generation failed: busy"},
      {refuse(502, "<html>"), "Image generation failed (HTTP 502)."},
      {raw_reply("<html>"), "the image service sent an unreadable answer: "},
      {raw_reply(R"({"dataUrl": "x"})"), "the image service sent a malformed image"},
      {raw_reply(R"({"dataUrl": ",aGk"})"), "the image service sent an unreadable image: "},
      {raw_reply(R"({"url": ""})"), "the image service did not return an image"},
      {raw_reply(R"({"url": "/gone"})"), "could not download the image (HTTP 404)."},
  };
  for (const auto& [answer, text] : cases)
    EXPECT_THAT(generate(answer), FailsWith(::testing::StartsWith(text)));

  ImageClient signed_out(service_.url() + "/agent/v1/tools/generate-image",
                         [](const Cancel&) -> Result<std::string, protocol::AgentError> {
                           return fail(protocol::AgentError(protocol::AgentError::Kind::Unauthorized,
                                                            "no active session — sign in to continue"));
                         });
  EXPECT_THAT(signed_out.generate("a cat", std::nullopt, {}),
              FailsWith("Unauthorized: no active session — sign in to continue"));
}

}  // namespace
}  // namespace zuvo::model
