#include "agent/tools/commands/long_running.h"
#include "agent/tools/processes/process_tools.h"
#include "agent/tools/tool_fixture.h"
#include "base/regex.h"
#include "base/task/task_group.h"
#include "base/text.h"
#include "net/http_client.h"
#include "os/run.h"
#include "support/scoped_env.h"

namespace zuvo::tools {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using CommandTools = ToolTest;

TEST_F(CommandTools, AFailingCommandIsAResultAndSeesNoKey) {
  ScopedEnv key("OPENAI_API_KEY", "secret");
  ScopedEnv other("OWN_SETTING", "kept");
  EXPECT_THAT(
      use("run_command", {{"command", "echo $OPENAI_API_KEY $OWN_SETTING $GIT_PAGER; echo bad >&2; exit 3"}}),
      IsJson(R"({"exit_code": 3, "stdout": "kept cat\n", "stderr": "bad\n", "truncated": false})"));
  EXPECT_THAT(use("run_command", {{"command", "head -c 2097152 /dev/zero"}}),
              HasJson(R"({"truncated": false})"));
}

TEST_F(CommandTools, AnApprovalLetsALinePastTheAnalysisOnce) {
  std::string line = "echo fine # it's a comment";
  services->approved_commands.remember(project.path(), line);
  EXPECT_EQ(text_of("stdout", "run_command", {{"command", line}}), "fine\n");
  EXPECT_FALSE(services->approved_commands.take(project.path().native(), line));
  EXPECT_THAT(attempt("run_command", {{"command", "sudo true"}}),
              FailsWith(HasSubstr("Command validation failed: Command is forbidden")));
}

TEST_F(CommandTools, ACancelledCommandLeavesNoDescendant) {
  must(os::run({.program = "mkfifo", .args = {project / "started"}}));
  std::string pid;
  TaskGroup tasks;
  tasks.spawn([&] {
    pid = text::trim(must(os::run({.program = "cat", .args = {project / "started"}})).output);
    cancel.cancel();
  });
  EXPECT_FALSE(attempt("run_command", {{"command", "sleep 600 & echo $! > started; wait"}}));
  tasks.join();
  EXPECT_THAT(os::read_bytes("/proc/" + pid + "/cmdline").value_or(""), Not(HasSubstr("sleep")));
}

TEST_F(CommandTools, TheTestCommandIsTheFirstThatTheProjectReallyHas) {
  project.file("package.json", R"({"scripts": {"test": "echo no test specified"}})")
      .file("makefile", "tests:\n");
  EXPECT_THAT(text_of("error", "run_tests", {}), HasSubstr("No test command detected"));
  project.file("makefile", "test: ; @echo fine\n");
  EXPECT_THAT(use("run_tests"), HasJson(R"({"command": "make test", "passed": true, "stdout": "fine\n"})"));
}

TEST_F(CommandTools, EachProjectFileCountsOnlyInItsTurnAndAsTheTableSays) {
  testing::TempDir bin;
  for (auto program : {"npm", "cargo", "pytest", "make"}) bin.script(program, "echo ${0##*/} $*");
  ScopedEnv path("PATH", bin.path().string() + ":" + os::env("PATH").value_or(""));
  const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::string>> cases = {
      {{{"package.json", R"({"scripts": {"test": "echo no test specified"}})"}, {"Cargo.toml", ""}},
       "cargo test"},
      {{{"package.json", R"({"scripts": {"test": " \n "}})"}, {"pyproject.toml", ""}}, "pytest"},
      {{{"package.json", R"({"scripts": {"test": 1}})"}, {"pytest.ini", ""}}, "pytest"},
      {{{"package.json", R"({"scripts": ["test"]})"}, {"setup.cfg", ""}}, "pytest"},
      {{{"package.json", "{"}, {"Makefile", "all:\r\ntest : all\r\n"}}, "make test"},
      {{{"package.json", R"({"scripts": {"test": "jest"}})"}, {"Makefile", "test:\n"}}, "npm test"},
      {{{"Makefile", "\xff"}, {"makefile", "test: build"}}, "make test"},
      {{{"Makefile", "  test:\ntests:\nTest:\n"}, {"makefile", "test:\n"}}, ""},
  };
  for (const auto& [files, command] : cases) {
    testing::TempProject case_project;
    for (const auto& [name, content] : files) case_project.file(name, content);
    sandbox::PathGuard case_guard{case_project.path(), "workspace"};
    auto result = must(tools.find("run_tests")->execute({json::object({}), &case_guard, cancel}));
    auto expected =
        command.empty()
            ? R"({"checked": ["package.json", "Cargo.toml", "pyproject.toml", "pytest.ini",
                             "setup.cfg", "Makefile"]})"
            : fmt::format(R"({{"command": "{}", "passed": true, "stdout": "{}\n"}})", command, command);
    EXPECT_THAT(result, HasJson(expected)) << files.front().second;
  }
}

