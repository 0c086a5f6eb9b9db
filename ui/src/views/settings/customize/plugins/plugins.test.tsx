import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { deferred } from "@/testing/deferred";
import { click, PROJECT, settingsOn, toastsShown } from "@/testing/settings-page";

const NO_EXTRAS = { mcps: [], subagents: [], commands: [], hooks: [] };

function plugin(slug: string, parts: { hooks?: number; subagents?: number } = {}) {
  const items = (count = 0, word = "") =>
    Array.from({ length: count }, (_, at) => ({ name: `${word}${at}` }));
  return {
    slug,
    name: slug,
    description: `${slug} does things`,
    category: "Testing",
    author: null,
    version: "1.0.0",
    homepageUrl: null,
    iconUrl: null,
    isFeatured: false,
    skills: parts.subagents ? [] : [{ name: "lint", description: "" }],
    rules: [],
    extras: { ...NO_EXTRAS, hooks: items(parts.hooks, "hook"), subagents: items(parts.subagents, "agent") },
  };
}

const detailOf = (summary: ReturnType<typeof plugin>) => ({
  ...summary,
  commands: [],
  mcpServers: [],
  hooks: summary.extras.hooks.length
    ? { PreToolUse: [{ matcher: "run_command", hooks: [{ command: "./guard.sh", timeoutSec: 5 }] }] }
    : {},
});

const installed = (slug: string, scope = "user") => ({
  marketplace: "shelf",
  slug,
  name: slug,
  version: "1.0.0",
  scope,
  projectRoot: scope === "project" ? PROJECT.path : null,
  skills: ["lint"],
  rules: [],
  commands: [],
  hooks: [],
  hookCount: 1,
  mcpServers: [],
  managed: false,
});

const REPORT = {
  installedSkills: ["lint"],
  installedRules: [],
  installedCommands: [],
  installedHooks: 1,
  hookFiles: [],
  installedMcp: [],
  mcpIds: [],
  staleMcpIds: [],
  staleHookFiles: [],
  skipped: [],
  unsupported: 0,
  updated: false,
};

const SHELF = {
  id: "shelf",
  kind: "disk",
  name: "Shelf",
  location: "/srv/shelf",
  pluginCount: 2,
  error: null,
};

/** The Customize page with a folder marketplace holding a guarded plugin and a plain one. */
function customize(installedPlugins: object[] = []) {
  const page = settingsOn("rules-skills");
  const [guarded, plain] = [plugin("guarded", { hooks: 1 }), plugin("plain")];
  page.bridge
    .answer("commands_list", [])
    .answer("hooks_list", [])
    .answer("mcp_servers_list", [])
    .answer("marketplace_installed", installedPlugins)
    .answer("org_plugins_list", { etag: null, plugins: [] })
    .answer("marketplace_sources", [SHELF])
    .answer("marketplace_source_plugins", { plugins: [guarded, plain] })
    .on("marketplace_plugin_detail", ({ slug }) => detailOf(slug === "guarded" ? guarded : plain))
    .answer("marketplace_install", REPORT)
    .answer("marketplace_uninstall");
  page.service.answer("GET /agent/v1/marketplace/plugins", { plugins: [] });
  return page;
}

/** Shows the page and opens its marketplace. */
async function browse(show: () => void) {
  show();
  await click("Browse Marketplace");
}

test("a plugin with a hook is added switched off only after its commands were shown", async () => {
  const { bridge, show } = customize();
  await browse(show);
  const card = (await screen.findByText("guarded does things")).closest("article") as HTMLElement;
  expect(
    within(card)
      .getAllByText(/^1 /)
      .map(({ textContent }) => textContent),
  ).toEqual(["1 skills", "1 hooks"]);
  await click("guarded");
  await click("Review and add");
  const sheet = await screen.findByRole("dialog", { name: "Review guarded" });
  within(sheet).getByText("./guard.sh");
  within(sheet).getByText("Tools: run_command");
  expect(bridge.callsOf("marketplace_install")).toEqual([]);

  await userEvent.click(within(sheet).getByRole("button", { name: "Add switched off" }));
  await expect
    .poll(() => bridge.callsOf("marketplace_install"))
    .toMatchObject([
      { marketplace: "shelf", scope: "user", workspaceRoot: PROJECT.path, trustConfirmed: true },
    ]);
  expect(toastsShown()).toContain(
    "guarded: Added 1 skill and 1 hook. Hooks and MCP servers are off until you approve each one in Settings.",
  );
});

