// The records that the back end reads.
#include "protocol/account.h"
#include "protocol/application.h"
#include "protocol/bg_agent.h"
#include "protocol/browser.h"
#include "protocol/compaction.h"
#include "protocol/event_line.h"
#include "protocol/flags.h"
#include "protocol/git.h"
#include "protocol/ollama.h"
#include "protocol/organization.h"
#include "protocol/questions.h"
#include "protocol/run_request.h"
#include "protocol/search.h"
#include "protocol/tool_servers.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::protocol {
namespace {

using testing::FailsWith;
using testing::HasJson;
using ::testing::HasSubstr;
using testing::IsJson;

// The usual UUID spelling, lower case with dashes. Reading a run id gives this spelling whatever
// accepted form it came in.
constexpr std::string_view id = "0a1b2c3d-0000-4000-8000-00000000000f";

// Reads `base` with the members of `changes` put over it.
template <class T>
Result<T> read_changed(json::Object base, std::string_view changes) {
  // Held in a variable because the loop below walks members that belong to it.
  json::Value parsed = testing::parse_json(changes);
  // A member is replaced whole, not merged: {"model":{"provider":"p"}} keeps nothing of the base's
  // model. A key in another spelling does not replace the base's but stands beside it, which is
  // how some cases below get a field twice.
  for (const auto& member : parsed.get_object()) base[member.key()] = member.value();
  return json::from_value<T>(base);
}

// What reading `text` as a T fails with, or "" when it reads.
template <class T>
std::string read_error(std::string_view text) {
  auto read = json::read<T>(text);
  return read ? "" : read.error().message;
}

// Holds just the five members that a RunRequest needs, so a test states only what it adds or
// replaces. The result is returned unopened, to serve tests that expect a value and tests that
// expect a failure.
Result<RunRequest> run_request(std::string_view changes = "{}") {
  return read_changed<RunRequest>(
      json::object({{"runId", id},
                    {"conversationId", id},
                    {"mode", "agent"},
                    {"prompt", ""},
                    {"model", R"({"provider":"p","model":"m","temperature":0.7})"_json}}),
      changes);
}

TEST(RunRequest, FiveFieldsAreEnough) {
  // The three extra members must change nothing. browserDeviceId is unknown; compression_ratio is
  // not a spelling that this record reads, though CompactSessionRequest does; and null permissions
  // count as absent.
  auto request = run_request(R"({"browserDeviceId":1,"compression_ratio":0.5,"permissions":null})").value();
  // Members not named here must equal the struct's own defaults. The engine and the two compaction
  // settings are spelled out to pin the values that absence gives.
  EXPECT_EQ(request, (RunRequest{.run_id = std::string(id),
                                 .conversation_id = std::string(id),
                                 .mode = RunMode::Agent,
                                 .model = {"p", "m", 0.7f},
                                 .engine = EngineId::Brisel,
                                 .auto_compact = true,
                                 .auto_compact_threshold_pct = 90}));
}

TEST(RunRequest, EmptyPermissionsAreTheCautiousDefaults) {
  // Each key falls back alone, so an object with only "approvalLevel":"auto" would still refuse
  // the network.
  EXPECT_THAT(run_request(R"({"permissions":{}})").value().permissions, IsJson(R"({
    "approvalLevel":"manual", "autoApproveReads":true, "requireDiffApproval":true, "allowNetwork":false,
    "sessionAllowCommonShell":true, "standingGrants":[], "sessionGrants":{"execute":false,"writePaths":[]}})"));
}

TEST(RunRequest, KeepsEveryOptionThatTheInterfaceSends) {
  // Several values sit at a limit. 255 is the most that maxHelpers holds and 4294967295 the most
  // that contextWindow holds, while maxSecs goes one past 32 bits and so needs a wider type. The
  // threshold of 150 shows that a percentage over 100 is neither refused nor cut down.
  constexpr std::string_view options = R"({
    "history":[{"role":"user","content":""}],
    "attachments":[{"id":"a","name":"n","contentType":"text/plain","dataBase64":"","extractedText":"t"}],
    "workspaceId":"w", "workspaceRoot":"/p", "planContext":{"planId":"p","stepId":"1","summary":"s"},
    "engine":"claude-code", "proxyBaseUrl":"u", "compressionRatio":0.3,
    "localRuntime":{"baseUrl":"b","numCtx":1,"maxOutputTokens":2,"maxTurns":3,"keepAlive":"5m","compactPrompt":true},
    "permissions":{"approvalLevel":"auto","standingGrants":[{"id":"g","command":"ls","scope":""}]},
    "thoroughReasoning":true, "reasoningEffort":"low", "speed":"fast", "enableSubagents":true,
    "directRouting":true, "helperLimits":{"maxHelpers":255},
    "instructions":{"notices":["n"],
      "rules":[{"id":"r","scope":"org","label":"l","text":"t","truncated":true,"codexNative":true}],
      "skills":[{"name":"s","description":"d","scope":"imported","dir":"/s","allowedTools":["x"]}],
      "scopedRules":[{"id":"r","scope":"user","label":"l","globs":["*.c"],"text":"t"}]},
    "instructionsDisabled":["r"], "importExternalSkills":true, "invokedSkill":"s",
    "invokedCommand":{"name":"c","args":"a"}, "contextWindow":4294967295, "contextWindowConfigured":true,
    "autoCompact":false, "autoCompactThresholdPct":150, "livePlan":[{"id":"s1","title":"t","status":"blocked"}],
    "progressNotes":["n"], "allowUserQuestions":true,
    "limits":{"maxUsdMicros":1,"maxSteps":50,"maxSecs":4294967296}})";
  // The request is written again and searched for each member given, so an option that is dropped
  // or renamed on the way fails the test, while added defaults do not.
  EXPECT_THAT(run_request(options).value(), HasJson(options));
}

