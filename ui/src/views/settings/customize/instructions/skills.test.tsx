import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { click, PROJECT, settingsOn, toastsShown } from "@/testing/settings-page";

const skill = (name: string, more: object = {}) => ({
  id: `user:${name}`,
  name,
  description: `${name} helps`,
  scope: "user",
  status: "loaded",
  path: `/home/ada/.zuvo/skills/${name}/SKILL.md`,
  approxTokens: 120,
  fileCount: 0,
  allowedTools: [],
  source: "zuvo",
  ...more,
});

function skillsPage(skills: object[]) {
  const page = settingsOn("rules-skills");
  page.bridge
    .answer("skills_list", skills)
    .answer("commands_list", [])
    .answer("hooks_list", [])
    .answer("mcp_servers_list", [])
    .answer("marketplace_installed", [])
    .answer("org_plugins_list", { etag: null, plugins: [] })
    .answer("instructions_file_delete")
    .answer("instructions_file_read", "---\nname: notes\n---\n")
    .answer("instructions_file_write");
  return page;
}

/** The toolbar's; an empty list has an "Add" of its own. */
const clickAdd = async () =>
  userEvent.click((await screen.findAllByRole("button", { name: "Add" }))[0] as HTMLElement);

const rowOf = async (text: string) => (await screen.findByText(text)).closest(".st-row") as HTMLElement;

test("deleting a skill names its other files and removes its folder", async () => {
  const { bridge, show } = skillsPage([skill("notes", { fileCount: 2 })]);
  show();
  await click("More actions");
  await click("Delete", "menuitem");
  const question = await screen.findByRole("alertdialog", { name: 'Delete the skill "notes"?' });
  within(question).getByText("This removes its folder, including 2 other files. This cannot be undone.");
  await userEvent.click(within(question).getByRole("button", { name: "Delete" }));
  await expect
    .poll(() => bridge.callsOf("instructions_file_delete"))
    .toEqual([
      { path: "/home/ada/.zuvo/skills/notes/SKILL.md", workspaceRoot: PROJECT.path, importExternal: false },
    ]);
  expect(toastsShown()).toEqual(['Deleted: the skill "notes"']);
});

test("switching a skill off sends its id with the next list, and an organization skill cannot be switched", async () => {
  const { bridge, show } = skillsPage([skill("notes"), skill("house-style", { id: "org:hs", scope: "org" })]);
  show();
  await click("Use notes", "switch");
  await expect
    .poll(() => bridge.callsOf("skills_list").at(-1))
    .toMatchObject({ disabled: ["user:notes"], workspaceRoot: PROJECT.path });
  const orgRow = await rowOf("house-style");
  expect(within(orgRow).getByRole("switch", { name: "Use house-style" })).toBeDisabled();
  expect(within(orgRow).queryByRole("button", { name: "More actions" })).toBeNull();
});

test("the import switch asks for other tools' skills", async () => {
  const { bridge, show } = skillsPage([skill("notes")]);
  show();
  await click("Bring in skills and rules from other tools", "switch");
  await expect.poll(() => bridge.callsOf("skills_list").at(-1)).toMatchObject({ importExternal: true });
});

test.each([
  ["AGENTS", "skill", false],
  ["a".repeat(65), "skill", false],
  ["AGENTS", "rule", true],
  ["release-notes", "skill", true],
])("the name %s for a %s is accepted: %s", async (name, kind, accepted) => {
  skillsPage([skill("notes")]).show();
  if (kind === "rule") await click("Rules", "tab");
  await clickAdd();
  await userEvent.keyboard(name);
  expect(screen.getByRole("button", { name: "Create and edit" })).toHaveProperty("disabled", !accepted);
  expect(
    screen.queryByText("Use lowercase letters, digits, - and _, starting with a letter or digit.") === null,
  ).toBe(accepted);
});

