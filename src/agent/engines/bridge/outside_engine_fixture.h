// Whole runs of an outside engine against a scripted model, and plain requests to a run's servers. For tests.
#pragma once

#include <future>

#include "agent/engines/bridge/engine_program.h"
#include "agent/pipeline/run_fixture.h"
#include "base/text.h"
#include "os/file_info.h"
#include "os/folder.h"
#include "support/outside_programs.h"
#include "support/scripted_model.h"

namespace zuvo::bridge {

inline Result<net::HttpResponse, net::HttpError> post(std::string url, std::string body,
                                                      net::Headers headers = {}) {
  return net::HttpClient().send({"POST", std::move(url), std::move(headers), std::move(body)}, {});
}

inline std::string body_of(net::HttpResponse& response) {
  return testing::must(response.read_all(SIZE_MAX, Cancel().with_timeout(60s)));
}

template <class Adapter>
class OutsideEngineTest : public pipeline::RunTest {
 protected:
  OutsideEngineTest() { request.proxy_base_url = model.url() + "/"; }
  ~OutsideEngineTest() override { cancel.cancel(); }

  runs::RunResult run() { return adapter.run(request, events, limit_); }
  void start() {
    running_ = std::async(std::launch::async, [this] { return run(); });
  }
  runs::RunResult finish() { return running_.get(); }

  // A shell script in place of the program, for the faults that the real one cannot be made to show.
  void stand_in(std::string_view script) { program = data.script("stand-in", script) / "stand-in"; }

  std::string said() {
    std::string text;
    for (const auto& delta : sent<protocol::TextDelta>()) text += delta.text;
    return text;
  }

  std::string run_file(std::string_view name) const {
    return data.read(Path("runs") / request.run_id / name);
  }
  unsigned mode_of(std::string_view name) const {
    return testing::must(os::file_info(data / "runs" / request.run_id / name)).mode;
  }

  static std::vector<std::string> children() {
    std::vector<std::string> ids;
    for (const auto& thread : testing::must(os::list_folder("/proc/self/task"))) {
      auto listed = os::read_bytes("/proc/self/task/" + thread.name + "/children").value_or("");
      for (auto id : text::split_whitespace(listed)) ids.emplace_back(id);
    }
    return ids;
  }

  // That no child is left, and that nothing listens at the loopback addresses in the text.
  static void expect_all_gone(std::string_view addresses) {
    EXPECT_THAT(children(), ::testing::IsEmpty());
    for (auto at = addresses.find("http://"); at != std::string_view::npos;
         at = addresses.find("http://", at + 1))
      EXPECT_FALSE(post(std::string(addresses.substr(at, addresses.find('"', at) - at)), "{}"));
  }

  testing::ScriptedModel model;
  Path program;
  Adapter adapter{services, {[this] { return program; }, data / "runs"}};

 private:
  Cancel limit_ = cancel.with_timeout(120s);
  std::future<runs::RunResult> running_;
};

}  // namespace zuvo::bridge
