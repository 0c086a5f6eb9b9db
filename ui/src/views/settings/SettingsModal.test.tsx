import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test, vi } from "vitest";
import { useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { useSettings } from "@/lib/settings";
import { deferred } from "@/testing";
import { click, PROJECT, settingsOn as open, toastsShown } from "@/testing/settings-page";
import { NAV_ITEMS } from "./pages";

test("every page opens while the service refuses everything", async () => {
  open("about").show();
  for (const { label } of NAV_ITEMS) {
    await click(label);
    screen.getByRole("heading", { level: 2, name: label });
  }
});

test("the tool servers asked for by themselves have the page to themselves", async () => {
  const { bridge, show } = open("mcp");
  bridge.answer("mcp_servers_list", []);
  show();
  await screen.findByText("No MCP servers");
  expect(document.querySelector(".st-main > header")?.textContent).toBe("");
  expect(screen.queryByRole("button", { current: "page" })).toBeNull();
});

test("a snippet opens its page and marks the row", async () => {
  open("about").show();
  await userEvent.keyboard("threshold");
  await click(/^Auto-compact ?threshold$/);
  await expect.poll(() => document.querySelector("[data-revealed]")?.textContent).toContain("90%");
});

test("Escape leaves a running install, and the settings under it, open", async () => {
  const { bridge, show } = open("workspace");
  bridge.on("engine_install", () => new Promise(() => {}));
  show();
  await click("Codex");
  await click("Install");
  await userEvent.keyboard("{Escape}");
  screen.getByText("Setting up Codex…");
  expect(useNavigation.getState().settingsOpen).toBe(true);
});

test("an engine install follows only its own progress, and keeps the first failure it was told", async () => {
  const { bridge, show } = open("workspace");
  const install = deferred();
  bridge.on("engine_install", () => install.promise);
  show();
  await click("Codex");
  await click("Install");
  const bar = await screen.findByRole("progressbar", { name: "Setting up Codex" });
  const progress = (engine: string, phase: string, more: object = {}) =>
    act(() => bridge.emit("engine-install://progress", { engine, phase, ...more }));
  progress("claude-code", "downloading", { received: 50, total: 100 });
  expect(bar).not.toHaveAttribute("aria-valuenow");
  progress("codex", "downloading", { received: 25, total: 100 });
  expect(bar).toHaveAttribute("aria-valuenow", "25");
  progress("codex", "failed", { message: "The disk is full." });
  await act(async () => install.reject({ type: "Internal", message: "Install stopped." }));
  screen.getByText("The disk is full.");
  expect(screen.queryByText("Install stopped.")).toBeNull();
  screen.getByRole("button", { name: "Try again" });
});

test("an approval names the hooks file as it was shown, and a refusal keeps the sheet", async () => {
  const { bridge, show } = open("rules-skills");
  bridge
    .answer("hooks_list", [
      {
        id: "1",
        source: "project",
        file: "/orchard/hooks.json",
        event: "RunStart",
        matcher: "",
        command: "true",
        status: "needs_trust",
        fingerprint: "seen",
      },
    ])
    .fail("hooks_set_trust", "The file has changed.");
  show();
  await click(/^Hooks/, "tab");
  await click("Review and approve");
  await screen.findByRole("dialog", { name: "Approve project hooks" });
  await click("Approve");
  await expect.poll(toastsShown).toEqual(["Could not save the choice: The file has changed."]);
  screen.getByRole("dialog", { name: "Approve project hooks" });
  expect(bridge.callsOf("hooks_set_trust")).toMatchObject([{ approve: true, fingerprint: "seen" }]);
});

test("a list that cannot be read for another project shows that, and none of the last project's entries", async () => {
  const { bridge, show } = open("rules-skills");
  const hook = {
    id: "1",
    source: "project",
    file: "/orchard/.zuvo/hooks.json",
    event: "RunStart",
    matcher: "",
  };
  bridge
    .on("hooks_list", ({ projectRoot }) => {
      if (projectRoot !== PROJECT.path) throw { type: "Internal", message: "The hooks file is unreadable." };
      return [{ ...hook, command: "./orchard-check.sh", status: "active", fingerprint: "f" }];
    })
    .on("mcp_servers_list", ({ projectRoot }) => {
      if (projectRoot !== PROJECT.path)
        throw { type: "Internal", message: "The servers file is unreadable." };
      return [toolServer({ scope: "project" })];
    });
  show();
  await click(/^Hooks/, "tab");
  await screen.findByText("./orchard-check.sh");
  act(() => useProject.setState({ project: { path: "/quince", name: "quince", trusted: true } }));
  await screen.findByText("The hooks file is unreadable.");
  expect(screen.queryByText("./orchard-check.sh")).toBeNull();
  expect(screen.queryByText("Run your own commands around the agent")).toBeNull();
  await click(/^MCP/, "tab");
  await screen.findByText("The servers file is unreadable.");
  expect(screen.queryByText("This project (.mcp.json)")).toBeNull();
  expect(
    ["Hooks", "MCP"].map((name) => screen.getByRole("tab", { name: new RegExp(name) }).textContent),
  ).toEqual(["Hooks0", "MCP0"]);
});

/** A user's tool server named "db" that the user asked about each call. */
const toolServer = (fields: object) => ({
  id: "db",
  name: "db",
  args: [],
  scope: "user",
  status: "disconnected",
  tools: [],
  trust: { decision: "ask_each", toolOverrides: {} },
  envNames: [],
  headerNames: [],
  ...fields,
});

test("editing a server sends only what was typed and clears only the removed row", async () => {
  const { bridge, show } = open("mcp");
  const server = toolServer({
    transport: "stdio",
    command: "serve",
    envNames: ["HOST", "KEY", "OLD"],
    secretEnvNames: ["KEY"],
  });
  bridge.answer("mcp_servers_list", [server]).answer("mcp_server_save", server);
  show();
  await click("Edit db");
  for (const index of [1, 2, 3]) {
    expect(screen.getByRole("textbox", { name: `Name ${index}` })).toHaveProperty("readOnly", true);
    const value = screen.getByLabelText<HTMLInputElement>(`Value ${index}`);
    expect([value.value, value.type, value.placeholder]).toEqual(["", "password", "Saved"]);
  }
  await click("Remove OLD");
  await click("Save server");
  expect(bridge.callsOf("mcp_server_save")[0]?.config).toEqual({
    id: "db",
    name: "db",
    transport: "stdio",
    scope: "user",
    command: "serve",
    args: [],
    env: {},
    secretEnv: [],
    clearSecrets: ["env:OLD"],
  });
});

test("a refused save or trust choice shows a toast and keeps its dialog", async () => {
  const { bridge, show } = open("mcp");
  const server = toolServer({ transport: "http", url: "https://db.example.test/mcp" });
  bridge
    .answer("mcp_servers_list", [server])
    .fail("mcp_server_save", "The URL must start with http:// or https://.")
    .fail("mcp_server_set_trust", "That MCP server no longer exists.");
  show();
  await click("Edit db");
  await click("Save server");
  await expect
    .poll(toastsShown)
    .toEqual(["Could not save the server: The URL must start with http:// or https://."]);
  screen.getByRole("dialog", { name: "Edit MCP server" });
  await click("Cancel");
  await click("Trust");
  await click("Save choice");
  await expect
    .poll(() => toastsShown().at(-1))
    .toBe("Could not save the trust choice: That MCP server no longer exists.");
  screen.getByRole("dialog", { name: "Trust db" });
});

test("an invited person joins those who already have access to a project", async () => {
  const { service, show } = open("organization");
  const access = {
    organizationId: "o",
    members: [{ id: "ada", email: "ada@example.test" }],
    grantedMemberIds: ["ada", "gone"],
  };
  service
    .answer("GET /organizations/me", { name: "Orchard", role: "admin" })
    .answer("GET /organizations/me/projects", [{ id: "p", title: "Pears" }])
    .answer("GET /projects/p/members", access)
    .answer("PUT /projects/p/members", access)
    .answer("POST /organizations/me/members", { id: "bo" });
  show();
  await click("Projects", "tab");
  await click("Add member");
  await userEvent.keyboard("bo@example.test{Enter}");
  await expect
    .poll(() => service.requestsTo("PUT /projects/p/members")[0]?.body)
    .toEqual({ organizationMemberIds: ["ada", "bo"] });
});

test("the memories opened at the foot of the page are brought into sight once they have come", async () => {
  const { service, show } = open("personalization");
  service
    .answer("GET /personalization", { memoryEnabled: true, memoryCount: 1 })
    .answer("GET /memory", [{ id: "1", key: "editor", value: "Prefers tabs" }]);
  const scroll = vi.spyOn(Element.prototype, "scrollIntoView");
  show();
  await click("View all memories");
  await screen.findByText("Prefers tabs");
  expect(scroll.mock.contexts.at(-1)).toHaveTextContent("editorPrefers tabs");
  scroll.mockRestore();
});

test("texts typed on the account pages outlive a visit to another page, and the record is loaded once", async () => {
  const { service, show } = open("personalization");
  service.answer("GET /personalization", { nickname: "Ada", memoryEnabled: true });
  show();
  const nickname = await screen.findByRole("textbox", { name: "Nickname" });
  await expect.poll(() => (nickname as HTMLInputElement).value).toBe("Ada");
  await userEvent.type(nickname, "line");
  await click("Profile");
  await userEvent.type(screen.getByRole("textbox", { name: "Display name" }), " Lovelace");
  await click("Usage");
  await click("Personalization");
  expect(screen.getByRole("textbox", { name: "Nickname" })).toHaveProperty("value", "Adaline");
  expect(screen.getByRole("button", { name: "Save about you" })).toHaveProperty("disabled", false);
  await click("Profile");
  expect(screen.getByRole("textbox", { name: "Display name" })).toHaveProperty(
    "value",
    `${useSettings.getState().profile.name} Lovelace`,
  );
  expect(service.requestsTo("GET /personalization")).toHaveLength(1);
});

test("the engines are asked about once for each opening of the settings", async () => {
  const { bridge, show } = open("workspace");
  bridge.answer("codex_status", { available: true }).answer("claude_agent_status", { available: false });
  show();
  await click("Desktop");
  await click("Workspace");
  await click("Codex");
  expect(useSettings.getState().app.codingEngine).toBe("codex");
  expect([bridge.callsOf("codex_status"), bridge.callsOf("claude_agent_status")]).toEqual([[{}], [{}]]);

  // Set up elsewhere while the settings were closed: the next opening knows it.
  bridge.answer("claude_agent_status", { available: true });
  act(() => useNavigation.setState({ settingsOpen: false }));
  act(() => useNavigation.setState({ settingsOpen: true }));
  await click("Claude Agent");
  expect(useSettings.getState().app.codingEngine).toBe("claude-code");
  expect(screen.queryByRole("dialog", { name: "Set up Claude Agent" })).toBeNull();
  expect([bridge.callsOf("codex_status").length, bridge.callsOf("claude_agent_status").length]).toEqual([
    2, 2,
  ]);
});

test("each opening fills the pages afresh: typed texts are dropped and the devices are listed again", async () => {
  const { service, show } = open("account");
  service
    .answer("GET /personalization", { nickname: "Ada", memoryEnabled: true })
    .answer("GET /account/devices", { devices: [] });
  show();
  await screen.findByText("No active devices.");
  await click("Personalization");
  const nickname = await screen.findByRole("textbox", { name: "Nickname" });
  await expect.poll(() => (nickname as HTMLInputElement).value).toBe("Ada");
  await userEvent.type(nickname, "line");
  await click("Account");
  await screen.findByText("No active devices.");

  act(() => useNavigation.setState({ settingsOpen: false }));
  act(() => useNavigation.setState({ settingsOpen: true }));
  await expect.poll(() => service.requestsTo("GET /account/devices")).toHaveLength(3);
  expect(service.requestsTo("GET /personalization")).toHaveLength(2);
  await click("Personalization");
  await expect
    .poll(() => (screen.getByRole("textbox", { name: "Nickname" }) as HTMLInputElement).value)
    .toBe("Ada");
});

test("a refused change of the chat request mode leaves the page as it was, and says nothing", async () => {
  const { service, show } = open("workspace");
  service.answer("PATCH /user-settings", { message: "No." }, 500);
  show();
  await click("Override the default mode", "switch");
  await expect.poll(() => service.requestsTo("PATCH /user-settings")).toHaveLength(1);
  await new Promise((settle) => setTimeout(settle));
  expect(screen.getByRole("switch", { name: "Override the default mode" })).toHaveProperty(
    "ariaChecked",
    "false",
  );
  expect(toastsShown()).toEqual([]);
});

test("signing out of Zuvo ends this device's session at the service, which then no longer lists it", async () => {
  const { bridge, service, show } = open("account");
  const here = { kind: "desktop", id: "here", name: "Laptop", platform: "Linux", lastLoginAt: "2026-12-01" };
  let signedIn = [{ ...here, isCurrent: true }];
  service
    .on("GET /account/devices", () => ({ devices: signedIn }))
    .on("POST /account/devices/desktop/here/logout", () => ((signedIn = []), { current: true }));
  show();
  await screen.findByText("This device");
  await click("Sign out");
  await click("Log out");
  await expect.poll(() => bridge.tokens).toBeUndefined();
  expect(service.requestsTo("POST /account/devices/*/*/logout")).toHaveLength(1);
  expect(signedIn).toEqual([]);
  expect(useNavigation.getState().settingsOpen).toBe(false);
});

test("the settings hide when closed and open again with an empty search, the snippet chosen before forgotten", async () => {
  open("about").show();
  const field = await screen.findByRole("textbox", { name: "Search settings" });
  await userEvent.keyboard("threshold");
  await click(/^Auto-compact ?threshold$/);
  await expect.poll(() => document.querySelector("[data-revealed]")).not.toBeNull();
  act(() => useNavigation.setState({ settingsOpen: false }));
  expect(screen.queryByRole("dialog")).toBeNull();
  act(() => useNavigation.setState({ settingsOpen: true }));
  // The same field: what the dialog holds stays mounted while it is closed.
  expect(await screen.findByRole("textbox", { name: "Search settings" })).toBe(field);
  expect(field).toHaveValue("");
  screen.getByRole("button", { name: "Profile" });
  expect(screen.queryByRole("button", { name: /^Auto-compact ?threshold$/ })).toBeNull();
  expect(screen.queryByRole("status")).toBeNull();
});

test("a service that cannot be reached reads as being offline, not in WebKit's words", async () => {
  const { service, show } = open("account");
  service.on("GET /account/devices", () => {
    throw new TypeError("Load failed");
  });
  show();
  await screen.findByText(
    "Could not load devices: You're offline. Check your internet connection and try again.",
  );
});

test("memories that cannot be read leave the list empty, without a word", async () => {
  const { service, show } = open("personalization");
  service.answer("GET /personalization", { memoryEnabled: true, memoryCount: 1 });
  service.on("GET /memory", () => {
    throw new TypeError("Load failed");
  });
  show();
  await click("View all memories");
  await expect.poll(() => service.requestsTo("GET /memory")).toHaveLength(1);
  await new Promise((settle) => setTimeout(settle));
  expect(screen.queryByRole("button", { name: "Retry" })).toBeNull();
  expect(screen.queryByText(/Load failed|offline/)).toBeNull();
});

test("a snippet of a row that the service lists later is scrolled to once the row comes", async () => {
  const { service, show } = open("about");
  const listed = deferred<object>();
  const other = { kind: "web", id: "tab", name: "Firefox", platform: "Linux", lastLoginAt: "2026-12-01" };
  service.on("GET /account/devices", () => listed.promise);
  show();
  await userEvent.keyboard("force");
  await click(/^Force logout$/);
  await screen.findByRole("heading", { level: 2, name: "Account" });
  listed.resolve({ devices: [{ ...other, isCurrent: false }] });
  await expect.poll(() => document.querySelector("[data-revealed]")?.textContent).toContain("Force logout");
});

test("the account's pages write a moment and a platform as the rest of the window does, and the profile its initials", async () => {
  useSettings.setState(({ profile }) => ({ profile: { ...profile, name: "Ada Lovelace", avatar: "A" } }));
  const { service, show } = open("account");
  // The name that this application signs in with.
  const device = { kind: "desktop", id: "here", name: "Laptop", platform: "linux", isCurrent: true };
  service.answer("GET /account/devices", { devices: [{ ...device, lastLoginAt: "2026-12-21T05:30:00" }] });
  show();
  await screen.findByText("Linux · Last login Dec 21, 2026 at 5:30 AM");
  await click("Profile");
  expect(document.querySelector(".st-identity .st-mark")?.textContent).toBe("AL");
});
