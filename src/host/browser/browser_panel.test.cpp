/*
 * Checks the address rules, the diagnose report and the browser panel without a window. For the
 * panel, RecordingViews notes the manager's commands as text and RecordingDesktop collects what is
 * announced, while the tests play the window's part by calling the manager's listener methods
 * themselves. Calls of the agent go through PanelBrowserHost to the same manager, so both sides
 * can be checked together.
 */
#include "host/browser/address.h"
#include "host/browser/diagnose_report.h"
#include "host/browser/panel_browser_host.h"
#include "host/host_fixture.h"

namespace zuvo::host {
namespace {

using ::testing::ElementsAre;
using testing::FailsWith;
using testing::HasJson;
using ::testing::IsEmpty;
using testing::IsJson;
using testing::must;

TEST(BrowserAddress, TypedTextBecomesAPageOrASearch) {
  // The cases lie along the borders of the rules: loopback hosts get http, other hosts https, and
  // brackets stand in for the dot that marks a host. A space turns even "example.com/a b&c" into a
  // search, with the slash and ampersand escaped and the space sent as a plus.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" about:blank\u00a0", "about:blank"},
      {"example.com", "https://example.com/"},
      {"example.com:8443/a?b=c:d", "https://example.com:8443/a?b=c:d"},
      {"localhost:3000", "http://localhost:3000/"},
      {"127.0.0.1", "http://127.0.0.1/"},
      {"[::1]", "http://[::1]/"},
      {"[::1]:8080/x", "http://[::1]:8080/x"},
      {"[2001:db8::1]", "https://[2001:db8::1]/"},
      {"[2001:db8::1]:8443/a", "https://[2001:db8::1]:8443/a"},
      {"orchard", "https://duckduckgo.com/?q=orchard"},
      {"example.com/a b&c", "https://duckduckgo.com/?q=example.com%2Fa+b%26c"},
  };
  for (auto [typed, address] : cases) EXPECT_EQ(must(browser_normalize_address(typed)), address);
}

TEST(BrowserAddress, RefusesWhatIsNotOfTheWeb) {
  for (auto typed : {"file:///etc/passwd", "HTTP://a.test", "about:config", "mailto:a@b.test",
                     "javascript:alert(1)", "[::1]:x", "a.test:"})
    EXPECT_THAT(browser_normalize_address(typed),
                FailsWith("Only web addresses (http or https) can be opened here."))
        << typed;
  EXPECT_THAT(browser_normalize_address(" "), FailsWith("Enter a web address."));
  // These get as far as the URL parser: the first has no host, and the second has a port of digits
  // only, but above 65535.
  for (auto typed : {"http://", "a.test:99999"})
    EXPECT_THAT(browser_normalize_address(typed), FailsWith("That is not a valid web address.")) << typed;
}

TEST(DiagnoseReport, DropsNoiseAndKeepsTwentyEvents) {
  auto events = json::array({R"({"level": "error", "message": "404 /FavIcon.ico"})"_json,
                             R"({"level": "warn", "message": "old"})"_json, 7});
  auto report = [&](const json::Value& arguments) {
    auto answer = json::object({{"events", events}});
    return browser_diagnose_report("t1", answer, arguments);
  };
  // The text "true" does not count as the boolean, so the report has no network field. Warnings
  // are left out unless asked for, and the bare 7 is no event.
  EXPECT_THAT(report(R"({"include_network": "true"})"_json),
              IsJson(R"({"tab": "t1", "url": null, "title": null, "ready_state": null, "checks": null,
                         "events": [], "truncated": true, "summary": "No console errors captured."})"));

  // With warnings included, 26 events pass the filter: the old warning and these 25 errors. The
  // summary counts 19 errors and the warning, so the first twenty are kept, not the last.
  events.insert(events.end(), 25, R"({"level": "error"})"_json);
  EXPECT_THAT(report(R"({"include_warnings": true, "include_network": true})"_json),
              HasJson(R"({"summary": "19 error(s), 1 warning(s) (filtered).", "network": null})"));
}

// Notes what the window is asked to do, and answers every script alike.
struct RecordingViews : TabViews {
  // Empties the notes, so the next check sees only what was called since.
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  void create(const std::string& tab, std::string, TabListener&) override { note("create {}", tab); }
  void close(const std::string& tab) override { note("close {}", tab); }
  void show(const std::string& tab, TabPlacement at) override {
    note("show {} {},{} {}x{}", tab, at.x, at.y, at.width, at.height);
  }
  void hide(const std::string& tab) override { note("hide {}", tab); }
  void navigate(const std::string& tab, std::string address) override { note("load {} {}", tab, address); }
  void go(const std::string& tab, HistoryStep step) override { note("{} {}", json::name_of(step), tab); }
  void end_page(const std::string& tab) override { note("end {}", tab); }
  void evaluate(const std::string& tab, std::string, OneShot<Result<std::string>> answer) override {
    note("evaluate {}", tab);
    // Answers within the call, while the manager still holds its lock and before it starts to
    // wait.
    answer.send(script_value);
  }
  void snapshot(const std::string&, SnapshotFormat, OneShot<Result<Snapshot>> answer) override {
    // Closing without a value takes ask_page down the path of a page that went away, with no wait
    // for the time limit.
    answer.close();
  }