TEST(LongRunning, TellsServersFromCommandsThatEnd) {
  for (auto line : {"npm run dev", "cd web && npm start", "PORT=3000 pnpm dev", "npx --yes vite",
                    "python -m http.server 8000", "(next dev)", "nohup node a.js", "cmd > out.log 2>&1 & ",
                    "'C:\\tools\\vite.exe'", "a || nohup x", "true\u00A0& npm\u2003start"})
    EXPECT_TRUE(command_keeps_running(line)) << line;
  for (auto line : {"", "npm test", "vite build", "node a.js & echo started", "echo 'npm start'",
                    "sudo -E npm start", "cmd &> log", "npm run '' dev", "npx", "a \\&", "NPM START", "||"})
    EXPECT_FALSE(command_keeps_running(line)) << line;
  EXPECT_THAT(
      local_urls("http://localhost:5173/ http://0.0.0.0:5173/app <HTTPS://LOCALHOST:8443> http://localhost/"),
      ElementsAre("http://localhost:5173/", "https://localhost:8443"));
  EXPECT_THAT(
      local_urls(
          "Serving HTTP on 127.0.0.1 port 8000 (http://127.0.0.1:8000/) ... (see http://[::1]:9000/a_(b))"),
      ElementsAre("http://127.0.0.1:8000/", "http://localhost:9000/a_(b)"));
  EXPECT_THAT(local_urls("http://localhost:99999 http://localhost:1 http://localhost:12 http://localhost:13 "
                         "http://localhost:14 http://localhost:15 http://localhost:16"),
              ElementsAre("http://localhost:99999", "http://localhost:12", "http://localhost:13",
                          "http://localhost:14", "http://localhost:15"));
}

// Lists the same processes every time, and knows no other answer.
struct ListingHost : AgentProcessHost {
  static Hosted<ProcessRecord> unknown() { return fail(terminal::PtyError::not_found()); }

  Hosted<ProcessRecord> start(const ProcessScope&, const ProcessStartRequest& request) override {
    started = request;
    return unknown();
  }
  Hosted<ProcessRecord> get(const ProcessScope&, std::string_view) override { return unknown(); }
  std::vector<ProcessRecord> list(const ProcessScope&) override { return records; }
  Hosted<terminal::OutputRead> read_output(const ProcessScope&, std::string_view,
                                           const terminal::OutputReadOptions&, const Cancel&) override {
    return fail(terminal::PtyError::not_found());
  }
  Hosted<> write(const ProcessScope&, std::string_view, std::string_view, const Cancel&) override {
    return fail(terminal::PtyError::not_found());
  }
  Hosted<ProcessRecord> stop(const ProcessScope&, std::string_view) override { return unknown(); }
  Hosted<> close(const ProcessScope&, std::string_view) override {
    return fail(terminal::PtyError::not_found());
  }

  std::vector<ProcessRecord> records;
  std::optional<ProcessStartRequest> started;
};

TEST_F(ToolTest, ProcessListPutsRunningAndNewerFirstAndKeepsTheHostsOrderOtherwise) {
  auto host = std::make_shared<ListingHost>();
  auto record = [](std::string id, std::int64_t started_at, bool running) {
    return ProcessRecord{.id = std::move(id),
                         .status = running ? protocol::PtySessionStatus(protocol::PtyRunning())
                                           : protocol::PtySessionStatus(protocol::PtyKilled()),
                         .started_at = started_at};
  };
  host->records = {record("b", 5, false), record("c", 5, false), record("a", 5, false), record("z", 1, true),
                   record("y", 9, false)};
  process_tools_register(tools, host, "run", services);
  std::vector<std::string> listed;
  for (const auto& entry : *json::View(use("process_list"))["processes"].array())
    listed.push_back(json::View(entry)["id"].text_or());
  EXPECT_THAT(listed, ElementsAre("z", "y", "b", "c", "a"));
}