TEST(RunRequest, ReadsOtherSpellingsAsTheUsualOnes) {
  // The values differ from the defaults of true and 90, so a spelling that was silently ignored
  // would show up as a difference.
  auto usual = run_request(R"({"contextWindow":9,"contextWindowConfigured":true,"autoCompact":false,
                               "autoCompactThresholdPct":5})")
                   .value();
  // "default" names the same engine as leaving the key out.
  EXPECT_EQ(run_request(R"({"context_window":9,"context_window_configured":true,"auto_compact":false,
                            "auto_compact_threshold_pct":5,"engine":"default"})"),
            usual);
  // Upper case without dashes, in braces, and as a URN: each must come out in the usual spelling.
  for (std::string_view form : {"0A1B2C3D00004000800000000000000F", "{0a1b2c3d-0000-4000-8000-00000000000f}",
                                "urn:uuid:0a1b2c3d-0000-4000-8000-00000000000f"}) {
    EXPECT_EQ(run_request(json::write(json::object({{"runId", form}}))).value().run_id, id);
  }
}

TEST(RunRequest, OneBadValueRefusesTheWhole) {
  // Each change spoils one value of a request that otherwise reads. 200000.0 is refused for its
  // form although it is whole, and 4294967296 and 256 are one more than their types hold. Both
  // spellings of autoCompact together count as one field given twice, reported under its usual
  // name. The missing `model` is the name inside the model's object, not the request's member. The
  // scope "imported" suits a skill but not a rule.
  std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"history":null})", "invalid type: null"},
      {R"({"engine":"Codex"})", "unknown variant `Codex`"},
      {R"({"runId":"abc"})", "UUID"},
      {R"({"contextWindow":200000.0})", "floating point `200000.0`"},
      {R"({"contextWindow":4294967296})", "expected u32"},
      {R"({"autoCompactThresholdPct":256})", "expected u8"},
      {R"({"autoCompact":true,"auto_compact":true})", "duplicate field `autoCompact`"},
      {R"({"model":{"provider":"p"}})", "missing field `model`"},
      {R"({"permissions":{"allowNetwork":"true"}})", "expected a boolean"},
      {R"({"helperLimits":[]})", "invalid length 0, expected struct HelperLimits with 1 element"},
      {R"({"instructions":{"rules":[{"scope":"imported"}]}})", "unknown variant `imported`"},
      {R"({"permissions":{"approvalLevel":"Manual"}})", "unknown variant `Manual`"},
      {R"({"permissions":{"approvalLevel":null}})", "invalid type: null"},
      {R"({"permissions":{"standingGrants":[{"id":"g","command":"ls"}]}})", "missing field `scope`"},
      {R"({"permissions":{"sessionGrants":null}})", "invalid type: null"},
      {R"({"model":{"provider":"p","model":"m"}})", "missing field `temperature`"},
      {R"({"model":{"provider":"p","model":"m","temperature":1,"maxTokens":4096.5}})", "floating point"},
      {R"({"planContext":{"planId":"p","stepId":"s","summary":null}})", "invalid type: null"},
      {R"({"helperLimits":{"maxHelpers":256}})", "expected u8"},
      {R"({"invokedCommand":{"name":"c","args":null}})", "invalid type: null"},
      // A value of an enumeration is its name, not an object that names it.
      {R"({"mode":{"agent":null}})", "invalid type: map, expected string"},
      {R"({"engine":{"codex":null}})", "invalid type: map, expected string"},
      {R"({"permissions":{"approvalLevel":{"auto":null}}})", "invalid type: map, expected string"},
      {R"({"instructions":{"rules":[{"id":"r","scope":{"org":null},"label":"l","text":"t"}]}})",
       "invalid type: map, expected string"},
      {R"({"instructions":{"scopedRules":[{"id":"r","scope":{"org":null},"label":"l","globs":[],"text":"t"}]}})",
       "invalid type: map, expected string"},
      {R"({"instructions":{"skills":[{"name":"s","description":"d","scope":{"org":null},"dir":"/s"}]}})",
       "invalid type: map, expected string"},
  };
  // Only the telling part of each message is compared, so its position or further wording may
  // change.
  for (auto [change, error] : cases) EXPECT_THAT(run_request(change), FailsWith(HasSubstr(error)));
}

