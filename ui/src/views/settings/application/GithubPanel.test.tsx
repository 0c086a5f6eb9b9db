import { screen } from "@testing-library/react";
import { beforeEach, expect, test } from "vitest";
import { useGithubConnection } from "@/lib/workspace/github/connection";
import { click, settingsOn } from "@/testing/settings-page";

const STATUS = "GET /webagent/status";
const ADA = { id: 7, accountLogin: "ada", suspended: false };

beforeEach(() => useGithubConnection.setState(useGithubConnection.getInitialState(), true));

function githubPage(status: object) {
  const page = settingsOn("github");
  page.bridge.answer("plugin:opener|open_url");
  page.service.answer(STATUS, status).answer("GET /webagent/repos", []);
  return page;
}

test("connecting opens GitHub in the browser and waits for the return", async () => {
  const { bridge, service, show } = githubPage({ configured: true, connected: false });
  service.answer("GET /webagent/install-url", { url: "https://github.com/apps/zuvo/installations/new" });
  show();
  await click("Connect GitHub");
  await screen.findByText("Finish connecting in your browser. This page updates when you return.");
  expect(bridge.callsOf("plugin:opener|open_url")).toEqual([
    { url: "https://github.com/apps/zuvo/installations/new" },
  ]);
  expect(screen.getByRole("button", { name: "Opening GitHub…" })).toBeDisabled();

  service.answer(STATUS, { configured: true, connected: true, installations: [ADA] });
  await click("Check again");
  await screen.findByText("ada");
});

test("disconnecting an account asks first, then forgets it", async () => {
  const { service, show } = githubPage({ configured: true, connected: true, installations: [ADA] });
  service.on("DELETE /webagent/installations/7", () => {
    service.answer(STATUS, { configured: true, connected: false, installations: [] });
    return {};
  });
  show();
  await click("Disconnect");
  await screen.findByText(
    "Zuvo will lose access to its repositories. This does not uninstall the app on GitHub.",
  );
  await click("Disconnect", "button");
  await screen.findByRole("button", { name: "Connect GitHub" });
  expect(service.requestsTo("DELETE /webagent/installations/7")).toHaveLength(1);
});

test.each([
  [
    "has no GitHub app",
    { configured: false, connected: false },
    /The GitHub connection is not set up on this server/,
  ],
  ["fails", { message: "Maintenance" }, "Maintenance"],
])("a service that %s says why GitHub cannot be connected", async (_, status, text) => {
  const { service, show } = githubPage(status);
  if ("message" in status) service.answer(STATUS, status, 503);
  show();
  await screen.findByText(text);
});
