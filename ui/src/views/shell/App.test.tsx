import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, onTestFinished, test, vi } from "vitest";
import { generateCodeChallenge } from "@/lib/settings/account/device-sign-in";
import { serviceJson, setAuthStatus, signOut } from "@/lib/platform/cloud";
import {
  codeConversations,
  localProjects,
  useCodeConversations,
  useLocalProjects,
} from "@/lib/session/conversations";
import { isDockOpen, navigation, useFoldedColumns, useNavigation } from "@/lib/platform/navigation";
import { showPlan, togglePlan } from "@/lib/code/run/view-requests";
import { useDownloads } from "@/lib/models/local-models/downloads";
import { closeProject } from "@/lib/platform/project/store";
import { platform } from "@/lib/platform/ipc";
import { sessionStore } from "@/lib/session";
import { useChatProjects, useChats } from "@/lib/chat/store";
import { runUpdateCheck } from "@/lib/platform/update-state";
import {
  deferred,
  type FakeBridge,
  installFakeBridge,
  installScriptedService,
  type ScriptedService,
} from "@/testing";
import { App } from "./App";
import { UpdateNotice } from "./UpdateNotice";

// The shell is tested without the areas that it hosts, and without a socket to a service that is not there.
vi.mock("./hosted-views", () => ({ HOSTED_VIEWS: {}, FIELD_VIEWS: {} }));
vi.mock("@/lib/platform/cloud/conversation-socket", () => ({ subscribeToConversations: () => () => {} }));

let bridge: FakeBridge;
let service: ScriptedService;

const click = async (name: string | RegExp, role = "button") =>
  userEvent.click(await screen.findByRole(role, { name }));
const shownConversation = () => useNavigation.getState().codeConversationId;

beforeEach(() => {
  bridge = installFakeBridge().on("workspace_open", ({ path }) => ({ path, name: "demo", is_trusted: true }));
  service = installScriptedService();
  localStorage.clear();
  setAuthStatus("loading");
  closeProject();
  useNavigation.setState(useNavigation.getInitialState());
  useCodeConversations.setState({}, true);
  useLocalProjects.setState({ projects: [] });
});

async function startWithProject(...titles: string[]): Promise<void> {
  localProjects.remember("/demo");
  for (const title of titles) codeConversations.create("/demo", title, title);
  render(<App />);
  await screen.findByRole("button", { name: "demo" });
}

async function choose(action: string, title: string): Promise<void> {
  await click(`Actions for ${title}`);
  await click(action, "menuitem");
}