TEST(CompactSessionRequest, AcceptsKeysWithUnderscores) {
  // The underscore spellings belong to this record's own keys; those inside local_runtime keep
  // their usual form. A compression ratio given as 1 is held as a real number and so is written as
  // 1.0.
  EXPECT_THAT(read_changed<CompactSessionRequest>(json::object({{"conversation_id", id}}), R"({
      "provider":"p", "model":"m", "context_window":1, "proxy_base_url":"u", "compression_ratio":1,
      "local_runtime":{"baseUrl":"b", "numCtx":1, "maxOutputTokens":2, "maxTurns":3}, "live_plan":[],
      "progress_notes":["n"]})")
                  .value(),
              HasJson(R"({"contextWindow":1, "proxyBaseUrl":"u", "compressionRatio":1.0,
                          "localRuntime":{"maxTurns":3}, "livePlan":[], "progressNotes":["n"]})"));
}

TEST(CompactSessionRequest, ThreeFieldsAreEnoughAndOneBadValueRefusesTheWhole) {
  auto base = json::object({{"conversationId", id}, {"provider", "p"}, {"model", "m"}});
  // An absent livePlan is null and thus differs from the empty list in the test above, whereas an
  // absent history or progressNotes is simply an empty list.
  EXPECT_THAT(read_changed<CompactSessionRequest>(base, "{}").value(), HasJson(R"({
      "history":[], "contextWindow":null, "proxyBaseUrl":null, "compressionRatio":null, "localRuntime":null,
      "livePlan":null, "progressNotes":[]})"));
  // The base already has conversationId, so adding conversation_id gives the same field twice,
  // even though both hold the same id.
  std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"conversationId":"abc"})", "UUID"},
      {R"({"conversation_id":"0a1b2c3d-0000-4000-8000-00000000000f"})", "duplicate field `conversationId`"},
      {R"({"progressNotes":null})", "invalid type: null"},
      {R"({"contextWindow":128000.5})", "floating point"},
      {R"({"localRuntime":{"numCtx":1,"maxOutputTokens":2,"maxTurns":3}})", "missing field `baseUrl`"},
  };
  for (auto [change, error] : cases)
    EXPECT_THAT(read_changed<CompactSessionRequest>(base, change), FailsWith(HasSubstr(error))) << change;
}

TEST(CompactSessionRequest, IsReadFromAnObjectOnlyAndSoIsItsLocalRuntime) {
  // The three needed values are all there and in order, so their content gives no reason to refuse
  // them.
  EXPECT_THAT(json::read<CompactSessionRequest>(fmt::format(R"(["{}", "p", "m"])", id)),
              FailsWith(HasSubstr("expected struct CompactSessionRequest")));
  // The same four values would do as an object. The next check shows that RunRequest treats its
  // localRuntime alike.
  EXPECT_THAT(
      read_changed<CompactSessionRequest>(json::object({{"conversationId", id}}),
                                          R"({"provider":"p", "model":"m", "localRuntime":["b",1,2,3]})"),
      FailsWith(HasSubstr("expected struct LocalRuntime")));
  EXPECT_THAT(run_request(R"({"localRuntime":["b",1,2,3]})"),
              FailsWith(HasSubstr("expected struct LocalRuntime")));
}