TEST_F(ToolTest, ProcessArgumentsAreCheckedBeforeTheHostIsAsked) {
  auto host = std::make_shared<ListingHost>();
  process_tools_register(tools, host, "run", services);
  project.file("file");
  for (const auto& [tool, arguments, refusal] :
       std::vector<std::tuple<std::string, json::Value, std::string>>{
           {"process_start", json::object({{"command", " \t"}}), "Validation failed: command is empty"},
           {"process_start", json::object({{"command", "true"}, {"cwd", " file "}}),
            "Execution failed: cwd file is not usable: Invalid path: Not a directory"},
           {"process_write", json::object({{"id", "x"}, {"input", std::string(8193, 'a')}}),
            "Validation failed: input is 8193 bytes; the limit is 8192"},
           {"process_write", json::object({{"id", "x"}, {"input", 5}}),
            "Validation failed: input must be a string"},
           {"process_stop", json::object({{"id", " "}}),
            "Validation failed: id must be a process id from process_list"},
       })
    EXPECT_THAT(tools.find(tool)->execute({arguments, &guard, cancel}), FailsWith(refusal)) << refusal;
  EXPECT_FALSE(host->started);

  EXPECT_FALSE(attempt("process_start", {{"command", "true"}, {"name", " " + std::string(70, 'n') + " "}}));
  EXPECT_EQ(host->started->name, std::string(60, 'n') + "…");
}

TEST_F(ToolTest, LongLivedProcessesAreOnlyForATrustedProjectInAModeThatOffersThem) {
  using protocol::RunMode;
  EXPECT_FALSE(tools_mode_has_process_start(ToolSet(), RunMode::Agent, nullptr));
  EXPECT_FALSE(tools_mode_has_process_start(tools, RunMode::Agent, &guard));
  process_tools_register(tools, std::make_shared<ListingHost>(), "run", services);
  sandbox::PathGuard untrusted{project.path(), "workspace", true};
  for (auto [mode, guarded, offered] : {std::tuple{RunMode::Agent, &guard, true},
                                        {RunMode::Ask, nullptr, true},
                                        {RunMode::Agent, &untrusted, false},
                                        {RunMode::Plan, &guard, false},
                                        {RunMode::Chat, &guard, false}})
    EXPECT_EQ(tools_mode_has_process_start(tools, mode, guarded), offered) << static_cast<int>(mode);

  // A later tool of the same name takes the earlier one's place.
  tools.add(
      make_tool(tools.find("glob")->spec(), [](const ToolCall&) -> ToolResult { return json::Value(1); }));
  EXPECT_EQ(use("glob"), json::Value(1));
}

TEST_F(ToolTest, ProcessListShowsTheFirstFortyAndWhoseEachIs) {
  auto host = std::make_shared<ListingHost>();
  for (int number = 0; number < 41; ++number)
    host->records.push_back({.id = std::to_string(number), .started_at = 100 - number});
  host->records[0].run_id = "run";
  host->records[1].run_id = "earlier";
  process_tools_register(tools, host, "run", services);
  auto listed = use("process_list");
  EXPECT_THAT(listed, HasJson(R"({"total": 41, "note": "Showing 40 of 41."})"));
  std::vector<std::string> owners;
  for (const auto& entry : *json::View(listed)["processes"].array())
    owners.push_back(json::View(entry)["owner"].text_or());
  EXPECT_EQ(owners.size(), 40u);
  EXPECT_THAT(std::span(owners).first(3), ElementsAre("this_run", "earlier_run", "user"));
  host->records.pop_back();
  EXPECT_FALSE(json::View(use("process_list"))["note"].exists());
}

class ProcessTools : public ToolTest {
 protected:
  ProcessTools() {
    process_tools_register(tools, std::make_shared<PtyProcessHost>(std::make_shared<terminal::PtyManager>()),
                           "run", services);
  }

  std::string start(std::string_view command) const {
    return text_of("id", "process_start", {{"command", command}});
  }
};