test("a new skill opens in the editor, which saves and then asks before losing an edit", async () => {
  const { bridge, show } = skillsPage([]);
  const created = "/home/ada/.zuvo/skills/notes/SKILL.md";
  bridge.answer("skill_create", created);
  show();
  await screen.findByText("Extend Zuvo with Skills");
  await clickAdd();
  await userEvent.keyboard("notes{Enter}");
  expect(bridge.callsOf("skill_create")).toEqual([
    { scope: "user", name: "notes", description: "", workspaceRoot: PROJECT.path },
  ]);

  const editor = await screen.findByRole("dialog", { name: "Edit file" });
  within(editor).getByRole("heading", { name: "notes/SKILL.md" });
  const contents = await within(editor).findByRole("textbox", { name: "File contents" });
  await userEvent.type(contents, "Write the notes.");
  await userEvent.keyboard("{Control>}s{/Control}");
  await expect
    .poll(() => bridge.callsOf("instructions_file_write"))
    .toMatchObject([{ path: created, content: "---\nname: notes\n---\nWrite the notes." }]);
  await screen.findByText("Saved");

  await userEvent.type(contents, " Again.");
  await userEvent.keyboard("{Escape}");
  await screen.findByRole("alertdialog", { name: "Close without saving?" });
  await click("Cancel");
  expect(screen.getByRole("textbox", { name: "File contents" })).toHaveValue(
    "---\nname: notes\n---\nWrite the notes. Again.",
  );
});

test("a refused new rule reports why in a toast and keeps the dialog with its name", async () => {
  const { bridge, show } = skillsPage([]);
  bridge.fail("rules_create", "style.md already exists.");
  show();
  await click("Rules", "tab");
  await clickAdd();
  await userEvent.keyboard("style{Enter}");
  await expect.poll(toastsShown).toEqual(["Could not create the rule: style.md already exists."]);
  expect(screen.getByRole("textbox", { name: "Name" })).toHaveValue("style");
});

test("lists that cannot be read show as empty, and their tabs then count nothing", async () => {
  const { bridge, show } = skillsPage([]);
  bridge
    .fail("rules_list", "The store is locked.")
    .fail("hooks_list", "The hooks file is unreadable.")
    .fail("mcp_servers_list", "The server list is unreadable.");
  show();
  await click("Rules", "tab");
  await screen.findByText("Extend Zuvo with Rules");
  expect(screen.queryByText("The store is locked.")).toBeNull();
  for (const name of ["Rules", "Hooks", "MCP"])
    expect(await within(screen.getByRole("tab", { name: new RegExp(name) })).findByText("0")).toBeTruthy();
});

test("a skill picked from a file is imported into the chosen scope, and a cancelled pick does nothing", async () => {
  const { bridge, show } = skillsPage([]);
  bridge.answer("skill_pick_file", null);
  show();
  await clickAdd();
  await click(/^Import skill from file/);
  await expect.poll(() => bridge.callsOf("skill_pick_file")).toHaveLength(1);
  expect(bridge.callsOf("skill_import")).toEqual([]);

  bridge
    .answer("skill_pick_file", "/tmp/notes")
    .answer("skill_import", "/orchard/.zuvo/skills/notes/SKILL.md");
  await click("This project");
  await click(/^Import skill from file/);
  await expect
    .poll(() => bridge.callsOf("skill_import"))
    .toEqual([{ scope: "project", source: "/tmp/notes", workspaceRoot: PROJECT.path }]);
  expect(toastsShown()).toEqual(["Skill imported: /orchard/.zuvo/skills/notes/SKILL.md"]);
  await screen.findByRole("textbox", { name: "File contents" });
});

test("a path dropped from the desktop is imported only when it lands on the import target", async () => {
  const { bridge, show } = skillsPage([]);
  bridge.answer("skill_import", "/home/ada/.zuvo/skills/notes/SKILL.md");
  show();
  await clickAdd();
  const target = await screen.findByRole("button", { name: /^Import skill from file/ });
  target.getBoundingClientRect = () => DOMRect.fromRect({ x: 100, y: 200, width: 300, height: 60 });
  bridge.emit("shell://drag-drop", { paths: ["/tmp/elsewhere"], position: { x: 50, y: 210 } });
  bridge.emit("shell://drag-drop", { paths: ["/tmp/notes", "/tmp/more"], position: { x: 399, y: 259 } });
  await expect
    .poll(() => bridge.callsOf("skill_import"))
    .toEqual([{ scope: "user", source: "/tmp/notes", workspaceRoot: PROJECT.path }]);
});

test("a long group shows five rows and offers the rest", async () => {
  skillsPage(Array.from({ length: 7 }, (_, at) => skill(`skill-${at}`))).show();
  await screen.findByText("skill-4");
  expect(screen.queryByText("skill-5")).toBeNull();
  await click("Show 2 more");
  screen.getByText("skill-6");
});