TEST(AttachRequest, ReadsTheLargestSequenceNumberExactly) {
  // This is 2^64 - 1. A detour through a double would round it to 2^64, which no longer fits, so
  // the number has to be read as an integer.
  auto request =
      read_changed<AttachRequest>(json::object({{"runId", id}}), R"({"afterSeq":18446744073709551615})");
  EXPECT_EQ(request.value().after_seq, UINT64_MAX);
}

TEST(Requests, ErrorsNameTheRecordThatWasExpected) {
  // The message names the record expected inside the list, not the list itself.
  EXPECT_THAT(json::read<std::vector<AttachRequest>>("[42]"),
              FailsWith(HasSubstr(", expected struct AttachRequest")));
  EXPECT_THAT(json::read<Bounds>("[1,2,3]"),
              FailsWith("invalid length 3, expected struct Bounds with 4 elements"));
  // The count covers the optional fields too, although an object needs no more than query.
  EXPECT_THAT(json::read<SearchOptions>("[]"), FailsWith(HasSubstr("struct SearchOptions with 6 elements")));
  // A field added to RunRequest changes this number.
  EXPECT_THAT(json::read<RunRequest>("[]"), FailsWith(HasSubstr("struct RunRequest with 34 elements")));
  // A list that gives only the required fields is still too short.
  std::pair<std::string, std::string_view> short_lists[] = {
      {read_error<SearchOptions>(R"(["q"])"), "SearchOptions with 6 elements"},
      {read_error<AttachRequest>(fmt::format(R"(["{}"])", id)), "AttachRequest with 2 elements"},
      {read_error<ModelConfig>(R"(["p","m",0.5])"), "ModelConfig with 4 elements"},
      {read_error<Attachment>(R"(["i","n","t","d"])"), "Attachment with 5 elements"},
      {read_error<PlanContext>(R"(["p","s"])"), "PlanContext with 3 elements"},
      {read_error<RuleText>(R"(["r","user","l","t"])"), "RuleText with 6 elements"},
      {read_error<SkillMeta>(R"(["s","d","user","/s"])"), "SkillMeta with 5 elements"},
      {read_error<InvokedCommand>(R"(["c"])"), "InvokedCommand with 2 elements"},
      {read_error<PluginDetail>(R"(["s","n"])"), "PluginDetail with 15 elements"},
      {read_error<RemoteFlag>("[true]"), "RemoteFlag with 2 elements"},
  };
  // Had a list been read after all, its error would be "" and contain none of the expected texts,
  // so the check would fail.
  for (const auto& [error, expected] : short_lists) EXPECT_THAT(error, HasSubstr(expected));
  // With all six values in place the list form is read.
  EXPECT_TRUE(json::read<SearchOptions>(R"(["q",true,false,false,"",""])"));
  // An exception to the short lists above: three of the four values are enough, as OrgRulePayload
  // does not ask for whole lists the way PluginDetail does.
  EXPECT_EQ(json::read<OrgRulePayload>(R"(["i","n","t"])").value().version, 0);
  EXPECT_THAT(json::read<McpServerInput>(R"({"name":"n"})"), FailsWith("missing field `transport`"));
  // These are read from objects alone; a list is the wrong kind, not the wrong length.
  EXPECT_THAT(json::read<PermissionSnapshot>("[]"),
              FailsWith(HasSubstr("expected struct PermissionSnapshot")));
  // The inner list could not be read as a flag either, but the error must concern the record as a
  // whole.
  EXPECT_THAT(json::read<SessionGrants>("[[]]"), FailsWith(HasSubstr("expected struct SessionGrants")));
  EXPECT_THAT(json::read<ResolvedInstructions>("[]"),
              FailsWith(HasSubstr("expected struct ResolvedInstructions")));
  EXPECT_THAT(json::read<AppSettings>("[]"), FailsWith(HasSubstr("expected struct AppSettings")));
}

