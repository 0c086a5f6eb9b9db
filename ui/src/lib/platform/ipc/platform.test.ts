import { expect, test, vi } from "vitest";
import { installFakeBridge } from "@/testing";

/** The module as a freshly loaded page has it, with the back end answering `answer` to the platform question. */
async function loadPlatform(answer: () => unknown) {
  const bridge = installFakeBridge().on("app_get_platform", answer);
  vi.resetModules();
  const { platform } = await import("./platform");
  await vi.waitFor(() => expect(bridge.callsOf("app_get_platform")).toHaveLength(1));
  return { bridge, platform };
}

test("the back end's word replaces the page's guess at load", async () => {
  const { platform } = await loadPlatform(() => "windows");
  await vi.waitFor(() => expect(platform.get()).toBe("windows"));
  expect([platform.isWindows(), platform.isLinux()]).toEqual([true, false]);
});

test.each([
  [" Darwin ", "darwin"],
  ["MAC", "darwin"],
  ["win", "win32"],
  ["Win32", "win32"],
  ["linux", "linux"],
])("the back end's %j reaches the service as %j", async (answer, name) => {
  const { platform } = await loadPlatform(() => answer);
  await expect(platform.detect()).resolves.toBe(name);
});

test("an unknown answer or a failure leaves the guess, and the service gets the guess's name", async () => {
  const { bridge, platform } = await loadPlatform(() => "beos");
  expect(platform.get()).toBe("linux");
  bridge.fail("app_get_platform", "no window");
  await expect(platform.detect()).resolves.toBe("linux");
});
