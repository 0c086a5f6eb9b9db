import { expect, onTestFinished, test, vi } from "vitest";
import { settingsStore } from "@/lib/settings";
import { deferred, installFakeBridge, installScriptedService } from "@/testing";
import { startAccountSync } from "./account-sync";

test("the account's preferences still arrive when a change overlapped their first reading, and the model is checked then", async () => {
  const page = new EventTarget();
  vi.stubGlobal("window", page);
  vi.stubGlobal("document", Object.assign(new EventTarget(), { documentElement: { dataset: {} } }));
  installFakeBridge();
  const firstReading = deferred();
  installScriptedService()
    .on("GET /user-settings", () => firstReading.promise)
    .answer("PATCH /user-settings", {});

  const checkModel = vi.fn();
  onTestFinished(startAccountSync(checkModel));
  await settingsStore.saveAccountName("Ada");
  firstReading.resolve({ saveHistory: false });
  await vi.waitFor(() => {
    page.dispatchEvent(new Event("focus"));
    expect(settingsStore.get().app.saveHistory).toBe(false);
  }, 20_000);
  expect(checkModel).toHaveBeenCalledOnce();
});
