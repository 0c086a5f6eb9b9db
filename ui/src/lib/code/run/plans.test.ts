import { expect, it, vi } from "vitest";
import type { Plan } from "@/lib/session/reply/plan";
import { deferred, installFakeBridge } from "@/testing";
import { persistPlan } from "./plans";

const plan = (markdown: string, complete = true): Plan => ({
  title: "Plan",
  markdown,
  steps: [],
  summary: markdown,
  complete,
});

it("keeps the one plan file of a conversation on its latest plan, one save at a time", async () => {
  const bridge = installFakeBridge();
  const first = deferred();
  const written: string[] = [];
  bridge.on("plan_save", async ({ markdown }) => {
    if (markdown === "A") await first.promise;
    written.push(String(markdown));
    return "/plans/plan.md";
  });

  persistPlan("c", plan("A"));
  persistPlan("c", plan("A"));
  persistPlan("c", plan("B, being written", false));
  persistPlan("c", plan("B"));
  // The run that wrote B was undone, and the conversation's latest plan is A again.
  persistPlan("c", plan("A"));
  await vi.waitFor(() => expect(bridge.callsOf("plan_save")).toHaveLength(1));
  first.resolve(undefined);
  await vi.waitFor(() => expect(written).toEqual(["A", "B", "A"]));
});

it("tries a plan again after its save failed", async () => {
  const bridge = installFakeBridge().fail("plan_save", "disk full");
  persistPlan("d", plan("C"));
  await vi.waitFor(() => expect(bridge.callsOf("plan_save")).toHaveLength(1));
  bridge.answer("plan_save", "/plans/plan.md");
  await vi.waitFor(() => {
    persistPlan("d", plan("C"));
    expect(bridge.callsOf("plan_save")).toHaveLength(2);
  });
});
