// Whole runs of the built-in engine against a scripted model. For tests.
#pragma once

#include <future>

#include "agent/engines/builtin/brisel_adapter.h"
#include "agent/pipeline/run_fixture.h"
#include "support/scripted_model.h"

namespace zuvo::builtin {

class EngineTest : public pipeline::RunTest {
 protected:
  EngineTest() {
    request.model = {"openai", "gpt-4o"};
    request.proxy_base_url = model.url();
    request.enable_subagents = true;
  }
  // A test that stops early may leave a run going, and the future from std::async blocks in its
  // destructor until that run ends. Cancelling first keeps this from hanging.
  ~EngineTest() override { cancel.cancel(); }

  void start() {
    running_ = std::async(std::launch::async, [this] { return manager.run(request, events, cancel); });
  }
  // Call once after each start(): get() empties the future.
  runs::RunResult finish() { return running_.get(); }
  runs::RunResult run() { return manager.run(request, events, cancel); }

  // The text under `key` of each tool result so far.
  std::vector<std::string> results(std::string_view key) {
    std::vector<std::string> texts;
    for (const auto& end : sent<protocol::ToolEnd>()) texts.push_back(json::View(end.result)[key].text_or());
    return texts;
  }

  // Tells a helper's request from the agent's by a phrase in its prompt, so a test's own texts
  // must not contain it.
  static bool is_helper(const testing::ModelRequest& call) { return call.mentions("YOUR TASK:"); }

  testing::ScriptedModel model;
  std::shared_ptr<BriselAdapter> adapter = std::make_shared<BriselAdapter>(services);
  runs::RunManager manager{services, adapter};

 private:
  // Declared last and so destroyed first, while the manager and model that the run uses still
  // exist.
  std::future<runs::RunResult> running_;
};

}  // namespace zuvo::builtin
