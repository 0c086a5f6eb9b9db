// @vitest-environment jsdom
import { renderHook } from "@testing-library/react";
import { expect, test, vi } from "vitest";
import { installMemoryStorage } from "@/testing";

/** The module as the next page loads it. Nothing is written as a page goes, so this is a crash's next page too. */
async function nextPage() {
  vi.resetModules();
  const drafts = await import("./support-drafts");
  return {
    ...drafts,
    ticket: () => renderHook(() => drafts.useTicketDraft()).result.current,
    reply: (id: string) => renderHook(() => drafts.useReplyDraft(id)).result.current,
  };
}

test("a support request's text is back on the next page without its files, and one sent is gone", async () => {
  installMemoryStorage();
  const typed = await nextPage();
  const log = new File(["trace"], "trace.log");
  typed.changeTicketDraft({ area: "code", priority: "high", subject: "Lag", files: [log] });
  typed.changeTicketDraft({ description: "Typing lags" });
  typed.changeReplyDraft("t1", { text: "Still there", files: [log] });

  const after = await nextPage();
  expect(after.ticket()).toEqual({
    area: "code",
    priority: "high",
    subject: "Lag",
    description: "Typing lags",
    files: [],
  });
  expect(after.reply("t1")).toEqual({ text: "Still there", files: [] });

  after.changeTicketDraft();
  after.changeReplyDraft("t1");
  const sent = await nextPage();
  expect([sent.ticket(), sent.reply("t1")]).toEqual([
    { priority: "normal", subject: "", description: "", files: [] },
    { text: "", files: [] },
  ]);
});

test("a stored support draft of another shape starts the form afresh", async () => {
  installMemoryStorage().set(
    "zuvo.supportDrafts",
    JSON.stringify({ ticket: { area: "toString", priority: "urgent", subject: 3 }, replies: { t1: [] } }),
  );
  const page = await nextPage();
  expect([page.ticket(), page.reply("t1")]).toEqual([
    { area: undefined, priority: "normal", subject: "", description: "", files: [] },
    { text: "", files: [] },
  ]);
});
