// The interface and the back end meet only by name, so no compiler holds one against the other.
#include <map>
#include <set>
#include <utility>
#include <variant>

#include "base/regex.h"
#include "base/text.h"
#include "base/uuid.h"
#include "commands/areas.h"
#include "flows/agent_flow.h"
#include "os/file.h"
#include "protocol/events.h"
#include "protocol/manifest.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

using Names = std::set<std::string>;

const Path repository = ZUVO_REPOSITORY;

// A file of the page's that this test writes from what the back end declares or sends. The test fails while
// the file differs; with ZUVO_TEST_WRITE_GENERATED=1 in its environment it writes the file instead.
void expect_generated(const Path& relative, std::string_view content) {
  auto path = repository / relative;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing sets the environment while tests run
  const char* writing = std::getenv("ZUVO_TEST_WRITE_GENERATED");
  if (writing != nullptr && std::string_view(writing) == "1") must(os::replace_file(path, content));
  EXPECT_EQ(os::read_text(path).value_or(""), content)
      << relative.string() << " is out of date: run this test with ZUVO_TEST_WRITE_GENERATED=1";
}

Names first_groups(const Regex& pattern, std::string_view source) {
  Names found;
  for (const auto& match : pattern.find_all(source)) found.emplace(match[1]);
  return found;
}

