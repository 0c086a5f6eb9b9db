import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { type FakeBridge, installFakeBridge, installScriptedService, type ScriptedService } from "@/testing";
import { logOut, serviceJson, setAuthStatus } from ".";

let bridge: FakeBridge;
let service: ScriptedService;

const device = (id: string, isCurrent: boolean) => ({
  kind: "desktop",
  id,
  name: "Laptop",
  platform: "Linux",
  lastLoginAt: "2026-12-01T10:00:00Z",
  isCurrent,
});
const endings = () => service.requestsTo("POST /account/devices/*/*/logout");

beforeEach(() => {
  bridge = installFakeBridge();
  service = installScriptedService();
  setAuthStatus("authenticated");
});
afterEach(() => void vi.useRealTimers());

test("logging out ends this device's session at the service before its tokens are forgotten", async () => {
  let tokensWhenEnded: unknown;
  service
    .answer("GET /account/devices", { devices: [device("other", false), device("this one", true)] })
    .on("POST /account/devices/*/*/logout", () => ((tokensWhenEnded = bridge.tokens), { current: true }));

  await logOut();

  expect(endings().map(({ path, headers }) => [path, headers.get("Authorization")])).toEqual([
    ["/account/devices/desktop/this%20one/logout", "Bearer access"],
  ]);
  expect(tokensWhenEnded).toBeDefined();
  expect(bridge.tokens).toBeUndefined();
});

test.each([
  ["the service refuses the token", () => service.answer("GET /account/devices", {}, 401)],
  [
    "there is no connection",
    () => service.on("GET /account/devices", () => Promise.reject(new Error("offline"))),
  ],
  [
    "no device is the current one",
    () => service.answer("GET /account/devices", { devices: [device("o", false)] }),
  ],
  ["the tokens cannot be read", () => bridge.fail("agent_auth_get_tokens", "The keyring is locked.")],
])("logging out still signs out, once and without asking again, when %s", async (_, arrange) => {
  arrange();
  await logOut();
  expect(bridge.callsOf("agent_auth_clear_tokens")).toHaveLength(1);
  expect(endings()).toEqual([]);
  expect(service.requestsTo("GET /agent/v1/auth/me")).toEqual([]);
  expect(service.requests.length).toBeLessThanOrEqual(1);
});

test("a service that does not answer holds a log-out back for a moment only", async () => {
  vi.useFakeTimers();
  service.on("GET /account/devices", () => new Promise(() => {}));
  const leaving = logOut();
  await vi.advanceTimersByTimeAsync(1500);
  await leaving;
  expect(bridge.tokens).toBeUndefined();
  expect(service.requests[0]?.signal?.aborted).toBe(true);
});

test("a token the service refused signs out here without telling the service", async () => {
  service.answer("GET /stray", {}, 401).answer("GET /agent/v1/auth/me", {}, 401);
  await expect(serviceJson("/stray")).rejects.toThrow("Session expired");
  expect(bridge.tokens).toBeUndefined();
  expect(service.requestsTo("GET /account/devices")).toEqual([]);
});
