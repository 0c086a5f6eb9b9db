import { beforeEach, expect, it, onTestFinished, vi } from "vitest";
import { isDockOpen, useNavigation } from "@/lib/platform/navigation";
import { sessionStore } from "@/lib/session";
import { installFakeBridge } from "@/testing";
import { siteEntry } from "./allowed-sites";
import { hasMoved, placeView } from "./placement";
import { openTab, openUrl, scopedTabs, shownTab, useBrowser, watchBrowser } from "./tabs";

const tab = (id: string) => ({ id, url: "about:blank", title: "", loading: false });
const tabsOf = (conversation: string) => scopedTabs(useBrowser.getState(), conversation).map(({ id }) => id);

/** The user looks at conversation B while a run of conversation A is going. */
function watchWhileARuns() {
  const bridge = installFakeBridge();
  const state = { ...sessionStore.getState(), runs: [{ conversationId: "A", status: "running" }] };
  const spy = vi.spyOn(sessionStore, "getState").mockReturnValue(state as never);
  onTestFinished(() => spy.mockRestore());
  onTestFinished(watchBrowser());
  const announce = (ids: string[], active: string) =>
    bridge.emit("browser://tabs", { tabs: ids.map(tab), active });
  return { bridge, announce };
}

beforeEach(() => {
  useBrowser.setState(useBrowser.getInitialState());
  useNavigation.setState({ codeConversationId: "B", docks: {} });
});

it("gives the agent's tab to its conversation, and the user's to the one in sight", async () => {
  const { bridge, announce } = watchWhileARuns();
  announce(["t1"], "t1");
  bridge.emit("browser://show", null);
  bridge.on("browser_open", () => {
    announce(["t1", "t2"], "t2");
    return { tab: tab("t2"), error: null };
  });
  await openTab();

  expect([tabsOf("A"), tabsOf("B")]).toEqual([["t1"], ["t2"]]);
  expect(["A", "B"].map((id) => isDockOpen(useNavigation.getState(), "browser", id))).toEqual([true, false]);

  bridge.emit("browser://show", null);
  expect(tabsOf("A")).toEqual(["t1", "t2"]);
});

it("opens an address in the tab in front of the pane it opens, and answers why it could not", async () => {
  const { bridge, announce } = watchWhileARuns();
  bridge.on("browser_open", () => {
    announce(["t1"], "t1");
    return { tab: tab("t1"), error: null };
  });
  expect(await openUrl("http://localhost:5173")).toBeUndefined();
  expect(tabsOf("B")).toEqual(["t1"]);
  expect(isDockOpen(useNavigation.getState(), "browser", "B")).toBe(true);

  bridge.answer("browser_open", { tab: null, error: "At most 8 tabs can be open. Close one first." });
  expect(await openUrl("http://localhost:3000")).toBe("At most 8 tabs can be open. Close one first.");
  expect(bridge.callsOf("browser_open").map(({ newTab }) => newTab)).toEqual([false, false]);
  expect(bridge.callsOf("plugin:opener|open_url")).toEqual([]);
});

it("remembers which tab a conversation had in front", () => {
  const { announce } = watchWhileARuns();
  useBrowser.setState({ owners: { t3: "B" } });
  announce(["t1", "t2", "t3"], "t2");
  announce(["t1", "t2", "t3"], "t3");
  expect(shownTab(useBrowser.getState(), "A")?.id).toBe("t2");
  announce(["t1", "t3"], "t3");
  expect(shownTab(useBrowser.getState(), "A")?.id).toBe("t1");
});

const across = (left: number, right: number) => ({ left, right, top: 50, bottom: 650 });

it.each([
  ["is clipped to the row", across(0, 900), [], { x: 600, width: 300 }, true],
  ["hides when nothing of it is left", across(0, 600.5), [], { x: 600, width: 400 }, false],
  ["steps aside for a menu", across(0, 1000), [across(500, 700.2)], { x: 709, width: 291 }, true],
  ["does not shrink to a sliver", across(0, 1000), [across(500, 880)], { x: 600, width: 400 }, true],
])("the view %s", (_name, row, occluders, bounds, visible) => {
  expect(placeView(across(600, 1000), { clips: [row], occluders, allowed: true })).toEqual({
    bounds: { y: 50, height: 600, ...bounds },
    visible,
  });
});

it("ignores a move of one pixel", () => {
  const at = (left: number) => placeView(across(left, 1000), { clips: [], occluders: [], allowed: true });
  expect([601, 602].map((left) => hasMoved(at(600), at(left)))).toEqual([false, true]);
});

it("allows only a host, with its port, from what the user types as a site", () => {
  const cases: [string, string | undefined][] = [
    ["  Docs.Example.COM ", "docs.example.com"],
    ["localhost:3000", "localhost:3000"],
    ["localhost:80", "localhost:80"],
    ["https://example.com:443/docs", "https://example.com:443"],
    ["HTTPS://[::1]:0443", "https://[::1]:443"],
    ["https://example.com:8443", "example.com:8443"],
    ["http://example.com:0080", "example.com:80"],
    ["example.com", "example.com"],
    ["localhost:", "localhost"],
    ["[::1]:80", "[::1]:80"],
    ["intranet", undefined],
    ["ftp://files.example.com", undefined],
    ["https://ada:secret@example.com", undefined],
    ["https://example.com/a/b?q=1#top", "example.com"],
    ["[::1]:8080", "[::1]:8080"],
    ["example .com", undefined],
    ["", undefined],
  ];
  for (const [typed, entry] of cases) expect(siteEntry(typed), typed).toBe(entry);
});
