import assert from "node:assert/strict";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import {
  approveSignIn,
  composerHolds,
  makeProject,
  openProject,
  searchHolds,
  signIn,
  store,
  startAtTrustQuestion,
} from "./harness/user.ts";

/** How much the history database holds. */
const storedHistory = (app: App) =>
  app.evaluate(async () => {
    const answer = <T>(request: IDBRequest<T>) =>
      new Promise<T>((resolve) => (request.onsuccess = () => resolve(request.result)));
    const database = await answer(indexedDB.open("zuvo_sessions"));
    const count = (name: string) => answer(database.transaction(name).objectStore(name).count());
    const counts = `${await count("conversations")} conversations, ${await count("pages")} pages`;
    database.close();
    return counts;
  });

const awaitHistory = (app: App, expected: string) =>
  eventually(expected, async () => (await storedHistory(app)) === expected);

/** Twelve conversations as an older installation left them. The oldest has 150 turns, each reply with a tool card. */
function oldInstallation(root: string) {
  const entries = Array.from({ length: 12 }, (_, number) => ({
    id: `00000000-0000-4000-8000-${String(number).padStart(12, "0")}`,
    title: number === 0 ? "Grafting the first tree" : `Harvest ${number}`,
    workspacePath: root,
    updatedAt: 1000 + number,
  }));
  const session = {
    transcripts: {} as Record<string, object[]>,
    runs: [] as object[],
    activities: {} as Record<string, object>,
  };
  for (const [number, { id: conversationId }] of entries.entries()) {
    session.transcripts[conversationId] = Array.from({ length: number === 0 ? 75 : 1 }, (_, step) => {
      const id = `${number}-${step}`;
      const times = { at: step + 1, startedAt: step + 1, endedAt: step + 2 };
      session.runs.push({
        id,
        conversationId,
        status: "completed",
        activityIds: [id],
        title: "",
        mode: "Auto",
        ...times,
      });
      session.activities[id] = {
        id,
        runId: id,
        conversationId,
        name: "run_command",
        payload: { command: `prune row-${step}-of-trees` },
        status: "succeeded",
        ...times,
      };
      return [
        {
          id: `u-${id}`,
          sender: "user",
          who: "You",
          avatar: "Y",
          at: times.at,
          blocks: [{ kind: "text", text: `Step ${step} of ${number}.` }],
        },
        {
          id: `a-${id}`,
          sender: "assistant",
          who: "Zuvo",
          avatar: "Z",
          at: times.at,
          runId: id,
          blocks: [{ kind: "tool", toolCallId: id }],
        },
      ];
    }).flat();
  }
  return {
    zuvo_session_state_v1: session,
    zuvo_code_conversations_v1: { [root]: entries },
    zuvo_user_projects_v1: [{ path: root, name: "orchard", openedAt: 1 }],
  };
}

async function search(app: App, query: string): Promise<void> {
  await app.find("Account menu");
  await app.press("Control+k");
  await app.fill({ css: "input[role=combobox]" }, query);
}

async function scrollToFirstCard(app: App): Promise<void> {
  await app.see("Step 74 of 0.");
  await eventually("the first tool card", async () => {
    await app.evaluate(() =>
      document
        .querySelectorAll("main *")
        .forEach((element) => element.scrollTop > 0 && element.scrollTo(0, 0)),
    );
    return (await app.text()).includes("row-0-of-trees");
  });
}

async function chooseForRow(app: App, title: string, action: string): Promise<void> {
  const button = `[aria-label="Actions for ${title}"]`;
  await eventually("the row's menu", async () => {
    await app.evaluate((button) => document.querySelector<HTMLElement>(button)?.focus(), button);
    await app.press("ArrowDown");
    return app.count({ css: "[role=menu]" });
  });
  await app.click({ name: action, within: "[role=menu]" });
}

journey("a session survives a restart and a stray 401, but not a refused refresh", async (app) => {
  await app.start();
  await signIn(app);
  await app.restart();
  await app.find("Account menu");

  await app.evaluate(() => {
    const realFetch = fetch;
    window.fetch = async (url, options) =>
      String(url).includes("/support/") ? new Response("{}", { status: 401 }) : realFetch(url, options);
  });
  await app.click("Account menu");
  await app.click("Support");
  await app.see("Session expired — please sign in again.");
  await app.press("Escape");
  await app.click("Chat");
  await app.see("No chats yet.");

  await app.invoke("agent_auth_set_tokens", {
    tokens: { access_token: "old", refresh_token: "revoked", expires_at: 1 },
  });
  await app.evaluate(() => void dispatchEvent(new Event("focus")));
  await app.find("Continue in browser");
});

journey("with no browser, the sign-in page's address is on the card and on standard error", async (app) => {
  app.desktop.removeBrowser();
  await app.start();
  await app.click("Continue in browser");
  await app.see("Couldn't open your browser.");
  const address = await app.evaluate(() => document.querySelector(".sign-in-link code")?.textContent ?? "");
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/authorize\?user_code=[\w-]+$/);
  const line = `To sign in, open ${address}\n`;
  await eventually("the address on standard error", () => app.process.errors.includes(line));
  assert.equal(app.process.errors.split(line).length, 2);

  // The card points to the address, not to a browser; its button tries the browser again, which still cannot open.
  await app.seeNo(/browser should open|browser tab/i);
  await app.click("Try the browser again");
  await app.see("Couldn't open your browser.");
  await app.click("Copy link");
  await app.see("Copied");
  assert.equal(await app.evaluate(() => navigator.clipboard.readText()), address);
  await approveSignIn(address);
  await app.find("Account menu");
});

