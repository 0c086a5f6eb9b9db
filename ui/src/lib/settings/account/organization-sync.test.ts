import { expect, test } from "vitest";
import { useToasts } from "@/lib/base/toasts";
import { installFakeBridge, installScriptedService, jsonResponse } from "@/testing";
import { syncOrgInstructions, syncOrgPlugins } from "./organization-sync";

test("instructions are replaced only when they changed, or the organization was left", async () => {
  const bridge = installFakeBridge().answer("org_instructions_set");
  const service = installScriptedService().on("GET /agent/v1/org/instructions", ({ headers }) =>
    headers.get("If-None-Match") === "same"
      ? new Response(null, { status: 304 })
      : { organization: null, etag: "none" },
  );
  for (const [etag, organization] of [
    ["same", {}],
    [null, null],
    ["old", {}],
  ]) {
    bridge.answer("org_instructions_info", { etag, organization });
    await syncOrgInstructions();
  }
  expect(service.requests).toHaveLength(3);
  expect(bridge.callsOf("org_instructions_set")).toEqual([{ payload: { organization: null, etag: "none" } }]);
});

test("an answer in the list form reaches the back end unchanged", async () => {
  const bridge = installFakeBridge()
    .answer("org_instructions_set")
    .answer("org_instructions_info", { etag: "old", organization: { id: "o", name: "Acme" } });
  installScriptedService().on("GET /agent/v1/org/instructions", () => [null, [], [], "e"]);
  await syncOrgInstructions();
  expect(bridge.callsOf("org_instructions_set")).toEqual([{ payload: [null, [], [], "e"] }]);
});

test("a change of the plugins is told in one toast", async () => {
  const summary = {
    installed: ["A", "B"],
    updated: [],
    removed: [],
    failed: [{ slug: "c" }],
    needsReview: [{ hooks: 1, mcp: 0 }],
  };
  const bridge = installFakeBridge()
    .answer("org_plugins_list", { etag: null })
    .answer("org_plugins_sync", summary);
  installScriptedService().on("GET /agent/v1/org/plugins", () => jsonResponse({}, 200, { ETag: "v2" }));
  await syncOrgPlugins();
  expect(bridge.callsOf("org_plugins_sync")).toEqual([{ payload: { plugins: [], etag: "v2" } }]);
  expect(useToasts.getState().toasts[0]?.description).toBe(
    "Added A, B. 1 hook from your organization is off until you review it in Settings, Customize, Plugins. Could not add c.",
  );
});