test("a plugin that runs nothing is added from its card at once, unconfirmed", async () => {
  const { bridge, show } = customize();
  await browse(show);
  const card = (await screen.findByText("plain does things")).closest("article") as HTMLElement;
  await userEvent.click(within(card).getByRole("button", { name: "Add" }));
  await expect
    .poll(() => bridge.callsOf("marketplace_install"))
    .toMatchObject([{ scope: "user", trustConfirmed: false, plugin: { slug: "plain" } }]);
  expect(screen.queryByRole("dialog", { name: /^Review/ })).toBeNull();
});

test("an add that ends leaves the mark of a later one still under way", async () => {
  const { bridge, show } = customize();
  const [install, guardedDetail] = [deferred(), deferred()];
  bridge
    .on("marketplace_install", () => install.promise)
    .on("marketplace_plugin_detail", ({ slug }) =>
      slug === "guarded" ? guardedDetail.promise : detailOf(plugin("plain")),
    );
  await browse(show);
  const cardOf = async (text: string) => (await screen.findByText(text)).closest("article") as HTMLElement;
  const [plain, guarded] = [await cardOf("plain does things"), await cardOf("guarded does things")];
  await userEvent.click(within(plain).getByRole("button", { name: "Add" }));
  await expect.poll(() => bridge.callsOf("marketplace_install")).toHaveLength(1);

  await userEvent.click(within(guarded).getByRole("button", { name: "Add" }));
  await within(guarded).findByText("Adding…");
  install.resolve(REPORT);
  await expect.poll(toastsShown).toContainEqual(expect.stringMatching(/^plain: Added/));
  expect(within(guarded).getByText("Adding…")).toBeTruthy();
});

test("a plugin being added stays marked through a refresh and another plugin's add, and cannot be added twice", async () => {
  const { bridge, show } = customize();
  const [install, guardedDetail] = [deferred(), deferred()];
  bridge
    .answer("marketplace_sources", [{ ...SHELF, kind: "github" }])
    .answer("marketplace_refresh")
    .on("marketplace_install", () => install.promise)
    .on("marketplace_plugin_detail", ({ slug }) =>
      slug === "guarded" ? guardedDetail.promise : detailOf(plugin("plain")),
    );
  await browse(show);
  const cardOf = async (text: string) => (await screen.findByText(text)).closest("article") as HTMLElement;
  await userEvent.click(within(await cardOf("plain does things")).getByRole("button", { name: "Add" }));
  await expect.poll(() => bridge.callsOf("marketplace_install")).toHaveLength(1);
  await click("Manage");
  await click("Refresh");
  await expect.poll(toastsShown).toContain("Refreshed: Shelf");
  await click("Done");
  await userEvent.click(within(await cardOf("guarded does things")).getByRole("button", { name: "Add" }));

  const plain = await cardOf("plain does things");
  const mark = within(plain).getByRole("button", { name: "Adding…" });
  expect(mark).toBeDisabled();
  await userEvent.click(mark);
  await click("plain");
  expect(screen.getByRole("button", { name: "Adding…" })).toBeDisabled();
  expect(bridge.callsOf("marketplace_install")).toHaveLength(1);
});

test("a plugin just added is not offered again before the list of added plugins has been read again", async () => {
  const { bridge, show } = customize();
  await browse(show);
  const list = deferred();
  bridge.on("marketplace_installed", () => list.promise);
  const card = (await screen.findByText("plain does things")).closest("article") as HTMLElement;
  await userEvent.click(within(card).getByRole("button", { name: "Add" }));
  await expect.poll(toastsShown).toContainEqual(expect.stringMatching(/^plain: Added/));
  expect(within(card).getByRole("button", { name: "Adding…" })).toBeDisabled();

  list.resolve([installed("plain")]);
  await within(card).findByRole("button", { name: "Added" });
});