TEST_F(ProcessTools, AServerIsAwaitedReportedAndStopped) {
  project.file("server.js",
               "const s = require('http').createServer((_, r) => r.end()).listen(0, '127.0.0.1', () => "
               "console.log(`http://127.0.0.1:${s.address().port}/ up`))");
  auto id = start("node server.js");
  auto output =
      use("process_output", {{"id", id}, {"since", 0}, {"until_regex", " up"}, {"wait_ms", 30'000}});
  net::HttpRequest request{.url = json::View(output)["urls"][0].text_or()};
  EXPECT_TRUE(net::HttpClient().send(request, {}));

  EXPECT_EQ(text_of("status", "process_stop", {{"id", id}}), "killed");
  EXPECT_FALSE(net::HttpClient().send(request, {}));
  EXPECT_THAT(attempt("process_write", {{"id", id}, {"input", "q"}}),
              FailsWith(HasSubstr("has already ended")));
  use("process_close", {{"id", id}});
  EXPECT_THAT(use("process_list"), IsJson(R"({"processes": [], "total": 0})"));
}

TEST_F(ProcessTools, PagingColouredOutputRepeatsNothing) {
  auto id = start(R"(read x; printf '\033[31mred\033[0m%s' "$x"; read y)");
  use("process_write", {{"id", id}, {"input", "typed"}, {"press_enter", true}});
  auto first =
      use("process_output", {{"id", id}, {"since", 0}, {"until_regex", "redtyped"}, {"wait_ms", 30'000}});
  EXPECT_THAT(first, HasJson(R"({"text": "typed\r\nredtyped", "matched": true})"));
  EXPECT_EQ(text_of("text", "process_output", {{"id", id}, {"since", first.at("next_cursor")}}), "");
}

TEST_F(ProcessTools, OutputThatScrolledOutIsReportedLostAndAnEndedProcessAnswersAtOnce) {
  auto id = start("head -c 5000000 /dev/zero | tr '\\0' a; exit 4");
  EXPECT_THAT(use("process_output", {{"id", id}, {"until_regex", "never"}, {"wait_ms", 30'000}}),
              HasJson(R"({"status": "exited", "exit_code": 4, "matched": false})"));
  EXPECT_THAT(use("process_output", {{"id", id}, {"since", 0}, {"tail_bytes", 3}}),
              HasJson(R"({"text": "aaa", "truncated": true,
                          "note": "Some output after `since` had already scrolled out of the buffer."})"));
  EXPECT_THAT(use("process_output", {{"id", id}, {"tail_bytes", 0}, {"wait_ms", 30'000}}),
              HasJson(R"({"text": "a", "note": "Only the newest tail_bytes are shown."})"));

  auto quiet = start("sleep 600");
  EXPECT_THAT(use("process_output", {{"id", quiet}, {"wait_ms", 100}}),
              HasJson(R"({"text": "", "next_cursor": 0, "truncated": false, "timed_out": true})"));
}

TEST_F(ProcessTools, AnAwaitedPatternMustBeValidAndSmall) {
  // Each \w is a class of all Unicode's word characters: a search may compile this, an awaited pattern may
  // not.
  std::string large = R"(\w{300})";
  ASSERT_TRUE(Regex::compile(large));
  for (const auto& [pattern, error] :
       {std::pair{std::string("(up"), "missing )"}, std::pair{large, "too large"}}) {
    EXPECT_THAT(attempt("process_output", {{"id", "x"}, {"until_regex", pattern}}),
                FailsWith(AllOf(HasSubstr("until_regex is not a valid regex: "), HasSubstr(error))))
        << error;
  }
}

TEST_F(ProcessTools, AnIdIsAUuidInAnyOfItsForms) {
  auto id = start("sleep 600");
  for (const auto& form : {text::ascii_upper(id), "{" + id + "}", "urn:uuid:" + id})
    EXPECT_THAT(use("process_output", {{"id", form}}), HasJson(R"({"status": "running"})")) << form;
  EXPECT_THAT(
      attempt("process_output", {{"id", "nope"}}),
      FailsWith("Execution failed: No process nope in this workspace. Call process_list for current ids."));
}

TEST_F(ProcessTools, ASixthProcessAndAnotherWorkspacesAreRefused) {
  std::string id;
  for (int count = 0; count < 5; ++count) id = start("echo up; sleep 600");
  EXPECT_THAT(attempt("process_start", {{"command", "true"}}),
              FailsWith(HasSubstr("This run already has 5 processes running.")));
  guard.workspace_id = "another";
  EXPECT_THAT(attempt("process_stop", {{"id", id}}),
              FailsWith(HasSubstr("No process " + id + " in this workspace.")));
}

}  // namespace
}  // namespace zuvo::tools
