// Links: loop
#include "agent/loop/run.h"
#include "model/content_json.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Answers at once, without looking at the request, so that only the loop's own work is timed.
class InstantProvider : public model::ModelProvider {
 public:
  std::string_view name() const override { return "instant"; }
  std::uint32_t context_window(std::string_view) const override { return 0; }
  model::StreamResult stream(const model::CompletionRequest&, const Cancel&) const override {
    // Each request gets a new Reply, since a used one stays at its end.
    return std::make_unique<Reply>();
  }

 private:
  struct Reply : model::EventStream {
    std::optional<model::StreamEvent> next(const Cancel&) override {
      // exchange gives the old value, so the first call goes on to the one event below and the
      // next one ends the stream.
      if (std::exchange(answered, true)) return std::nullopt;
      // A cut-off reply takes the loop through its context check too.
      return model::MessageDelta{model::StopReason::MaxTokens, model::Usage{.input_tokens = 1}};
    }

    bool answered = false;
  };
};

}  // namespace

int main() {
  std::vector<model::Message> history;
  // 200 messages of 5,000 characters make 1,000,000. Roles alternate and the last, number 199, is
  // the assistant's, so the "go" of the run follows as the user's.
  for (int count = 0; count < 200; ++count)
    history.push_back({count % 2 == 0 ? model::Role::User : model::Role::Assistant,
                       model::Blocks{model::TextBlock{std::string(5000, 'x')}}});
  loop::Agent agent({.provider = std::make_shared<InstantProvider>(),
                     .history = history,
                     .context_window = 1'000'000,
                     .max_turns = 1});

  // The yardstick turns the same history into JSON, work that a real provider would have to do for
  // each request anyway.
  auto write_request = [&] {
    json::Array messages;
    for (const auto& message : history)
      messages.push_back(
          json::object({{"role", message.role}, {"content", model::content_to_json(message.content)}}));
    bench::keep(json::write(messages));
  };
  // A ratio near 1 means that the loop's own handling of the history costs about as much as
  // writing it out once.
  bench::compare(
      "a turn with 200 messages (1 MB) / writing that request", 3,
      [&] { bench::keep(loop::agent_run(agent, "go")); }, write_request, 20);
}