// An empty expectation: the text reads.
TEST(Requests, SmallRecordsTakeTheirDefaultsAndRefuseWhatTheyCannotHold) {
  // The doubled braces are fmt's way to write a single one. Bounds takes whole, negative and
  // fractional numbers alike, while afterSeq and timeoutMs refuse even 5.0 and 1500.0. The stored
  // AuthTokens use underscores in their keys and RefreshResponse does not, so each refuses the
  // other's spelling.
  std::pair<std::string, std::string_view> cases[] = {
      {read_error<AttachRequest>(fmt::format(R"({{"runId":"{}","afterSeq":-1}})", id)), "invalid value"},
      {read_error<AttachRequest>(fmt::format(R"({{"runId":"{}","afterSeq":5.0}})", id)), "floating point"},
      {read_error<AttachRequest>(fmt::format(R"({{"runId":"{}","afterSeq":"5"}})", id)), "invalid type"},
      {read_error<AttachRequest>(fmt::format(R"({{"runId":"{}","afterSeq":null}})", id)),
       "invalid type: null"},
      {read_error<AttachRequest>(R"({"runId":"nope"})"), "invalid value"},
      {read_error<AnswerPayload>(R"({"header":"h","question":"q"})"), ""},
      {read_error<AnswerPayload>(R"({"header":"h","selected":[1]})"), "invalid type"},
      {read_error<AnswerPayload>(R"({"header":"h","selected":null})"), "invalid type: null"},
      {read_error<SearchOptions>(R"({"query":"a"})"), ""},
      {read_error<SearchOptions>(R"({"query":"a","caseSensitive":null})"), "invalid type: null"},
      {read_error<SearchOptions>(R"({"query":"a","include":["*.md"]})"), "invalid type: sequence"},
      {read_error<OllamaHttpRequest>(
           R"({"baseUrl":"b","path":"/","method":"GET","body":null,"timeoutMs":0})"),
       ""},
      {read_error<OllamaHttpRequest>(R"({"baseUrl":"b","path":"/","method":"GET","timeoutMs":1500.0})"),
       "floating point"},
      {read_error<Bounds>(R"({"x":0.5,"y":-2,"width":10.4,"height":18446744073709551615})"), ""},
      {read_error<CommitAuthor>(R"({"name":"n"})"), "missing field `email`"},
      {read_error<AuthTokens>(R"({"accessToken":"a","refreshToken":"r"})"), "missing field `access_token`"},
      {read_error<AuthTokens>(R"({"access_token":"a","refresh_token":"r","expires_at":null})"), ""},
      {read_error<AuthTokens>(R"({"access_token":"a","refresh_token":"r","expires_at":1.5})"),
       "floating point"},
      {read_error<RefreshResponse>(R"({"accessToken":"a"})"), "missing field `refreshToken`"},
      {read_error<AppSettings>(R"({"theme":"t","density":"d"})"), "missing field `accent`"},
      {read_error<AppSettings>(R"({"theme":null,"accent":"a","density":"d"})"), "invalid type: null"},
  };
  for (const auto& [error, expected] : cases) {
    // Every text contains the empty string, so HasSubstr would pass on any error; a case that must
    // read needs an exact comparison.
    if (expected.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_THAT(error, HasSubstr(expected));
  }
}

Result<PluginDetail> plugin(std::string_view changes) {
  // The slug and the name are the only two members that a plugin must have.
  return read_changed<PluginDetail>(json::object({{"slug", "s"}, {"name", "n"}}), changes);
}

TEST(PluginDetail, IsWrittenInOneFormThatReadsBackEqual) {
  // The input uses the lenient forms on purpose: a number for the version, a map for the files,
  // "text" for a rule's content, an unknown key, and keys out of order.
  auto detail = plugin(R"({"version":1.5, "unknown":1,
      "skills":[{"name":"k","files":{"b.md":"B","a.md":"A"}}], "rules":[{"name":"r","text":"T"}],
      "mcpServers":[{"name":"m","transport":"http","url":"u"}],
      "hooks":{"RunStart":[{"z":1,"a":2}],"PreToolUse":[]}})")
                    .value();
  // The one written form: the version is text, the files are a list sorted by path, and hooks are
  // sorted both by event and inside each entry. The unknown key is gone. The empty paths and
  // secretEnvNames are left out, while other empty lists stay as [].
  EXPECT_EQ(json::write(detail),
            R"({"slug":"s","name":"n","description":"","category":"","author":null,"version":"1.5",)"
            R"("homepageUrl":null,"iconUrl":null,"isFeatured":false,"skills":[{"name":"k","description":"",)"
            R"("files":[{"path":"a.md","content":"A"},{"path":"b.md","content":"B"}]}],)"
            R"("rules":[{"name":"r","content":"T"}],"commands":[],"mcpServers":[{"name":"m",)"
            R"("transport":"http","command":null,"args":[],"url":"u","env":{},"headerNames":[]}],)"
            R"("hooks":{"PreToolUse":[],"RunStart":[{"a":2,"z":1}]},)"
            R"("extras":{"mcps":[],"subagents":[],"commands":[],"hooks":[]}})");
  // This second reading meets the files as a list of entries, where the first met a map, so both
  // forms must lead to the same detail.
  EXPECT_EQ(json::read<PluginDetail>(json::write(detail)), detail);
}