Names event_names(std::string_view source) {
  return first_groups(Regex(R"re("([a-z-]+://[a-z-]+)")re"), source);
}

std::string back_end_sources() {
  std::string sources;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(repository / "src"))
    if (entry.is_regular_file() && !entry.path().native().ends_with(".test.cpp"))
      sources += must(os::read_bytes(entry.path()));
  return sources;
}

TEST(InterfaceContract, EveryCommandThatThePageCallsExistsAndReadsEachKeyThatItSends) {
  auto source = must(os::read_text(repository / "ui/src/lib/platform/ipc/command-table.ts"));
  auto calls = Regex(R"(^  (\w+): \[([^\]]*)\])", {.multi_line = true}).find_all(source);
  ASSERT_FALSE(calls.empty());

  const auto& rows = commands::all_commands().rows();
  for (const auto& call : calls) {
    auto row = rows.find(call[1]);
    if (row == rows.end()) {
      ADD_FAILURE() << "the back end has no command " << call[1];
      continue;
    }
    Names read(row->second.keys.begin(), row->second.keys.end());
    EXPECT_THAT(first_groups(Regex(R"re("(\w+)")re"), call[2]), ::testing::IsSubsetOf(read)) << call[1];
  }
}

// The commands that the page never sends. Other callers use them, or they are kept as names that answer
// without doing anything.
const Names unsent_commands = {
    "bg_agent_get",     "bg_agent_set_max_parallel", "browser_select",      "git_diffs",
    "hooks_write_file", "ollama_registry_fetch",     "ollama_search_fetch", "org_plugins_clear",
    "run_steer",        "window_state_load",         "window_state_save",   "workspace_close",
    "workspace_recent", "workspace_write_binary",
};

// The back end announces these, and the page learns the same from the answers of its own commands: a
// session that the back end ended shows as the next refused call to the service.
const Names unheard_events = {"mcp://removed", "session://changed"};

Names page_events() {
  return event_names(must(os::read_text(repository / "ui/src/lib/platform/ipc/events.ts")));
}

// The page's own address has the form of an event name too.
Names sent_events() {
  auto sent = event_names(back_end_sources());
  sent.erase(std::string(protocol::manifest::page_origin));
  return sent;
}

Names page_commands() {
  auto source = must(os::read_text(repository / "ui/src/lib/platform/ipc/command-table.ts"));
  return first_groups(Regex(R"(^  (\w+): \[)", {.multi_line = true}), source);
}

TEST(InterfaceContract, EveryCommandIsSentByThePageOrNamedAsUnsent) {
  auto sent = page_commands();
  ASSERT_FALSE(sent.empty());
  for (const auto& row : commands::all_commands().rows()) {
    std::string command(row.first);
    EXPECT_NE(sent.contains(command), unsent_commands.contains(command)) << command;
  }
  for (const auto& name : unsent_commands)
    EXPECT_TRUE(commands::all_commands().rows().contains(name)) << name;
}

TEST(InterfaceContract, EveryEventOfTheBackEndIsHeardOrNamedAsUnheard) {
  auto heard = page_events();
  auto sent = sent_events();
  for (const auto& event : sent) EXPECT_NE(heard.contains(event), unheard_events.contains(event)) << event;
  for (const auto& event : unheard_events) EXPECT_TRUE(sent.contains(event)) << event;
}

TEST(InterfaceContract, EveryEventThatThePageListensToHasASender) {
  auto awaited = page_events();
  ASSERT_FALSE(awaited.empty());
  auto sent = sent_events();
  for (const auto& event : awaited) EXPECT_TRUE(sent.contains(event)) << event;
}

// A member's JSON form as the page reads it: its kind as the only key, or "names" with an enum's names, and
// "nullable" or "leftOut" when it may be missing. Keys, as the page's compiler keeps them where it widens
// values.
std::string wire_type_text(const json::WireType& type, bool left_out) {
  using Kind = json::WireType::Kind;
  std::string form;
  if (type.kind == Kind::Names) {
    std::vector<std::string> names;
    for (auto name : type.names) names.push_back(json::write(name) + ": true");
    form = R"("names": {)" + text::join(names, ", ") + "}";
  } else {
    const std::map<Kind, std::string_view> kinds = {{Kind::Text, "string"},
                                                    {Kind::Number, "number"},
                                                    {Kind::Boolean, "boolean"},
                                                    {Kind::List, "list"},
                                                    {Kind::Other, "unknown"}};
    form = json::write(kinds.at(type.kind)) + ": true";
  }
  if (left_out) return form + R"(, "leftOut": true)";
  return type.nullable ? form + R"(, "nullable": true)" : form;
}

// Each event's fields, in the order of its table. The host adds the run's id to every payload.
template <std::size_t... Index>
std::string wire_events_file(std::index_sequence<Index...>) {
  std::vector<std::string> events;
  auto add = [&]<class Event>(std::type_identity<Event>) {
    auto shapes = json::table_of<Event>().shapes();
    if (std::ranges::none_of(shapes, [](const auto& shape) { return shape.key == "run_id"; }))
      shapes.insert(shapes.begin(), {.key = "run_id", .type = {.kind = json::WireType::Kind::Text}});
    std::vector<std::string> fields;
    for (const auto& [key, type, left_out] : shapes)
      fields.push_back(fmt::format("    {}: {{{}}}", json::write(key), wire_type_text(type, left_out)));
    events.push_back(
        fmt::format("  {}: {{\n{}\n  }}", json::write(Event::tag.name), text::join(fields, ",\n")));
  };
  (add(std::type_identity<std::variant_alternative_t<Index, protocol::AgentEvent>>()), ...);
  return "{\n" + text::join(events, ",\n") + "\n}\n";
}

// The page's types of the events, and the keys that its decoder may read, come from this file
// (ui/src/lib/platform/ipc/run-event.ts), so the compiler refuses a key or a form that the back end does not
// write.
TEST(InterfaceContract, ThePageKnowsEachEventByTheFieldsThatTheBackEndWrites) {
  expect_generated("ui/src/lib/platform/ipc/wire-events.json",
                   wire_events_file(std::make_index_sequence<std::variant_size_v<protocol::AgentEvent>>()));
}

// Each code of a failed command that the page acts on, as it names it: failedWith(error, "code").
TEST(InterfaceContract, EveryFailureCodeThatThePageActsOnIsSentByTheBackEnd) {
  Names acted_on;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(repository / "ui/src/lib")) {
    auto name = entry.path().filename().native();
    if (!entry.is_regular_file() || name.ends_with(".test.ts") || name.ends_with(".test.tsx")) continue;
    acted_on.merge(
        first_groups(Regex(R"re(failedWith\([^,()]+, "(\w+)"\))re"), must(os::read_text(entry.path()))));
  }
  ASSERT_GE(acted_on.size(), 2U);
  auto sources = back_end_sources();
  auto sent = first_groups(Regex(R"re(IpcError::rejected\("(\w+)")re"), sources);
  sent.merge(first_groups(Regex(R"re(\.with_code\("(\w+)"\))re"), sources));
  EXPECT_THAT(acted_on, ::testing::IsSubsetOf(sent));
}

// A failed command's type and message, as the page receives them, by what the page takes them for.
using Failures = std::map<std::string, std::pair<std::string, std::string>>;

std::pair<std::string, std::string> failure(const json::Value& error) {
  return {json::View(error)["type"].text_or(), json::View(error)["message"].text_or()};
}

// One of each failure that the page tells apart by its words, as the back end sends it.
Failures failures_known_by_their_words() {
  Failures failures;
  AgentFlow flow{call("ask_user",
                      R"({"questions": [{"header": "Colour", "question": "Which?",
                                         "options": [{"label": "Red"}, {"label": "Blue"}]}]})",
                      "ask")};
  auto& driver = flow.driver;
  failures["missingFile"] = failure(driver.error("workspace_read_file", {{"path", "gone.txt"}}));
  auto run = flow.start("Ask me", {{"allowUserQuestions", true}});
  flow.line_of(run, "user_input_required");
  failures["refusedAnswer"] = failure(driver.error("run_answer", {{"runId", run}, {"toolCallId", "ask"}}));
  const std::string ended_run = "9b2f4c1e-6d3a-4f5b-8c7d-0e1f2a3b4c5d";
  failures["expiredQuestion"] =
      failure(driver.error("run_answer", {{"runId", ended_run}, {"toolCallId", "ask"}, {"skipped", true}}));
  failures["vanishedFolder"] = failure(driver.error("workspace_open", {{"path", "/zuvo-gone/project"}}));
  driver.ok(
      "agent_auth_set_tokens",
      {{"tokens",
        R"({"access_token": "a", "refresh_token": "unknown", "device_id": "d", "expires_at": 1})"_json}});
  failures["expiredSession"] = failure(driver.error("run_start", {{"request", flow.request("Hi")}}));
  // With the session gone, a run ends with the sign-in session's own sentence, which the page takes for
  // signed out wherever it meets it.
  auto signed_out = flow.end_of(flow.start("Hi again", {{"conversationId", uuid_v4()}}));
  failures["signedOut"] = {json::View(signed_out)["payload"]["code"].text_or(),
                           json::View(signed_out)["payload"]["message"].text_or()};
  return failures;
}

// The page's test holds its matchers against these (ui/src/lib/platform/ipc/errors.test.ts), so that
// rewording one of the sentences on either side fails a test.
TEST(InterfaceContract, EachFailureThatThePageKnowsByItsWordsIsWrittenDownAsTheBackEndSendsIt) {
  std::string module =
      "// Written by tests/flows/interface_contract.test.cpp: the failures that the page tells apart\n"
      "// by their words, as the back end sends them. Run that test with ZUVO_TEST_WRITE_GENERATED=1\n"
      "// to write it again.\n"
      "export const BACK_END_FAILURES = {\n";
  for (const auto& [name, sent] : failures_known_by_their_words())
    module += fmt::format("  {}: {{\n    type: {},\n    message: {},\n  }},\n", name, json::write(sent.first),
                          json::write(sent.second));
  expect_generated("ui/src/testing/back-end-failures.ts", module + "} as const;\n");
}

}  // namespace
}  // namespace zuvo::testing
