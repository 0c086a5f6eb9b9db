import "fake-indexeddb/auto";
import { IDBFactory } from "fake-indexeddb";
import { afterEach, beforeEach, expect, onTestFinished, test, vi } from "vitest";
import { EMPTY_STATE, sessionStore, setHistoryStorage } from "@/lib/session";
import { installMemoryStorage } from "@/testing";
import { HistoryDatabase } from "./database";
import { SessionHistory } from "./session-history";
import { jsonWithinBudget } from "./size-budget";

let history: SessionHistory;
let enabled: boolean;
let storage: Map<string, string>;
let runCount = 0;

const state = sessionStore.getState;
const turnsOf = (id: string) => state().transcripts[id]?.length;
const cardsOf = (id: string) =>
  Object.values(state().activities).filter((card) => card.conversationId === id);
const save = () => history.saves.flush();
const stored = async () => (await new HistoryDatabase().recentIds(100)).sort();

async function openPage(): Promise<void> {
  history?.saves.cancel();
  sessionStore.setState(EMPTY_STATE);
  history = new SessionHistory({ isEnabled: () => enabled, isShown: () => false });
  setHistoryStorage(history);
  await history.restore();
}

async function restart(): Promise<void> {
  await save();
  await openPage();
}

/** Each exchange is a user's turn and a reply with one tool card. */
function talk(conversationId: string, exchanges = 1, { finish = true, output = "done" } = {}): void {
  for (let exchange = 0; exchange < exchanges; exchange++) {
    const runId = `run-${++runCount}`;
    const event = (type: string, payload = {}) =>
      sessionStore.ingestEvent({ type, payload: { run_id: runId, tool_call_id: "call", ...payload } });
    sessionStore.appendUserTurn({ conversationId, who: "You", avatar: "Y", text: "Look" });
    sessionStore.startRun({ runId, conversationId, prompt: "Look", mode: "Auto" });
    event("tool_start", { name: "run_command", arguments: { command: "ls" } });
    event("tool_end", { result: { stdout: output } });
    if (finish) event("run_complete");
  }
}

async function storeMany(count: number): Promise<void> {
  for (let number = 0; number < count; number++) {
    vi.setSystemTime(Date.now() + 1000);
    talk(`c${number}`);
    await save();
  }
}

beforeEach(async () => {
  vi.stubGlobal("indexedDB", new IDBFactory());
  storage = installMemoryStorage();
  enabled = true;
  await openPage();
});