test("opening the marketplace reads again what is added, so a plugin added meanwhile shows as added", async () => {
  const { bridge, show } = customize();
  show();
  await screen.findByRole("button", { name: "Browse Marketplace" });
  await expect.poll(() => bridge.callsOf("marketplace_installed")).toHaveLength(1);
  bridge.answer("marketplace_installed", [installed("plain")]);
  await click("Browse Marketplace");
  const card = (await screen.findByText("plain does things")).closest("article") as HTMLElement;
  await within(card).findByRole("button", { name: "Added" });
});

test("a refused install closes the review and says why", async () => {
  const { bridge, show } = customize();
  bridge.fail("marketplace_install", "This plugin has hooks or MCP servers, which run on your computer.");
  await browse(show);
  await click("guarded");
  await click("Review and add");
  await click("Add switched off");
  await expect.poll(() => screen.queryByRole("dialog", { name: /^Review/ })).toBeNull();
  expect(toastsShown()).toEqual([
    "Could not add guarded: This plugin has hooks or MCP servers, which run on your computer.",
  ]);
});

test("a plugin of subagents only can be viewed but not added", async () => {
  const { bridge, show } = customize();
  bridge.answer("marketplace_source_plugins", { plugins: [plugin("helpers", { subagents: 2 })] });
  await browse(show);
  await click("View");
  screen.getByText(/Everything in this plugin is something Zuvo can't add yet/);
  expect(screen.getByRole("button", { name: "Add to Zuvo" })).toBeDisabled();
});

test("a folder marketplace is added, opened, and its removal returns to All", async () => {
  const { bridge, show } = customize();
  bridge
    .answer("marketplace_sources", [])
    .answer("workspace_pick_folder", "/srv/shelf")
    .on("marketplace_add_disk", () => {
      bridge.answer("marketplace_sources", [SHELF]);
      return SHELF;
    })
    .on("marketplace_remove", () => void bridge.answer("marketplace_sources", []));
  await browse(show);
  await click("Add Marketplace");
  await click(/Import from Disk/, "menuitem");
  await expect.poll(() => bridge.callsOf("marketplace_add_disk")).toEqual([{ path: "/srv/shelf" }]);
  expect(toastsShown()).toContain("Marketplace added: Shelf");
  await expect
    .poll(() => screen.getByRole("button", { name: "Shelf" }))
    .toHaveAttribute("aria-pressed", "true");

  await click("Manage");
  await click("Remove Shelf");
  await click("Remove");
  await expect.poll(() => bridge.callsOf("marketplace_remove")).toEqual([{ sourceId: "shelf" }]);
  await expect
    .poll(() => screen.getByRole("button", { name: "All" }))
    .toHaveAttribute("aria-pressed", "true");
});

test("the maker's marketplace failing leaves a banner that loads again", async () => {
  const { service, show } = customize();
  service.answer("GET /agent/v1/marketplace/plugins", { message: "Down for repairs" }, 503);
  await browse(show);
  await screen.findByText("The Zuvo Marketplace could not be loaded");
  screen.getByText("plain does things");
  service.answer("GET /agent/v1/marketplace/plugins", { plugins: [] });
  await click("Try again");
  await expect.poll(() => screen.queryByText("The Zuvo Marketplace could not be loaded")).toBeNull();
});

test("the maker's plugins go when its marketplace fails to load again", async () => {
  const { service, show } = customize();
  service.answer("GET /agent/v1/marketplace/plugins", { plugins: [plugin("maker-one")] });
  await browse(show);
  await screen.findByText("maker-one does things");
  service.answer("GET /agent/v1/marketplace/plugins", { message: "Down for repairs" }, 503);
  const plain = (await screen.findByText("plain does things")).closest("article") as HTMLElement;
  await userEvent.click(within(plain).getByRole("button", { name: "Add" }));
  await screen.findByText("The Zuvo Marketplace could not be loaded");
  expect(screen.queryByText("maker-one does things")).toBeNull();
});

test("the added marketplaces and their plugins go when their list fails to load again", async () => {
  const { bridge, show } = customize();
  await browse(show);
  const plain = (await screen.findByText("plain does things")).closest("article") as HTMLElement;
  bridge.fail("marketplace_sources", "The marketplaces file is unreadable.");
  await userEvent.click(within(plain).getByRole("button", { name: "Add" }));
  await expect.poll(() => screen.queryByText("plain does things")).toBeNull();
  expect(screen.queryByRole("button", { name: "Shelf" })).toBeNull();
});

test("a repository that cannot be imported says why in place of the hint and keeps what was typed", async () => {
  const { bridge, show } = customize();
  bridge.fail("marketplace_add_github", "That repository has no marketplace file.");
  await browse(show);
  await click("Add Marketplace");
  await click(/Import from GitHub/, "menuitem");
  await userEvent.keyboard("ada/tools");
  await click("Import");
  const field = screen.getByRole("textbox", { name: "Repository" });
  await expect
    .poll(() => document.getElementById(field.getAttribute("aria-describedby") ?? "")?.textContent)
    .toBe("That repository has no marketplace file.");
  expect(bridge.callsOf("marketplace_add_github")).toEqual([{ input: "ada/tools" }]);
  expect(field).toHaveValue("ada/tools");
  expect(field).toBeEnabled();
});

/** A plugin that the organization requires and has added for everyone, with parts awaiting review. */
function orgPolicy() {
  const summary = plugin("policy", { hooks: 1 });
  const view = {
    id: "p",
    teamId: null,
    required: true,
    recommended: false,
    updatedAt: null,
    summary,
    detail: detailOf(summary),
    installed: true,
    installedVersion: "1.0.0",
    updateAvailable: false,
    managed: true,
    reviewHooks: 2,
    reviewMcp: 1,
  };
  return {
    list: { etag: "e", plugins: [view] },
    installed: { ...installed("policy"), marketplace: "org", managed: true },
  };
}

test("a plugin added to another project is not shown or counted as this project's", async () => {
  const elsewhere = { ...installed("guarded", "project"), projectRoot: "/meadow" };
  const { show } = customize([elsewhere, installed("plain")]);
  show();
  await click(/^Plugins/, "tab");
  await screen.findByText("All projects");
  expect(screen.queryByText("guarded")).toBeNull();
  expect(screen.getByRole("tab", { name: /^Plugins/ })).toHaveTextContent("1");
  await click("Scope", "combobox");
  const scopes = screen.getAllByRole("option").map(({ textContent }) => textContent);
  expect(scopes).toEqual(["All", "All projects · 1", "Project · 0", "Organization · 0"]);
  await userEvent.keyboard("{Escape}");

  await click("Browse Marketplace");
  const card = (await screen.findByText("guarded does things")).closest("article") as HTMLElement;
  within(card).getByRole("button", { name: "Add" });
  await click("Manage");
  expect(screen.queryByText("This project")).toBeNull();
});

test("a plugin the organization requires can be neither removed nor moved, and names what waits", async () => {
  const policy = orgPolicy();
  const { bridge, show } = customize([policy.installed]);
  bridge.answer("org_plugins_list", policy.list);
  await browse(show);
  await click("Your organization");
  await click("policy");
  await screen.findByText("Required by your organization");
  screen.getByText("2 hooks and 1 MCP server from this plugin are off until you decide.");
  expect(screen.queryByRole("button", { name: "Remove" })).toBeNull();
  expect(screen.getByRole("combobox", { name: "Where to add it" })).toBeDisabled();
});

test("the Plugins tab removes an added plugin and sends the organization's waiting parts to review", async () => {
  const { bridge, show } = customize([installed("guarded", "project")]);
  bridge.answer("org_plugins_list", orgPolicy().list);
  show();
  await click(/^Plugins/, "tab");
  await screen.findByText(
    "2 hooks and 1 MCP server from your organization's plugins are off until you decide.",
  );
  screen.getByText("1 skill, 1 hook · from shelf");
  await click("Scope", "combobox");
  const scopes = screen.getAllByRole("option").map(({ textContent }) => textContent);
  expect(scopes).toEqual(["All", "All projects · 0", "Project · 1", "Organization · 1"]);
  await userEvent.keyboard("{Escape}");

  await click("Remove guarded");
  await click("Remove");
  await expect
    .poll(() => bridge.callsOf("marketplace_uninstall"))
    .toEqual([
      {
        marketplace: "shelf",
        slug: "guarded",
        scope: "project",
        projectRoot: PROJECT.path,
        workspaceRoot: PROJECT.path,
      },
    ]);
  expect(toastsShown()).toContain("Removed: guarded");

  await click("Review MCP servers");
  await expect.poll(() => screen.getByRole("tab", { name: /^MCP/ })).toHaveAttribute("aria-selected", "true");
});