TEST(PluginDetail, SaysWhyItIsRefused) {
  // Files that fit neither form give one message, whether the whole value is wrong or one entry
  // lacks its content. The case with a.md twice mixes an entry given as a list with one given as
  // an object; both are read, and then the repeated path is refused. A rule with both content and
  // text is reported under content, the main name.
  std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"version":[1]})", "version must be text or a number, not [1]"},
      {R"({"skills":[{"name":"k"}]})", "missing field `files`"},
      {R"({"skills":[{"name":"k","files":"a"}]})", "data did not match any variant of untagged enum Wire"},
      {R"({"skills":[{"name":"k","files":[{"path":"a.md"}]}]})",
       "data did not match any variant of untagged enum Wire"},
      {R"({"skills":[{"name":"k","files":[["a.md",""],{"path":"a.md","content":""}]}]})",
       "file `a.md` is listed twice"},
      {R"({"rules":[{"name":"r","content":"","text":""}]})", "duplicate field `content`"},
      {R"({"commands":[["c"]]})", "invalid length 1, expected struct PluginCommand with 2 elements"},
  };
  // Without HasSubstr the whole message has to match.
  for (auto [change, error] : cases) EXPECT_THAT(plugin(change), FailsWith(error));
}

TEST(PluginDetail, WritesANumberedVersionAsTheNumberIsPrinted) {
  // The text comes from the parsed number, so a trailing zero goes, as in 1.50, but a real number
  // keeps its point, as in 2.0. Null gives an empty version.
  for (auto [given, read] :
       {std::pair{"3", "3"}, {"-1", "-1"}, {"1.50", "1.5"}, {"2.0", "2.0"}, {"null", ""}})
    EXPECT_EQ(plugin(fmt::format(R"({{"version":{}}})", given)).value().version, read) << given;
  // Leniency ends with the version: null is refused for members that merely may be absent, and
  // text does not pass for a boolean.
  for (auto refused : {R"({"description":null})", R"({"isFeatured":"true"})", R"({"isFeatured":null})",
                       R"({"rules":null})", R"({"hooks":[]})", R"({"extras":null})"})
    EXPECT_FALSE(plugin(refused)) << refused;
}

TEST(PluginSummary, FillsOnlyTheEmptyInventoryLists) {
  // The records are given as lists that stop after the values of interest. The first server has
  // both a command and a URL, the second a null command, to show which of the two describes it.
  auto detail =
      plugin(R"({"rules":[["r","T"]], "commands":[["c",""]], "hooks":{"RunStart":[],"PreToolUse":[]},
      "mcpServers":[["local","stdio","run",[],"u"],["remote","http",null,[],"u"]],
      "extras":{"commands":[["listed"]]}})")
          .value();
  // The command wins over the URL. The plugin's own command "c" does not join "listed", because a
  // list that holds anything is left alone. Both events appear, sorted, although neither has a
  // hook, and the absent category becomes General.
  EXPECT_THAT(plugin_summary(detail),
              HasJson(R"({"category":"General", "rules":[{"name":"r","description":""}],
      "extras":{"mcps":[{"description":"run"},{"description":"u"}], "commands":[{"name":"listed"}],
                "hooks":[{"name":"PreToolUse"},{"name":"RunStart"}]}})"));
}

TEST(OrgPlugin, SharesOneObjectWithItsPluginAndIsCheckedFirst) {
  // The numeric version is taken here too, so the flattened plugin is read by the same rules as
  // one that stands alone.
  auto read =
      json::read<OrgPlugin>(R"({"id":"i","required":true,"slug":"s","name":"n","version":3})").value();
  EXPECT_EQ(read,
            (OrgPlugin{.id = "i", .required = true, .detail = {.slug = "s", .name = "n", .version = "3"}}));
  EXPECT_EQ(json::read<OrgPlugin>(json::write(read)), read);
  EXPECT_THAT(json::write(read), ::testing::StartsWith(R"({"slug":"s",)"));
  // The version is wrong as well, but the organization's own members are checked before the
  // plugin's.
  EXPECT_THAT(json::read<OrgPlugin>(R"({"version":true})"), FailsWith("missing field `id`"));
  EXPECT_THAT(json::read<OrgPlugin>(R"({"id":"i"})"), FailsWith("missing field `slug`"));
}

