import { expect, test } from "vitest";
import { cleanModelTitle, codeConversations, setChatUnread, useUnreadChats } from ".";
import { EMPTY_STATE, type Run, type SessionState } from "@/lib/session";
import { matchTitle, searchConversations } from "./search";
import { chatStatus, conversationStatus } from "./status";

const titlesIn = (folder: string) => codeConversations.list(folder).map(({ title }) => title);

test("pinned conversations come first, and archiving unpins", () => {
  const [first] = ["first", "second", "third"].map((title) =>
    codeConversations.create("/pins", title, title),
  );
  codeConversations.createBackground("/pins", "agent", "agent");
  codeConversations.setPinned("/pins", "first", true);
  expect(titlesIn("/pins")).toEqual(["first", "third", "second"]);
  codeConversations.setArchived("/pins", "first", true);
  expect(codeConversations.listArchived("/pins")).toEqual([{ ...first, archived: true, pinned: false }]);
});

test("only the first message names a conversation", () => {
  const { id } = codeConversations.create("/titles");
  codeConversations.forMessage("/titles", id, "  fix   the\nbuild ");
  codeConversations.forMessage("/titles", id, "something else");
  codeConversations.forMessage("/titles", "unlisted", "x".repeat(50));
  expect(titlesIn("/titles")).toEqual([`${"x".repeat(42)}…`, "fix the build"]);
  expect(['"Title: Fix  The Build."', "?!"].map(cleanModelTitle)).toEqual(["Fix The Build", undefined]);
});

test("the unread chats are the last two hundred", () => {
  for (let chat = 0; chat <= 200; chat++) setChatUnread(String(chat), true);
  expect(useUnreadChats.getState().ids).toHaveLength(200);
  expect(useUnreadChats.getState().ids[0]).toBe("1");
});

test.each([
  ["re", "Review branch", 3999.87, [0, 1]],
  ["br", "Abrupt branch", 2999.17, [7, 8]],
  ["rb", "carbon", 1999.74, [2, 3]],
  ["rb", "Review branch", 993.87, [0, 7]],
])("%s in %s scores %d", (query, title, score, marked) => {
  expect(matchTitle(query, title)).toEqual({ score: expect.closeTo(score), marked });
});

test("results are grouped by kind, and a project's name finds its conversations", () => {
  const item = (title: string, projectName?: string) => ({
    id: title,
    title,
    projectName,
    updatedAt: 0,
    kind: projectName ? ("code" as const) : ("chat" as const),
  });
  const items = [item("Other", "rbac"), item("Review branch"), item("Bug report"), item("carbon")];
  const groups = searchConversations(items, "all", " RB ");
  expect(groups.map(({ label, results }) => [label, ...results.map((result) => result.item.title)])).toEqual([
    ["Chat", "carbon", "Review branch"],
    ["Code", "Other"],
  ]);
});

test.each([
  { run: "failed", unread: false, replying: false, code: "failed", chat: "idle" },
  { run: "cancelled", unread: false, replying: false, code: "stopped", chat: "idle" },
  { run: "failed", unread: true, replying: false, code: "failed", chat: "unread" },
  { run: "completed", unread: true, replying: true, code: "unread", chat: "running" },
  { run: "running", unread: false, replying: false, code: "running", chat: "running" },
] as const)(
  "a $run run gives a code row $code and a chat row $chat",
  ({ run, unread, replying, code, chat }) => {
    const session: SessionState = {
      ...EMPTY_STATE,
      runs: [{ id: "r", conversationId: "c", status: run } as Run],
    };
    expect(conversationStatus(session, "c", unread)).toBe(code);
    expect(chatStatus(session, "c", unread, replying)).toBe(chat);
  },
);
