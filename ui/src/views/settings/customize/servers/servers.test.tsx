import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { click, settingsOn } from "@/testing/settings-page";

const TRUSTED = { decision: "ask_each", changed: false, fingerprint: "f1", toolOverrides: {} };

function server(overrides: object = {}) {
  return {
    id: "files",
    name: "files",
    transport: "stdio",
    command: "npx",
    args: ["-y", "files-server"],
    url: null,
    envNames: ["TOKEN", "REGION"],
    headerNames: [],
    secretEnvNames: ["TOKEN"],
    secretHeaderNames: [],
    scope: "user",
    status: "disconnected",
    tools: [],
    trust: TRUSTED,
    ...overrides,
  };
}

/** The Customize page on its MCP tab, listing `servers`; a save answers with `saved`. */
async function serversTab(servers: object[], saved: object = server()) {
  const page = settingsOn("rules-skills");
  page.bridge
    .answer("commands_list", [])
    .answer("hooks_list", [])
    .answer("mcp_servers_list", servers)
    .answer("marketplace_installed", [])
    .answer("org_plugins_list", { etag: null, plugins: [] })
    .answer("mcp_server_save", saved);
  page.show();
  await click(/^MCP/, "tab");
  return page.bridge;
}

test("an edited server keeps what it holds unless a value is typed, and a typed value stays secret", async () => {
  const bridge = await serversTab([server()]);
  await click("Edit files");
  const form = await screen.findByRole("dialog", { name: "Edit MCP server" });
  for (const secret of within(form).getAllByRole("checkbox", { name: "Secret" })) {
    expect(secret).toBeChecked();
    expect(secret).toBeDisabled();
  }
  await userEvent.click(within(form).getByRole("button", { name: "Save server" }));
  await expect
    .poll(() => bridge.callsOf("mcp_server_save"))
    .toMatchObject([{ config: { id: "files", env: {}, secretEnv: [], clearSecrets: [] } }]);

  await click("Edit files");
  await userEvent.type(await screen.findByLabelText("Value 2"), "eu-west");
  await click("Save server");
  await expect
    .poll(() => bridge.callsOf("mcp_server_save").at(1))
    .toMatchObject({ config: { env: { REGION: "eu-west" }, secretEnv: ["REGION"] } });
});

test("a new remote server that needs trust is offered for trust as soon as the form closes", async () => {
  const untrusted = server({
    id: "remote",
    name: "remote",
    transport: "http",
    command: null,
    args: [],
    url: "https://tools.example/mcp",
    envNames: [],
    secretEnvNames: [],
    trust: { ...TRUSTED, decision: "untrusted" },
  });
  const bridge = await serversTab([], untrusted);
  await screen.findByText("No MCP servers");
  await click("Add server");
  await userEvent.type(screen.getByRole("textbox", { name: "Name" }), " remote ");
  await click("Transport", "combobox");
  await click("Remote URL (HTTP)", "option");
  await userEvent.type(screen.getByRole("textbox", { name: "URL" }), "https://tools.example/mcp");
  await click("Save server");

  const sheet = await screen.findByRole("dialog", { name: "Trust remote" });
  within(sheet).getByText("https://tools.example/mcp");
  expect(screen.queryByRole("dialog", { name: "Add MCP server" })).toBeNull();
  expect(bridge.callsOf("mcp_server_save")).toEqual([
    {
      config: {
        name: "remote",
        transport: "http",
        scope: "user",
        url: "https://tools.example/mcp",
        headers: {},
        secretHeaders: [],
        clearSecrets: [],
      },
    },
  ]);
});

test("switching a server to the other transport drops what the first one holds, which the other cannot", async () => {
  const bridge = await serversTab([server()]);
  await click("Edit files");
  await click("Transport", "combobox");
  await click("Remote URL (HTTP)", "option");
  await userEvent.type(screen.getByRole("textbox", { name: "URL" }), "https://tools.example/mcp");
  await click("Save server");
  await expect
    .poll(() => bridge.callsOf("mcp_server_save"))
    .toEqual([
      {
        config: {
          id: "files",
          name: "files",
          transport: "http",
          scope: "user",
          url: "https://tools.example/mcp",
          headers: {},
          secretHeaders: [],
          clearSecrets: ["env:TOKEN", "env:REGION"],
        },
      },
    ]);
});