  template <class... Values>
  void note(fmt::format_string<Values...> format, Values&&... values) {
    calls.push_back(fmt::format(format, std::forward<Values>(values)...));
  }

  std::vector<std::string> calls;
  // JSON text, as the manager parses what a script returns.
  std::string script_value = "null";
};

class BrowserPanel : public ::testing::Test {
 protected:
  // Without this, opening a tab fails because there is no window.
  BrowserPanel() { panel_.attach(views_); }

  std::string open_blank() { return must(panel_.open_tab(blank_page, OpenIn::NewTab)).id; }

  Result<json::Value> agent(std::string_view action, std::string_view arguments) {
    // A new host for each call, so whatever carries over between calls is held by the manager.
    return PanelBrowserHost(panel_).call(action, testing::parse_json(arguments), {});
  }

  RecordingDesktop desktop_;
  RecordingViews views_;
  // Declared last and so destroyed first, since it refers to both the desktop and the views.
  BrowserManager panel_{desktop_};
};

TEST_F(BrowserPanel, HoldsEightTabsAndNeverReusesAnId) {
  for (int count = 0; count < 8; ++count) open_blank();
  EXPECT_THAT(panel_.open_tab("a.test", OpenIn::NewTab),
              FailsWith("At most 8 tabs can be open. Close one first."));
  // Allowed with eight tabs open, because it loads in the active tab, t8, and opens none.
  EXPECT_THAT(must(panel_.open_tab("a.test", OpenIn::ActiveTab)),
              IsJson(R"({"id": "t8", "url": "https://a.test/", "title": "", "loading": true})"));

  panel_.activate("t2");
  // The active tab is closed, so the last in the list, t8, comes to the front. Activating the
  // closed t2 afterwards changes nothing.
  panel_.close("t2");
  panel_.activate("t2");
  EXPECT_THAT(desktop_.events("browser://tabs").back(), HasJson(R"({"active": "t8"})"));
  EXPECT_THAT(panel_.navigate("t2", "a.test"), FailsWith("That tab is closed."));

  // A refused address uses up no id, so the next tab is t9, the ninth opened although t2 is gone.
  panel_.on_new_window("file:///etc/passwd");
  EXPECT_EQ(open_blank(), "t9");
}

TEST_F(BrowserPanel, ShowsOnlyTheActiveTabAndMovesNothingTwice) {
  open_blank();
  open_blank();
  // Drops the notes of creating and loading. Nothing was shown so far, as the panel has no place
  // before set_bounds.
  views_.take();

  panel_.set_bounds({10.5, 20, 300, 0}, true);
  // Rounds to 11 like the call before, so it adds no note. The height of 0 is raised to 1 in both.
  panel_.set_bounds({10.6, 20, 300, 0}, true);
  panel_.activate("t1");
  panel_.set_bounds({0, 0, 1, 1}, false);
  EXPECT_THAT(views_.take(), ElementsAre("show t2 11,20 300x1", "show t1 11,20 300x1", "hide t2", "hide t1"));
}

TEST_F(BrowserPanel, TheEndOfThePageBeforeIsNotTakenForTheEndOfALoad) {
  auto tab = must(panel_.open_tab("new.test", OpenIn::NewTab)).id;
  // The new navigation is queued but has not begun, so this report is put down to the page before
  // and ignored.
  panel_.on_page_load(tab, "https://old.test/", false);
  EXPECT_THAT(must(panel_.resolve_tab(tab)), HasJson(R"({"url": "https://new.test/", "loading": true})"));

  panel_.on_navigation_begun(tab);
  // Now the report counts, and the address the page ended up at replaces the one that was asked
  // for.
  panel_.on_page_load(tab, "https://new.test/home", false);
  EXPECT_THAT(must(panel_.resolve_tab(tab)),
              HasJson(R"({"url": "https://new.test/home", "loading": false})"));
}

TEST_F(BrowserPanel, TheAgentDoesNotReloadAPageThatIsOpenUnlessItCrashed) {
  auto tab = open_blank();
  views_.take();
  panel_.on_navigation_begun(tab);
  // Differs from the blank page by its fragment only, so the agent's open below finds it already
  // shown, adds a note and leaves the views alone.
  panel_.on_page_load(tab, "about:blank#top", false);
  auto page = must(agent("open", R"({"url": "about:blank"})"));
  EXPECT_TRUE(json::View(page)["note"].exists());
  EXPECT_THAT(views_.take(), IsEmpty());

  panel_.on_page_crashed(tab);
  EXPECT_THAT(agent("read", "{}"), FailsWith("The page closed before it answered."));
  EXPECT_THAT(must(agent("open", R"({"url": "about:blank"})")),
              IsJson(R"({"tab": "t1", "url": "about:blank", "title": ""})"));
  // The crashed page's tab is used again. No "end" is noted, because only a page that hangs is
  // ended before the next load.
  EXPECT_THAT(views_.take(), ElementsAre("load t1 about:blank"));
  // One request for each of the two opens; the read in between made none.
  EXPECT_EQ(desktop_.events("browser://show").size(), 2);
}

TEST_F(BrowserPanel, TheAgentIsToldWhatIsWrongWithACall) {
  EXPECT_THAT(agent("read", "{}"), FailsWith("No page is open. Use browser_open first."));
  open_blank();
  // Each case gives the action, its arguments, what the page's script returns and the message
  // expected. An error from the page is passed on as it is, and an "ok" that is 1 instead of true
  // counts as failure. The screenshot fails because RecordingViews closes the answer.
  const std::array<std::string_view, 4> cases[] = {
      {"close", "{}", "null", "Unknown browser action close."},
      {"open", R"({"url": 5})", "null", "A url is required."},
      {"open", R"({"url": " "})", "null", "Enter a web address."},
      {"read", R"({"tab": "t7"})", "null", "That tab is closed."},
      {"read", "{}", "<html>", "The page returned something unreadable."},
      {"act", "[]", "null", "An action is required."},
      {"act", R"({"action": "click", "ref": "e1"})", R"({"error": "Gone"})", "Gone"},
      {"act", R"({"action": "scroll"})", R"({"ok": 1})", "The action failed."},
      {"screenshot", "{}", "null", "The page closed before it answered."},
  };
  for (auto [action, arguments, script_value, message] : cases) {
    views_.script_value = script_value;
    EXPECT_THAT(agent(action, arguments), FailsWith(std::string(message)));
  }
}

}  // namespace
}  // namespace zuvo::host