TEST(OrgPayload, RefusesNullsAndNumbersThatItsMembersCannotHold) {
  EXPECT_TRUE(json::read<OrgPayload>(R"({"etag":"e","organization":null})"));
  // The key is there and null, which is enough; the first text refused below fails because it has
  // no etag at all.
  EXPECT_EQ(json::read<OrgPayload>(R"({"etag":null})").value(), OrgPayload{});
  EXPECT_TRUE(json::read<OrgPayload>(R"({"etag":"e","rules":[{"id":"r","name":"n","text":"t"}]})"));
  // The versions are one past 32 bits, negative and fractional. The last two give a skill's files
  // as a list, which PluginSkill would take, and as a map whose value is not text.
  for (auto refused : {R"({"organization":null})", R"({"etag":"e","rules":null})",
                       R"({"etag":"e","rules":[{"id":"r","name":"n","text":"t","version":4294967296}]})",
                       R"({"etag":"e","rules":[{"id":"r","name":"n","text":"t","version":-1}]})",
                       R"({"etag":"e","rules":[{"id":"r","name":"n","text":"t","version":1.5}]})",
                       R"({"etag":"e","skills":[{"name":"s","files":[["SKILL.md","x"]]}]})",
                       R"({"etag":"e","skills":[{"name":"s","files":{"SKILL.md":1}}]})"})
    EXPECT_FALSE(json::read<OrgPayload>(refused)) << refused;
  EXPECT_FALSE(json::read<OrgPlugin>(R"({"id":"i","required":null,"slug":"s","name":"n"})"));
  // The six values match the organization's own members in order, but the list has no place for
  // the flattened plugin.
  EXPECT_FALSE(json::read<OrgPlugin>(R"(["i",null,null,false,false,null])"));
}

TEST(FlagSnapshot, AFlagNamedTwiceTakesItsLastValueAndAnyOtherMemberTwiceRefusesTheReply) {
  // The second "a" replaces the first entirely: it does not mention killed, so the earlier true is
  // lost and killed is false. The member extra is unknown, so its repetition is ignored, also
  // inside it. The 5 becomes the time of fetching.
  auto reply = flag_snapshot_from_reply(
      R"({"flags": {"a": {"enabled": true, "killed": true}, "B": {"enabled": true}, "a": {"enabled": false}},
          "version": "7", "extra": [], "extra": {"enabled": 1, "enabled": 2, "x": {"killed": 1, "killed": 2}}})",
      5);
  // The flags are sorted by byte, which puts "B" before "a".
  EXPECT_EQ(reply.value(), (FlagSnapshot{{{"B", true, false}, {"a", false, false}}, "7", 5}));
  // In turn: a flag without enabled, a version that is a number, text after the object, version
  // twice, flags twice, enabled twice, killed twice, and a blank reply.
  for (auto refused :
       {R"({"flags": {"a": {}}, "version": "7"})", R"({"flags": {}, "version": 7})",
        R"({"flags": {}, "version": "7"} x)", R"({"flags": {}, "version": "7", "version": "8"})",
        R"({"flags": {"a": {"enabled": true}}, "flags": {}, "version": "7"})",
        R"({"flags": {"a": {"enabled": true, "enabled": false}}, "version": "7"})",
        R"({"flags": {"a": {"enabled": true, "killed": false, "killed": true}}, "version": "7"})", " "})
    EXPECT_FALSE(flag_snapshot_from_reply(refused, 5)) << refused;
}

TEST(FlagSnapshot, OnlyAKillOutlastsAReplyThatNoLongerNamesItsFlag) {
  // The members are name, enabled and killed. "gone" is not killed, "off" and "b" are, and "on" is
  // killed here but named again by the reply.
  const FlagState previous[] = {
      {"gone", true, false}, {"off", true, true}, {"on", false, true}, {"b", true, true}};
  auto kept = carry_killed_flags({{{"on", true, false}, {"z", false, false}}, "2", 9}, previous);
  // The reply decides on "on", so its kill is lifted. "off" and "b" follow the reply's flags in
  // their earlier order and keep enabled as it was; "gone" is dropped. Version and time are the
  // reply's.
  EXPECT_EQ(kept,
            (FlagSnapshot{
                {{"on", true, false}, {"z", false, false}, {"off", true, true}, {"b", true, true}}, "2", 9}));

  // A second "on" at the end, with the opposite values, shows which one the map keeps.
  kept.flags.push_back({"on", false, true});
  auto map = flag_snapshot_to_map(kept);
  EXPECT_EQ(map.version, "2");
  EXPECT_EQ(map.fetched_at, 9);
  // Five flags give four entries, sorted by name, and the later "on" wins.
  EXPECT_THAT(map.flags,
              ::testing::ElementsAre(::testing::Key("b"), ::testing::Key("off"),
                                     ::testing::Pair("on", RemoteFlag{false, true}), ::testing::Key("z")));
}