afterEach(() => {
  history.saves.cancel();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

test.each([
  [45, 0, 90],
  [59, 1, 88],
  [75, 3, 60],
])("%d exchanges leave %d pages and keep %d turns, and all come back", async (exchanges, pages, kept) => {
  talk("long", exchanges);
  await restart();
  expect([state().archives.long?.pages.length ?? 0, turnsOf("long")]).toEqual([pages, kept]);
  expect(await sessionStore.restoreArchive("long")).toBe(true);
  expect([turnsOf("long"), cardsOf("long").length]).toEqual([2 * exchanges, exchanges]);
});

test.each(["the database", "the local snapshot"])(
  "a conversation read back from %s passes the same readers",
  async (place) => {
    const notes = [
      { id: "a", kind: "hunch", text: "  Tests   need the fixture ", at: "soon" },
      { id: 7, kind: "goal", text: "no id" },
      { id: "b", kind: "goal", text: "   " },
    ];
    const ruleProposals = [{ id: "r", text: "Use tabs", status: "approved" }];
    const pendingQuestion = { runId: "run", toolCallId: "call", questions: [] };
    const transcript = [{ id: "t1", blocks: [] }, { id: "t2" }];
    const request = { justification: "Trust: trusted tools.", risk: "Low", serverTrust: "ask_each" };
    const activity = { id: "kept", status: "denied", ...request };
    if (place === "the database") {
      const data = {
        runs: [],
        activities: { kept: activity },
        approvals: [],
        notes,
        ruleProposals,
        pendingQuestion,
        transcript,
      };
      await new HistoryDatabase().put([{ id: "kept", savedAt: Date.now(), data } as never], []);
    } else {
      const kept = {
        notes,
        ruleProposals,
        pendingQuestions: pendingQuestion,
        transcripts: transcript,
        activities: activity,
      };
      const snapshot = Object.fromEntries(
        Object.entries(kept).map(([field, value]) => [field, { kept: value }]),
      );
      storage.set("zuvo_session_state_v1", JSON.stringify(snapshot));
    }
    await openPage();
    const { notes: keptNotes, ruleProposals: keptRules, pendingQuestions, transcripts, activities } = state();
    expect([
      keptNotes.kept,
      keptRules.kept,
      pendingQuestions.kept,
      transcripts.kept,
      activities.kept,
    ]).toEqual([
      [{ id: "a", kind: "learned", text: "Tests need the fixture", at: 0 }],
      [{ id: "r", text: "Use tabs", status: "proposed" }],
      undefined,
      [{ id: "t1", blocks: [] }],
      { id: "kept", status: "denied", approvalRequest: request },
    ]);
  },
);

test("paging stops before a running run, and waits while the archive is held", async () => {
  talk("long", 24);
  talk("long", 1, { finish: false });
  talk("long", 75);
  const release = sessionStore.holdArchive("long");
  await save();
  expect(turnsOf("long")).toBe(200);
  release();
  await save();
  expect(turnsOf("long")).toBe(170);
});

test("ten transcripts stay in memory, five come back at start, and the rest on demand", async () => {
  await storeMany(12);
  expect(Object.keys(state().transcripts)).toHaveLength(10);
  await restart();
  expect(Object.keys(state().transcripts).sort()).toEqual(["c10", "c11", "c7", "c8", "c9"]);
  await sessionStore.loadConversation("c0");
  expect(cardsOf("c0")).toHaveLength(1);
});

test("a conversation that is changed before it was read keeps its past", async () => {
  await storeMany(7);
  await restart();
  sessionStore.updateComposer("c0", { draft: "typed" });
  talk("c1");
  await restart();
  expect([turnsOf("c0"), state().composers.c0?.draft, turnsOf("c1")]).toEqual([2, "typed", 4]);
});

test("runs that the cap frees from memory stay in the stored record", async () => {
  talk("old", 3);
  await save();
  talk("busy", 50);
  expect(cardsOf("old")).toEqual([]);
  await restart();
  expect(cardsOf("old")).toHaveLength(3);
});

test("saving while one conversation streams writes that one only", async () => {
  await storeMany(5);
  await restart();
  const put = vi.spyOn(HistoryDatabase.prototype, "put");
  talk("c2", 1, { finish: false });
  await save();
  await save();
  expect(put.mock.calls.map(([records]) => records.map(({ id }) => id))).toEqual([["c2"]]);
});

test("deleting, and turning history off once every page is back, also remove what is not loaded", async () => {
  talk("long", 75);
  await save();
  await storeMany(6);
  await restart();
  sessionStore.clearConversation("long");
  await save();
  expect(await stored()).not.toContain("long");
  expect(await new HistoryDatabase().getPage("long", 0)).toBeUndefined();

  talk("c5", 75);
  await save();
  enabled = false;
  const unreadable = vi
    .spyOn(HistoryDatabase.prototype, "getPage")
    .mockRejectedValue(new Error("IndexedDB read failed"));
  await save();
  expect([(await stored()).length, turnsOf("c5")]).toEqual([6, 62]);
  unreadable.mockRestore();
  await save();
  expect([await stored(), turnsOf("c5")]).toEqual([[], 152]);
});

test.each([
  ["the database", true],
  ["local storage", false],
])(
  "with history off, %s keeps each draft across a restart, and nothing of the turns",
  async (_, database) => {
    if (!database) vi.stubGlobal("indexedDB", undefined);
    await openPage();
    talk("a", 2);
    sessionStore.updateComposer("a", { draft: "typed" });
    await save();
    enabled = false;
    await restart();
    expect([state().composers.a?.draft, turnsOf("a"), cardsOf("a")]).toEqual(["typed", undefined, []]);
  },
);

test("a page that goes away before its save adds to local storage just what the database lacks", async () => {
  await storeMany(2);
  await restart();
  const earlier = { transcripts: { older: [{ id: "t", sender: "user", at: 1, blocks: [] }] } };
  storage.set("zuvo_session_state_v1", JSON.stringify(earlier));
  talk("c0", 1, { finish: false });
  history.keepUnsavedLocally();
  await openPage();
  expect([turnsOf("c0"), turnsOf("c1"), turnsOf("older")]).toEqual([4, 2, 1]);
  expect(Object.keys(JSON.parse(storage.get("zuvo_session_state_v1")!).transcripts).sort()).toEqual([
    "c0",
    "older",
  ]);
  await save();
  expect([await stored(), storage.size]).toEqual([["c0", "c1", "older"], 0]);
  await openPage();
  expect(turnsOf("c0")).toBe(4);
});

test("a run that starts is kept at once, so a page whose process dies before the database has it still shows it", async () => {
  await storeMany(1);
  await restart();
  const put = vi.spyOn(HistoryDatabase.prototype, "put").mockReturnValue(new Promise(() => {}));
  talk("c0", 1, { finish: false });
  history.noteChange();
  await vi.waitUntil(() => put.mock.calls.length > 0);
  // No page-hide: the process died.
  put.mockRestore();
  await openPage();
  // Outside the desktop nothing can re-attach the run, so it is settled rather than left running.
  expect([
    turnsOf("c0"),
    state().runs.some((run) => run.conversationId === "c0" && run.id === `run-${runCount}`),
  ]).toEqual([4, true]);
});

test("a page that goes away while its save is being written keeps the turns that the save paged out", async () => {
  talk("long", 75);
  const put = vi.spyOn(HistoryDatabase.prototype, "put").mockReturnValue(new Promise(() => {}));
  void save();
  await vi.waitUntil(() => put.mock.calls.length > 0);
  history.keepUnsavedLocally();
  put.mockRestore();
  await openPage();
  expect([turnsOf("long"), await sessionStore.restoreArchive("long"), cardsOf("long").length]).toEqual([
    150,
    true,
    75,
  ]);
});

test("a failing database loses nothing: the session goes to local storage until it works again", async () => {
  talk("long", 75);
  const put = vi
    .spyOn(HistoryDatabase.prototype, "put")
    .mockRejectedValue(new Error("IndexedDB write failed"));
  await restart();
  expect(turnsOf("long")).toBe(150);
  put.mockRestore();
  await save();
  expect([await stored(), storage.size]).toEqual([["long"], 0]);
});

test("a session too large for local storage loses old output first, then its oldest transcripts, never a draft", () => {
  for (const id of ["a", "b", "c", "d", "e"]) {
    vi.setSystemTime(Date.now() + 1000);
    talk(id, 8, { output: "x".repeat(10_000) });
  }
  sessionStore.updateComposer("a", { draft: "typed" });
  const within = (budget: number) => JSON.parse(jsonWithinBudget(state(), budget));
  expect(Object.keys(within(350_000).transcripts)).toHaveLength(5);
  expect(JSON.stringify(within(350_000)).match(/trimmed to save space/g)).toHaveLength(20);
  expect(Object.keys(within(1).transcripts)).toEqual(["c", "d", "e"]);
  expect(within(1).composers.a.draft).toBe("typed");
});

test("a run is stored as soon as it starts, and other changes a while later", async () => {
  const later = vi.spyOn(history.saves, "schedule").mockImplementation(() => {});
  onTestFinished(sessionStore.subscribe(() => history.noteChange()));
  talk("going", 1, { finish: false });
  await vi.waitFor(async () => expect(await stored()).toEqual(["going"]));
  const scheduled = later.mock.calls.length;
  sessionStore.ingestEvent({ type: "run_complete", payload: { run_id: `run-${runCount}` } });
  expect(later.mock.calls.length).toBe(scheduled + 1);
});

test("the context meter's reading comes back from the local snapshot, to be confirmed, and not from the database", async () => {
  const reading = {
    used: 5,
    window: 100,
    windowEstimated: false,
    authoritative: true,
    autocompactAt: 90,
    categories: [],
  };
  talk("c");
  sessionStore.setState({ contexts: { c: reading } });
  await restart();
  expect([turnsOf("c"), state().contexts.c]).toEqual([2, undefined]);

  storage.set("zuvo_session_state_v1", JSON.stringify({ contexts: { c: reading } }));
  await openPage();
  expect(state().contexts.c).toEqual({ ...reading, authoritative: false });
});

test("turning history off again removes what was stored while it was back on", async () => {
  talk("a");
  enabled = false;
  await save();
  expect(await stored()).toEqual([]);
  enabled = true;
  talk("b");
  await save();
  expect(await stored()).toEqual(["a", "b"]);
  enabled = false;
  await save();
  expect([await stored(), turnsOf("b")]).toEqual([[], 2]);
});
