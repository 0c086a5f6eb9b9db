import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { click, PROJECT, settingsOn, toastsShown } from "@/testing/settings-page";

const FILE = `${PROJECT.path}/.zuvo/hooks.json`;

function hook(id: string, status: string, more: object = {}) {
  return {
    id,
    source: "project",
    file: FILE,
    event: "PreToolUse",
    matcher: "run_command",
    command: `./scripts/${id}.sh`,
    timeoutSec: 10,
    status,
    changed: false,
    fingerprint: "seen",
    ...more,
  };
}

async function hooksTab(hooks: object[]) {
  const page = settingsOn("rules-skills");
  page.bridge
    .answer("commands_list", [])
    .answer("hooks_list", hooks)
    .answer("mcp_servers_list", [])
    .answer("marketplace_installed", [])
    .answer("org_plugins_list", { etag: null, plugins: [] });
  page.show();
  await click(/^Hooks/, "tab");
  return page.bridge;
}

test("a hooks file only partly approved is reviewed whole, and its approval holds for what was shown", async () => {
  const approved = [hook("guard", "active"), hook("audit", "active")];
  const bridge = await hooksTab([hook("guard", "active"), hook("audit", "needs_trust", { changed: true })]);
  bridge.answer("hooks_set_trust", approved);
  await screen.findByText("./scripts/audit.sh");
  expect(screen.queryByRole("button", { name: "Revoke" })).toBeNull();

  await click("Review and approve");
  const sheet = await screen.findByRole("dialog", { name: "Approve project hooks" });
  within(sheet).getByText("Changed since you approved it. Read every command again.");
  within(sheet).getByText(
    "These commands run on your computer with your access, with no further prompt, every time they match.",
  );
  await userEvent.click(within(sheet).getByRole("button", { name: "Approve" }));
  await expect
    .poll(() => bridge.callsOf("hooks_set_trust"))
    .toEqual([{ file: FILE, projectRoot: PROJECT.path, approve: true, fingerprint: "seen" }]);
  expect(toastsShown()).toEqual(["Hooks approved"]);
  await expect.poll(() => screen.queryByRole("dialog", { name: "Approve project hooks" })).toBeNull();
  screen.getByRole("button", { name: "Revoke" });
});

test("hooks of an untrusted workspace offer no approval and say why; a blank matcher means every tool", async () => {
  await hooksTab([hook("guard", "untrusted_workspace", { matcher: " " }), hook("audit", "needs_trust")]);
  await screen.findByText("Trust this workspace to let its hooks run. Until then none of them does.");
  screen.getByText("all tools");
  expect(screen.queryByRole("button", { name: /^Review and approve|^Revoke/ })).toBeNull();
});