TEST(AppSettings, UnknownSettingsSurviveAfterTheNamedOnes) {
  auto settings =
      json::read<AppSettings>(R"({"z":1,"z":1.10,"density":"d","theme":"t","accent":"a","b":[null]})");
  // The named settings come in declared order whatever order they were read in, followed by the
  // unknown ones sorted by name. The repeated z keeps its last value, and 1.10 is printed as 1.1.
  EXPECT_EQ(json::write(settings.value()), R"({"theme":"t","accent":"a","density":"d","b":[null],"z":1.1})");
  // A list is refused even with one value for each named setting.
  EXPECT_FALSE(json::read<AppSettings>(R"(["t","a","d"])"));
}

TEST(AuthTokens, AbsentMembersAreLeftOutAndRepeatedOnesRefused) {
  // A list is read here, with null in the places of the absent members; writing then leaves those
  // keys out.
  EXPECT_EQ(json::write(json::read<AuthTokens>(R"(["a","r",null,null])").value()),
            R"({"access_token":"a","refresh_token":"r"})");
  // A repeated member is an error here, unlike the unknown setting z above, which takes its last
  // value.
  EXPECT_THAT(json::read<AuthTokens>(R"({"access_token":"a","access_token":"b","refresh_token":"r"})"),
              FailsWith("duplicate field `access_token`"));
}

TEST(BgAgentRecord, AnOldStoredRecordLoadsAndIsWrittenWithEveryKey) {
  auto stored = json::object({{"id", id}, {"conversationId", id}, {"runId", id}});
  // An old record may hold a state that is now read as another, "merged" as done, and a key that
  // is no longer known, branch, whose odd value must not matter. A creation time below zero is
  // kept.
  auto record = read_changed<BgAgentRecord>(stored, R"({"projectRoot":"/p", "title":"t", "prompt":"p",
      "limits":{}, "state":"merged", "createdAt":-1, "branch":[]})")
                    .value();
  // {0} stands for the id in three places, and doubled braces stand for single ones. Absent
  // members are written as null or, where they have one, as their default: the origin is user and
  // the costs are 0.
  EXPECT_EQ(json::write(record),
            fmt::format(R"({{"id":"{0}","projectRoot":"/p","conversationId":"{0}","runId":"{0}","title":"t",)"
                        R"("prompt":"p","context":null,"model":null,"limits":{{"maxUsdMicros":null,)"
                        R"("maxSteps":null,"maxSecs":null}},"state":"done","origin":"user","kind":null,)"
                        R"("parentRunId":null,"createdAt":-1,"startedAt":null,"finishedAt":null,)"
                        R"("costUsdMicros":0,"steps":0,"lastNote":null,"error":null,"limitKind":null}})",
                        id));
  // Anything after the record, even a valid empty object, refuses the text.
  EXPECT_FALSE(json::read<BgAgentRecord>(json::write(record) + "{}"));

  // Building a value and writing text are two ways out of the same record and must agree.
  EXPECT_EQ(json::to_value(record), json::parse(json::write(record)).value());
  // Old names are accepted, but an object that names the state is not, nor is the name in another
  // case.
  for (auto state : {R"({"done":null})", R"("Done")"}) {
    auto changed = json::parse(json::write(record)).value();
    changed.get_object()["state"] = json::parse(state).value();
    EXPECT_FALSE(json::read<BgAgentRecord>(json::write(changed))) << state;
  }

  // Comes last because the record cannot be written any more: JSON text is UTF-8, which the byte
  // ff never is, and try_write reports this as a failure instead of altering the path.
  record.project_root = "/\xff";
  EXPECT_THAT(json::try_write(record), FailsWith("path contains invalid UTF-8 characters"));
}

}  // namespace
}  // namespace zuvo::protocol
