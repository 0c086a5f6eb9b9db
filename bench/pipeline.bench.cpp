// Links: builtin pipeline runs
#include "agent/engines/builtin/brisel_adapter.h"
#include "agent/pipeline/run_tools.h"
#include "agent/pipeline/tool_pipeline.h"
#include "base/log.h"
#include "base/uuid.h"
#include "net/http_server.h"
#include "net/sse.h"
#include "os/folder.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Measures three costs of the tool pipeline: what it adds to one read_file, how the budgeting of a
// result grows with its size, and a step of a whole run. The first and the last use a Project,
// which holds two temporary folders, the services and a request that refer to them, and a sink for
// events. Its members are initialized in the order they are declared, so the folder exists before
// the request takes its path, and the services are filled in before a pipeline or a manager gets
// them.
struct Project {
  Project() {
    services->spill_root = data.path();
    services->trusted_roots->set(folder.path(), true);
    services->access_token = [](const Cancel&) -> Result<std::string> { return "token"; };
  }

  os::TemporaryFolder folder = os::TemporaryFolder::create("folder").value();
  os::TemporaryFolder data = os::TemporaryFolder::create("data").value();
  pipeline::SharedServices services = std::make_shared<pipeline::RunServices>();
  protocol::RunRequest request{.run_id = uuid_v4(),
                               .conversation_id = uuid_v4(),
                               .mode = protocol::RunMode::Agent,
                               .prompt = "Go.",
                               .workspace_root = folder.path(),
                               .model = {"openai", "gpt-4o"},
                               .permissions = protocol::PermissionSnapshot()};
  // Unbounded, because nothing here takes the events out.
  pipeline::EventSink events{std::make_shared<pipeline::EventQueue>(pipeline::EventQueue::unbounded)};
};

// Each line names its own offset, so no two are alike. The text ends with a whole line and may be
// a little longer than asked.
std::string numbered_lines(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += fmt::format("this line starts at byte {}\n", text.size());
  return text;
}

void overhead_of_a_read() {
  constexpr int calls = 500;
  Project project;
  os::write_file(project.folder.path() / "a.txt", numbered_lines(4000)).value();
  auto workspace = project.services->workspace_of(project.request);
  auto tools = pipeline::run_tools_build(*project.services, project.request, workspace);
  auto steps = pipeline::ToolPipeline::open(project.request, {.services = project.services,
                                                              .workspace = workspace,
                                                              .tools = tools,
                                                              .events = project.events,
                                                              .context_window = 1'000'000'000})
                   .value();
  const json::Value arguments = json::object({{"path", "a.txt"}});

  // Calls the tool from the same set directly, on the same file and workspace, so the difference
  // between the two times is the pipeline's.
  double bare = bench::seconds([&] {
    for (int i = 0; i < calls; ++i) bench::keep(tools.find("read_file")->execute({arguments, &*workspace}));
  });
  // Takes a call through the stages in their order, admission before execution and the path rules
  // on the finished result, and also writes the result as JSON, which the bare loop doesn't.
  double piped = bench::seconds([&] {
    for (int i = 0; i < calls; ++i) {
      auto call = steps->begin("call", "read_file", arguments);
      steps->admit(call).value();
      auto result = steps->execute(call);
      steps->attach_path_rules(call, result);
      bench::keep(json::write(result));
    }
  });
  // Times are for 500 calls: 0.3 s against 0.1 s makes 0.2 * 1000 / 500 = 0.4 ms per call.
  bench::report_at_most("what the pipeline adds to a read_file", (piped - bare) * 1000 / calls, 1, "ms");
}

void budget_of_a_large_result() {
  os::TemporaryFolder spill = os::TemporaryFolder::create("spill").value();
  // The tool is only passed to apply and never executed here, so it gets no function.
  auto tool = tools::make_tool({}, nullptr);
  auto budgeting = [&](std::size_t bytes) {
    // The text is made once, when budgeting is called, and kept in the lambda, so that making it
    // isn't timed.
    return [&, result = json::object({{"stdout", numbered_lines(bytes)}})] {
      // A new budget with a new id for each round, so that no round starts with what an earlier
      // one has used up.
      bench::keep(
          pipeline::ResultBudget({spill.path(), uuid_v4(), 200'000, true}).apply(*tool, "call", result));
    };
  };
  // Four times the bytes may take at most five times as long, which rules out work that grows with
  // the square of the size.
  bench::compare("budget 20 MB / budget 5 MB", 5, budgeting(20'000'000), budgeting(5'000'000));
}

// The whole call comes in one delta. Its arguments are JSON inside a JSON string, hence the
// escaped quotes.
constexpr std::string_view echo_chunk =
    R"({"choices":[{"delta":{"tool_calls":[{"index":0,"id":"call","function":{"name":"run_command",)"
    R"("arguments":"{\"command\":\"echo hi\"}"}}]},"finish_reason":"tool_calls"}]})";
constexpr std::string_view last_chunk =
    R"({"choices":[{"delta":{"content":"Done."},"finish_reason":"stop"}]})";

void steps_of_a_run() {
  constexpr int steps = 20;
  std::atomic<int> replies = 0;
  auto model = net::HttpServer::start([&](net::HttpExchange& exchange) {
    bench::keep(exchange.read_body(1 << 20));
    exchange.begin(200, {});
    // Counted before the comparison: requests 1 to 20 get the echo call, and request 21 gets the
    // closing text.
    exchange.write(net::sse_frame("", ++replies > steps ? last_chunk : echo_chunk) +
                   net::sse_frame("", "[DONE]"));
    exchange.finish();
  });
  Project project;
  // Set before the run, so that the model requests go to the local server.
  project.request.proxy_base_url = model->origin();
  runs::RunManager manager(project.services, std::make_shared<builtin::BriselAdapter>(project.services));

  double seconds = bench::seconds([&] {
    // Without this a second round would get the closing text at its first request.
    replies = 0;
    auto ended = manager.run(project.request, project.events, {});
    // Twenty steps need 21 requests; any other number means that the time divided below is not
    // that of 20 steps.
    if (!ended || replies != steps + 1) fatal("the run did not take all its steps");
  });
  bench::report_at_most("a step of a 20-step run of `echo`", seconds * 1000 / steps, 8, "ms");
}

}  // namespace

int main() {
  overhead_of_a_read();
  budget_of_a_large_result();
  steps_of_a_run();
}