journey("the theme, the accent and a column's width come back after a restart", async (app) => {
  const look = () =>
    app.evaluate(() => {
      const { theme, accent } = document.documentElement.dataset;
      return `${theme} ${accent} ${document.querySelector<HTMLElement>("[data-column=tools]")?.offsetWidth}`;
    });
  const awaitLook = (expected: string) => eventually(expected, async () => (await look()) === expected);
  await app.start();
  await signIn(app);
  await openProject(app, await makeProject(app, { "README.md": "# Orchard\n" }));
  await app.click("Account menu");
  await app.click("Dark mode");
  await app.click("Files");
  await app.click("Resize the tools column");
  await app.press("ArrowLeft");
  await awaitLook("dark zuvo 444");

  // The accent is chosen on another device, and arrives with the account.
  const { access_token } = await app.invoke<{ access_token: string }>("agent_auth_get_tokens");
  await fetch(`${await app.evaluate(() => window.__ZUVO__!.serviceUrl)}/user-settings`, {
    method: "PATCH",
    headers: { Authorization: `Bearer ${access_token}`, "Content-Type": "application/json" },
    body: JSON.stringify({ accent: "rose" }),
  });
  await app.evaluate(() => void dispatchEvent(new Event("focus")));
  await awaitLook("dark rose 444");

  await app.restart();
  await app.find({ name: "orchard", within: "header" });
  await app.click("Files");
  await awaitLook("dark rose 444");
});

journey(
  "the oldest of twelve conversations is found, read from its start, forked and deleted",
  async (app) => {
    const root = await makeProject(app, { "README.md": "# Orchard\n" });
    await app.start();
    await signIn(app);
    await openProject(app, root);
    await store(app, oldInstallation(root));
    await app.reload();
    await awaitHistory(app, "12 conversations, 3 pages");

    await app.restart();
    await search(app, "graft");
    await app.press("Enter");
    await scrollToFirstCard(app);

    await app.click(/^Show more/);
    await app.click(/^Show more/);
    await chooseForRow(app, "Grafting the first tree", "Fork");
    await app.find({ name: "Grafting the first tree (fork)", within: "nav" });
    await chooseForRow(app, "Grafting the first tree", "Delete");
    await app.click({ name: "Delete", within: "[role=alertdialog]" });
    await eventually("the deletion to be stored", async () =>
      (await storedHistory(app)).startsWith("12 conversations"),
    );

    await app.restart();
    await scrollToFirstCard(app);
    await search(app, "graft");
    assert.equal(await app.count({ css: "[role=option]" }), 1);
  },
);

journey("a small window keeps the sidebar at its width", async (app) => {
  await app.start();
  await signIn(app);
  await app.resizeWindow(900, 700);
  const sidebar = await app.evaluate(
    () => document.querySelector<HTMLElement>(".workspace-sidebar")?.offsetWidth,
  );
  assert.equal(sidebar, 260);
});

journey("corrupt local storage leaves a working window", async (app) => {
  await app.start();
  await signIn(app);
  await store(app, {
    zuvo_app_settings_v1: "{",
    zuvo_code_conversations_v1: { "/gone": [null, { id: 1 }] },
    zuvo_user_projects_v1: [7, { path: "/gone", name: "Moved away", openedAt: 1 }],
    zuvo_session_state_v1: { transcripts: { a: 5 }, runs: [null, {}], archives: "none" },
    "zuvo.col.tools.w": "wide",
  });
  await app.reload();
  await app.click("Chat");
  await app.see("No chats yet.");
  await app.click("Code");
  await app.find("Open project");
});

journey("what is typed right after Ctrl+K goes to the search, even while it first loads", async (app) => {
  await app.start();
  await signIn(app);
  await app.click("Message");
  await app.press("Control+k");
  await app.type("greet");
  await searchHolds(app, "greet");
  await app.press("Escape");
  const composer = await app.evaluate(() => document.querySelector("[aria-label=Message]")?.textContent);
  assert.doesNotMatch(composer ?? "", /greet/);
});

async function openSettingsFromAccountMenu(app: App): Promise<void> {
  await app.clickOnScreen("Account menu");
  await app.clickOnScreen({ name: "Settings", within: "[role=menu]" });
  await app.find("Search settings");
}

journey("the trust dialog and Settings closed by Escape hand the focus to the composer", async (app) => {
  await startAtTrustQuestion(app, { "README.md": "" });
  await app.pressOnKeyboard("Escape");
  await app.seeNo("Trust this project?");
  await app.typeOnKeyboard("after trust");
  await composerHolds(app, "after trust");

  await openSettingsFromAccountMenu(app);
  await app.pressOnKeyboard("Escape");
  await app.seeNo("Search settings");
  await app.typeOnKeyboard(" and settings");
  await composerHolds(app, "after trust and settings");

  // Opened again, the dialog that stayed mounted takes the focus in its search field, and Tab keeps it inside.
  await openSettingsFromAccountMenu(app);
  await app.typeOnKeyboard("tone");
  const focused = () =>
    app.evaluate(() => {
      const element = document.activeElement;
      return {
        inDialog: Boolean(element?.closest("[role=dialog]")),
        label: element?.getAttribute("aria-label"),
      };
    });
  await eventually("the search field holds what was typed", () =>
    app.evaluate(
      () => document.querySelector<HTMLInputElement>("[aria-label='Search settings']")?.value === "tone",
    ),
  );
  await app.pressOnKeyboard("shift+Tab");
  await eventually("Shift+Tab goes round to the dialog's last control", async () => {
    const { inDialog, label } = await focused();
    return inDialog && label !== "Search settings";
  });
  await app.pressOnKeyboard("Tab");
  await eventually(
    "Tab comes back to the search field",
    async () => (await focused()).label === "Search settings",
  );
});