test("signing in proves the challenge, and hands the tokens to the back end", async () => {
  bridge.tokens = undefined;
  service.answer("POST /agent/v1/auth/device/start", { userCode: "AB CD", deviceCode: "device" });
  service.answer("POST /agent/v1/auth/device/poll", { accessToken: "new", refreshToken: "newer" });
  render(<App />);
  await click("Continue in browser");
  // The address on the card is the way on, so the sign-in page opened by hand is no failure to sign in.
  const note = await screen.findByText(/^Couldn't open your browser/);
  expect(note.closest("[role=status]")).not.toBeNull();
  expect(screen.queryByRole("alert")).toBeNull();
  expect(screen.getByText("AB CD")).toBeVisible();
  await screen.findByRole("button", { name: "Account menu" });

  const [start, poll] = service
    .requestsTo("POST /agent/v1/auth/device/*")
    .map(({ body }) => body as Record<string, string>);
  expect(poll?.codeVerifier).toMatch(/^[0-9a-f]{56}$/);
  expect(start).toMatchObject({
    platform: "linux",
    codeChallenge: await generateCodeChallenge(poll!.codeVerifier!),
  });
  expect(bridge.tokens).toEqual({
    access_token: "new",
    refresh_token: "newer",
    expires_at: expect.closeTo(Date.now() / 1000 + 900, -3),
  });
});

test("with no browser, the card sends to the sign-in page's address, never to a browser, and its button tries the browser again", async () => {
  bridge.tokens = undefined;
  service.answer("POST /agent/v1/auth/device/start", {
    userCode: "AB CD",
    deviceCode: "device",
    verificationUri: "http://127.0.0.1:4321/authorize",
  });
  service.answer("POST /agent/v1/auth/device/poll", { status: "authorization_pending" });
  render(<App />);
  await click("Continue in browser");
  const address = "http://127.0.0.1:4321/authorize?user_code=AB%20CD";
  expect(await screen.findByText(address)).toBeVisible();
  // The page that approves a sign-in is the application's own, and there is no account behind it.
  screen.getByText(/Couldn't open your browser\. Open the sign-in page below/);
  expect(document.body.textContent).not.toMatch(/account|website/i);
  screen.getByText("Open the sign-in page below in a browser.");
  expect(document.body.textContent).not.toMatch(/browser should open|browser tab/i);
  const opened = bridge.callsOf("plugin:opener|open_url").length;

  await userEvent.setup().click(screen.getByRole("button", { name: "Try the browser again" }));
  await expect.poll(() => bridge.callsOf("plugin:opener|open_url")).toHaveLength(opened + 1);
  expect(bridge.callsOf("plugin:opener|open_url").at(-1)).toMatchObject({ url: address });
  expect(await screen.findByText(address)).toBeVisible();
});

test("with the browser opened, the tab button points to its tab and copies the address, or opens a new one", async () => {
  bridge.tokens = undefined;
  bridge.answer("plugin:opener|open_url");
  service.answer("POST /agent/v1/auth/device/start", { userCode: "AB CD", deviceCode: "device" });
  service.answer("POST /agent/v1/auth/device/poll", { status: "authorization_pending" });
  render(<App />);
  const user = userEvent.setup();
  await user.click(await screen.findByRole("button", { name: "Continue in browser" }));
  await screen.findByText("Your browser should open to the Zuvo sign-in page.");
  await expect.poll(() => bridge.callsOf("plugin:opener|open_url")).toHaveLength(1);
  expect(screen.queryByText(/^Couldn't open your browser/)).toBeNull();

  await user.click(screen.getByRole("button", { name: "Switch to browser tab" }));
  screen.getByText(
    "Use the browser tab where sign-in already opened. The link was copied if you closed that tab.",
  );
  const [{ url }] = bridge.callsOf("plugin:opener|open_url") as [{ url: string }];
  expect(await navigator.clipboard.readText()).toBe(url);
  await user.click(screen.getByRole("button", { name: "Open a new tab instead" }));
  await expect.poll(() => bridge.callsOf("plugin:opener|open_url")).toEqual([{ url }, { url }]);
  expect(screen.queryByText(/^Use the browser tab/)).toBeNull();
});

/** Off macOS, where the window's menu takes Cmd+W for itself. */
function offMac(): void {
  vi.spyOn(platform, "isMac").mockReturnValue(false);
  onTestFinished(() => void vi.restoreAllMocks());
}

test("the window's shortcuts work on the sign-in screen", async () => {
  offMac();
  bridge.tokens = undefined;
  service.answer("POST /agent/v1/auth/device/start", {});
  render(<App />);
  await screen.findByRole("button", { name: "Continue in browser" });
  await userEvent.keyboard("{Control>}{Shift>}W{/Shift}{/Control}");
  expect(bridge.callsOf("plugin:window|close")).toHaveLength(1);
});

test("on the sign-in screen, the workspace's shortcuts leave nothing to open once signed in", async () => {
  offMac();
  bridge.tokens = undefined;
  render(<App />);
  await screen.findByRole("button", { name: "Continue in browser" });
  const before = useNavigation.getState();
  for (const keys of ["k", ",", "b", "`", "{Shift>}f{/Shift}", "{Shift>}g{/Shift}"])
    await userEvent.keyboard(`{Control>}${keys}{/Control}`);
  expect(useNavigation.getState()).toEqual(before);
  expect(bridge.callsOf("workspace_pick_folder")).toHaveLength(0);
});

test("Ctrl+W on a folder's listing closes no file's tab", async () => {
  offMac();
  await startWithProject();
  act(() => {
    navigation.openFile("a.ts");
    navigation.openFolder("src");
  });
  await userEvent.keyboard("{Control>}w{/Control}");
  window.dispatchEvent(new Event("zuvo:close-tab"));
  expect(useNavigation.getState()).toMatchObject({ openTabs: ["a.ts"], filesTarget: "src", screen: "files" });
});

test("an approval that arrives after Cancel signs nobody in", async () => {
  bridge.tokens = undefined;
  const storing = deferred();
  bridge.on("agent_auth_set_tokens", () => storing.promise);
  service.answer("POST /agent/v1/auth/device/start", { userCode: "AB CD", deviceCode: "device" });
  service.answer("POST /agent/v1/auth/device/poll", { accessToken: "new", refreshToken: "newer" });
  render(<App />);
  await click("Continue in browser");
  await vi.waitFor(() => expect(bridge.callsOf("agent_auth_set_tokens")).toHaveLength(1), { timeout: 6000 });
  await click("Cancel");
  await act(async () => storing.resolve(undefined));
  expect(screen.getByRole("button", { name: "Continue in browser" })).toBeVisible();
  expect(screen.queryByText("Signed in")).toBeNull();
  expect(bridge.callsOf("agent_auth_clear_tokens")).toHaveLength(1);
});

test("signing out clears the organization's rules even when the tokens cannot be cleared", async () => {
  bridge.fail("agent_auth_clear_tokens", "the keyring is locked").answer("org_instructions_clear");
  render(<App />);
  await act(signOut);
  expect(await screen.findByRole("button", { name: "Continue in browser" })).toBeVisible();
  expect(bridge.callsOf("org_instructions_clear")).toHaveLength(1);
});

test("a stray 401 keeps the session, and a refused refresh ends it", async () => {
  service.answer("GET /agent/v1/auth/me", {}).answer("GET /stray", {}, 401);
  render(<App />);
  await screen.findByRole("button", { name: "Account menu" });
  await expect(serviceJson("/stray")).rejects.toThrow("Session expired");
  expect(bridge.tokens).toBeDefined();

  bridge.fail("agent_auth_get_tokens", "The session was revoked.", "NotAuthorized");
  await act(() => serviceJson("/stray").catch(() => {}));
  expect(screen.getByRole("button", { name: "Continue in browser" })).toBeVisible();
});

test("the back end's word on its session alone signs nobody out; the service's refusal does", async () => {
  service.answer("GET /agent/v1/auth/me", {}).answer("GET /stray", {}, 401);
  render(<App />);
  await screen.findByRole("button", { name: "Account menu" });
  await act(async () => bridge.emit("session://changed", { signedIn: false }));
  expect(screen.getByRole("button", { name: "Account menu" })).toBeVisible();
  expect(bridge.callsOf("agent_auth_clear_tokens")).toHaveLength(0);

  service.answer("GET /agent/v1/auth/me", {}, 401);
  await act(() => serviceJson("/stray").catch(() => {}));
  expect(await screen.findByRole("button", { name: "Continue in browser" })).toBeVisible();
});

test("a conversation is renamed, archived, restored and deleted, and the last one takes its project along", async () => {
  await startWithProject("one", "two");
  await choose("Rename", "two");
  await userEvent.type(await screen.findByLabelText("Rename two"), "second{Enter}", { skipClick: true });
  await choose("Archive", "second");
  expect(shownConversation()).toBe("one");
  await click(/^Archived/);
  await click("Restore second");

  for (const title of ["one", "second"]) {
    await choose("Delete", title);
    await userEvent.click(within(await screen.findByRole("alertdialog")).getByText("Delete"));
  }
  await screen.findByText("Open a project to start coding conversations.");
  expect(screen.getByRole("button", { name: "Open project" })).toBeVisible();
});

test("the root names the area, the launcher while no chat is open in the chat area", async () => {
  await startWithProject("First");
  const root = document.querySelector(".app")!;
  act(() => navigation.switchArea("code"));
  expect([...root.classList]).toEqual(expect.arrayContaining(["code-layout", "no-context"]));
  act(() => navigation.switchArea("chat"));
  await waitFor(() => expect(root).toHaveClass("chat-area", "is-launcher"));
  expect(root).not.toHaveClass("no-context");
  const chat = { id: "c1", title: "Hello", variant: "chat", updatedAt: "2026-12-30T00:00:00Z" };
  act(() => useChats.setState({ active: chat as never }));
  await waitFor(() => expect(root).not.toHaveClass("is-launcher"));
});

test("New shows the project's conversation that is still empty again rather than adding another", async () => {
  await startWithProject("Planning");
  await click("New Agent Chat");
  const fresh = shownConversation();
  await click("Planning");
  await click("New Agent Chat");
  expect(shownConversation()).toBe(fresh);
  expect(codeConversations.list("/demo").map(({ title }) => title)).toEqual(["New conversation", "Planning"]);
  // One with a message begun in it is not empty.
  sessionStore.updateComposer(fresh, { draft: "Plan the " });
  await click("Planning");
  await click("New Agent Chat");
  expect(shownConversation()).not.toBe(fresh);
});

test("a run that ends out of sight marks its conversation unread, until search opens it", async () => {
  await startWithProject("stopped", "finished", "shown");
  act(() => {
    for (const id of ["stopped", "finished", "shown"])
      sessionStore.startRun({ runId: id, conversationId: id, prompt: "", mode: "Auto" });
    sessionStore.cancelActiveRun("stopped");
    for (const run_id of ["finished", "shown"])
      bridge.emit("agent://app", { type: "run_complete", payload: { run_id } });
  });
  expect(screen.getByLabelText("Finished, not read yet").parentElement).toHaveTextContent("finished");

  await userEvent.keyboard("{Control>}k{/Control}");
  await userEvent.type(await screen.findByRole("combobox", { name: "Search" }), "fnsh{Enter}");
  expect(shownConversation()).toBe("finished");
  expect(screen.queryByLabelText("Finished, not read yet")).toBeNull();

  const opener = screen.getByRole("button", { name: "demo" });
  opener.focus();
  await userEvent.keyboard("{Control>}k{/Control}");
  await userEvent.keyboard("{Escape}");
  expect(document.activeElement).toHaveAttribute("data-global-search-trigger");

  // A hidden sidebar takes no focus, so the focus goes back to where it was.
  act(() => navigation.toggleSidebar());
  opener.focus();
  await userEvent.keyboard("{Control>}k{/Control}");
  await userEvent.keyboard("{Escape}");
  expect(document.activeElement).toBe(opener);
});

test("search finds every code conversation, a background agent's too", async () => {
  await startWithProject("one");
  act(() => codeConversations.createBackground("/demo", "Nightly audit", "audit", "one"));
  await userEvent.keyboard("{Control>}k{/Control}");
  await userEvent.type(await screen.findByRole("combobox", { name: "Search" }), "nightly{Enter}");
  expect(shownConversation()).toBe("audit");
});

test("search finds a chat kept in a chat project by each word of its title, and opens it there", async () => {
  const chat = { id: "c1", title: "Which flowers open at night?", projectId: "p1" };
  service
    .answer("GET /projects", [{ id: "p1", title: "Garden" }])
    .on("GET /conversations", ({ query }) => ({ items: query.get("projectId") === "p1" ? [chat] : [] }));
  render(<App />);
  await vi.waitFor(() => expect(useChatProjects.getState().projects).toHaveLength(1));
  await userEvent.keyboard("{Control>}k{/Control}");
  const field = await screen.findByRole("combobox", { name: "Search" });
  for (const word of ["Which", "flowers"]) {
    await userEvent.clear(field);
    await userEvent.type(field, word);
    await screen.findByRole("option", { name: /Which flowers open at night\?/ });
  }
  await userEvent.keyboard("{Enter}");
  expect([useChats.getState().active?.id, useNavigation.getState().chatProjectId]).toEqual(["c1", "p1"]);
});

test("with no project, Files goes to the code area before it asks for a folder", async () => {
  bridge.answer("workspace_pick_folder", null);
  render(<App />);
  await click("Chat", "tab");
  await userEvent.click(within(await screen.findByRole("group", { name: "Tools" })).getByLabelText("Files"));
  expect(bridge.callsOf("workspace_pick_folder")).toHaveLength(1);
  expect(useNavigation.getState()).toMatchObject({ area: "code", screen: "run", drawer: undefined });
});

test("drawers replace each other, return with their conversation, and keep a bounded width", async () => {
  await startWithProject("one", "two");
  const tool = (name: string) => within(screen.getByRole("group", { name: "Tools" })).getByLabelText(name);
  await userEvent.click(tool("Files"));
  await userEvent.keyboard("{Control>}{Shift>}f{/Shift}{/Control}");
  expect([tool("Files").ariaPressed, tool("Search").ariaPressed]).toEqual(["false", "true"]);
  await click("one");
  expect(tool("Search").ariaPressed).toBe("false");
  await click("two");

  screen.getByRole("separator", { name: "Resize the tools column" }).focus();
  await userEvent.keyboard("{ArrowRight>10/}");
  expect(localStorage.getItem("zuvo.col.tools.w")).toBe("280");
});

test("a tool left open behind the chat area shows pressed, and its button or shortcut closes it", async () => {
  await startWithProject("one");
  const tool = (name: string) => within(screen.getByRole("group", { name: "Tools" })).getByLabelText(name);
  await userEvent.click(tool("Files"));
  await userEvent.keyboard("{Control>}`{/Control}");
  await click("Chat", "tab");
  expect([tool("Files").ariaPressed, tool("Terminal").ariaPressed]).toEqual(["true", "true"]);

  await userEvent.click(tool("Files"));
  expect(useNavigation.getState()).toMatchObject({ area: "code", drawer: undefined });
  await click("Chat", "tab");
  await userEvent.keyboard("{Control>}`{/Control}");
  expect(useNavigation.getState().area).toBe("code");
  expect([tool("Files").ariaPressed, tool("Terminal").ariaPressed]).toEqual(["false", "false"]);
});

test("a drawer behind the browser on full screen shows unpressed, and its button brings it back", async () => {
  await startWithProject("one");
  const tool = (name: string) => within(screen.getByRole("group", { name: "Tools" })).getByLabelText(name);
  await userEvent.click(tool("Files"));
  await userEvent.click(tool("Browser"));
  act(() => navigation.setExpanded("browser", true));
  await vi.waitFor(() => expect(tool("Files").ariaPressed).toBe("false"));
  await userEvent.click(tool("Files"));
  expect(useNavigation.getState().drawer).toBe("files");
  expect([tool("Files").ariaPressed, tool("Browser").ariaPressed]).toEqual(["true", "true"]);
});

test("a tool that a small window folded away comes back at its button or shortcut, and closes once in sight", async () => {
  await startWithProject("one");
  const tool = (name: string) => within(screen.getByRole("group", { name: "Tools" })).getByLabelText(name);
  const terminal = "{Control>}`{/Control}";
  const sourceControl = "{Control>}{Shift>}g{/Shift}{/Control}";
  const opened = () => {
    const state = useNavigation.getState();
    return [isDockOpen(state, "terminal"), state.drawer, isDockOpen(state, "plan")];
  };
  await userEvent.keyboard(terminal + sourceControl);
  showPlan(shownConversation());
  onTestFinished(() => useFoldedColumns.setState({ folded: [] }));
  act(() => useFoldedColumns.setState({ folded: ["work", "tools", "status"] }));
  expect([tool("Terminal").ariaPressed, tool("Source control").ariaPressed]).toEqual(["false", "false"]);

  await userEvent.keyboard(terminal + sourceControl);
  togglePlan(shownConversation());
  expect(opened()).toEqual([true, "sourceControl", true]);
  expect(useNavigation.getState().raised.slice(-3)).toEqual(["terminal", "drawer", "plan"]);
  await userEvent.click(tool("Terminal"));
  expect(opened()).toEqual([true, "sourceControl", true]);

  act(() => useFoldedColumns.setState({ folded: [] }));
  await userEvent.keyboard(terminal + sourceControl);
  togglePlan(shownConversation());
  expect(opened()).toEqual([false, undefined, false]);
});

test("a ticket needs its fields and keeps only the files that fit", async () => {
  const ticket = {
    id: "t/1",
    number: 7,
    subject: "Crash",
    area: "code",
    priority: "normal",
    status: "closed",
    messages: [
      {
        fromStaff: true,
        createdAt: "2026-01-02T03:04:05Z",
        body: "Logs?",
        attachments: [{ id: "a", name: "x.log" }],
      },
    ],
  };
  bridge.answer("document_save", "/home/x.log");
  service
    .on("GET /support/tickets/t%2F1/attachments/a", () => new Response("log"))
    .answer("GET /support/tickets", [])
    .answer("POST /support/tickets", ticket)
    .answer("GET /support/tickets/t%2F1", ticket);
  render(<App />);
  await click("Account menu");
  await click("Support", "menuitem");
  await click("New ticket");
  await click("Submit ticket");
  await screen.findByText("Choose an area, and write a subject and a description.");

  await click("Area", "combobox");
  await click("Code", "option");
  await userEvent.type(screen.getByLabelText("Subject"), " Crash ");
  await userEvent.type(screen.getByLabelText("Description"), "It fell");
  const files = [6e6, 1, 1, 1, 1].map((size, at) => new File([new Uint8Array(size)], `${at}.log`));
  await userEvent.upload(screen.getByLabelText("Attachments"), files);
  await screen.findByText("Each file can be at most 5 MB.");
  await click("Submit ticket");

  await screen.findByText(/This ticket is closed/);
  const form = service.requestsTo("POST /support/tickets")[0]?.body as FormData;
  expect([form.get("subject"), form.getAll("files").length]).toEqual(["Crash", 3]);

  // Saving an attachment is an action too, after which the thread is read again.
  const reads = service.requestsTo("GET /support/tickets/t%2F1").length;
  await click(/x\.log/);
  await vi.waitFor(() => expect(bridge.callsOf("document_save")).toHaveLength(1));
  await vi.waitFor(() => expect(service.requestsTo("GET /support/tickets/t%2F1")).toHaveLength(reads + 1));
});

test("a ticket or a reply not sent yet is kept through a visit to the list, and goes once sent", async () => {
  const ticket = {
    id: "t1",
    number: 8,
    subject: "Lag",
    area: "code",
    priority: "high",
    status: "open",
    messages: [],
  };
  service
    .answer("GET /support/tickets", [ticket])
    .answer("POST /support/tickets", ticket)
    .answer("GET /support/tickets/t1", ticket)
    .answer("POST /support/tickets/t1/messages", {});
  render(<App />);
  await click("Account menu");
  await click("Support", "menuitem");
  const back = () => click("← All tickets");
  await click("New ticket");
  await click("Area", "combobox");
  await click("Code", "option");
  await userEvent.type(screen.getByLabelText("Subject"), "Lag");
  await userEvent.type(screen.getByLabelText("Description"), "Typing lags");
  await back();
  await click("New ticket");
  expect([screen.getByLabelText("Subject"), screen.getByLabelText("Description")]).toEqual([
    expect.objectContaining({ value: "Lag" }),
    expect.objectContaining({ value: "Typing lags" }),
  ]);
  await click("Submit ticket");
  await userEvent.type(await screen.findByLabelText("Write a reply"), "Still there");
  await back();
  await click(/^Lag/);
  expect(await screen.findByLabelText("Write a reply")).toHaveValue("Still there");
  await click("Send");
  await waitFor(() => expect(screen.getByLabelText("Write a reply")).toHaveValue(""));
  await back();
  await click("New ticket");
  expect(screen.getByLabelText("Subject")).toHaveValue("");
});

test("downloads left unfinished at the last close are back, paused, without opening their page", async () => {
  bridge.settings = { app: { ollamaPendingDownloads: ["pear:1b", "../bad"] } };
  render(<App />);
  await vi.waitFor(() =>
    expect(useDownloads.getState().items).toEqual([
      {
        model: "pear:1b",
        status: "paused",
        restored: true,
        phase: "waiting",
        completed: 0,
        total: 0,
        bytesPerSecond: 0,
      },
    ]),
  );
});

test("an update stays on offer through a failed check, and after Later until the user asks again", async () => {
  const release = { version: "v99.0-beta", downloads: { linux: "https://example.invalid/zuvo" } };
  const check = (manual: boolean, status = 200) => {
    service.answer("GET /code/version", release, status);
    return act(() => runUpdateCheck(manual));
  };
  render(<UpdateNotice />);
  await check(false);
  await check(false, 500);
  await click("Later");
  await check(false);
  expect(screen.queryByRole("status")).toBeNull();

  await check(true);
  bridge.fail("update_install", "The download stopped.");
  await click("Update");
  await screen.findByText("The download stopped.");
  bridge.answer("update_install");
  await click("Retry");
  await screen.findByText("Finish the installer");
});
