import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, onTestFinished, test, vi } from "vitest";
import { click, settingsOn, toastsShown } from "@/testing/settings-page";

const ORG = "/organizations/me";
const AVATARS = `${ORG}/avatars`;

const avatar = (id: string, more: object = {}) => ({
  id,
  slug: `${id}-bot`,
  name: `Avatar ${id}`,
  category: "Support",
  description: "Answers questions",
  icon: "🤖",
  color: "#14b8a6",
  imageUrl: "",
  imageKey: "",
  instructions: "Be helpful",
  isActive: true,
  currentVersion: 0,
  ...more,
});

function organizationTab(tab: string, role = "owner") {
  const page = settingsOn("organization");
  page.service
    .answer(`GET ${ORG}`, { name: "Orchard", role })
    .answer(`GET ${ORG}/files`, [])
    .answer(`GET ${ORG}/teams`, [{ id: "t1", name: "Engineering", memberCount: 0, fileCount: 0 }])
    .answer(`GET ${ORG}/projects`, [])
    .answer(`GET ${AVATARS}`, { avatars: [], used: 0, limit: 3, canManage: true })
    .answer(`GET ${ORG}/agent-rules`, [])
    .answer(`GET ${ORG}/agent-skills`, []);
  return {
    ...page,
    bodiesTo: (route: string) => page.service.requestsTo(route).map(({ body }) => body),
    show: async () => {
      page.show();
      await click(tab, "tab");
    },
  };
}

test("a full avatar plan blocks creating until one is deleted, and a refused delete says why", async () => {
  const page = organizationTab("Avatars");
  const full = { avatars: ["a", "b", "c"].map((id) => avatar(id)), used: 3, limit: 3, canManage: true };
  page.service
    .answer(`GET ${AVATARS}`, full)
    .answer(`DELETE ${AVATARS}/a`, { message: "Avatar is busy." }, 409);
  await page.show();
  const row = (await screen.findByText("Avatar a")).closest(".st-row") as HTMLElement;
  await userEvent.click(within(row).getByRole("button", { name: "Delete avatar" }));
  await click("Delete");
  await expect.poll(toastsShown).toEqual(["Avatar is busy."]);

  page.service.on(`DELETE ${AVATARS}/a`, () => {
    page.service.answer(`GET ${AVATARS}`, { ...full, avatars: full.avatars.slice(1), used: 2 });
    return {};
  });
  await screen.findByText("3 / 3 avatars used");
  screen.getByText("Avatar limit reached. Delete an avatar or ask your admin to increase the plan limit.");
  expect(screen.getByRole("button", { name: "Create avatar" })).toBeDisabled();

  await userEvent.click(within(row).getByRole("button", { name: "Delete avatar" }));
  await screen.findByRole("alertdialog", { name: 'Delete avatar "Avatar a"?' });
  await click("Delete");
  await screen.findByText("2 / 3 avatars used");
  expect(screen.getByRole("button", { name: "Create avatar" })).toBeEnabled();
});

test("a new avatar is checked field by field before it is sent trimmed, without its empty extras", async () => {
  const page = organizationTab("Avatars");
  page.service.answer(`POST ${AVATARS}`, avatar("n"));
  await page.show();
  await click("Create avatar");
  const dialog = await screen.findByRole("dialog", { name: "Create organization avatar" });
  const field = (name: string) => within(dialog).getByRole("textbox", { name });
  const save = () => userEvent.click(within(dialog).getByRole("button", { name: "Save" }));

  const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
  onTestFinished(() => void scrolled.mockRestore());
  await save();
  // Below the form's fold the problem would not be seen, so it is brought into view.
  expect(scrolled.mock.contexts).toContain(await within(dialog).findByRole("alert"));
  within(dialog).getByText("Slug is required.");
  await userEvent.type(field("Slug"), " helper ");
  await userEvent.type(field("Name"), "Helper");
  const color = field("Color");
  await userEvent.clear(color);
  await userEvent.type(color, "#14b8a");
  await save();
  await within(dialog).findByText("Color must be a hex value like #14B8A6.");
  await userEvent.type(color, "6");
  await save();
  await within(dialog).findByText("Instructions are required.");
  expect(page.bodiesTo(`POST ${AVATARS}`)).toEqual([]);

  await userEvent.type(field("Instructions"), "Help kindly.");
  await save();
  await expect
    .poll(() => page.bodiesTo(`POST ${AVATARS}`))
    .toEqual([
      {
        slug: "helper",
        name: "Helper",
        icon: "🤖",
        color: "#14b8a6",
        instructions: "Help kindly.",
        isActive: true,
      },
    ]);
  expect(toastsShown()).toEqual(["Avatar created"]);
});

test("the appearance of an avatar is saved alone, whatever the other tabs hold", async () => {
  const page = organizationTab("Avatars");
  page.service
    .answer(`GET ${AVATARS}`, { avatars: [avatar("a", { name: "" })], used: 1, limit: 3, canManage: true })
    .answer(`PATCH ${AVATARS}/a`, {});
  await page.show();
  await click("Edit");
  await click("Appearance", "tab");
  await userEvent.clear(screen.getByRole("textbox", { name: "Icon" }));
  // A family of four is seven code points and eleven units of text, yet one character.
  await userEvent.type(screen.getByRole("textbox", { name: "Icon" }), "👨‍👩‍👧‍👦🦉abc");
  await click("Save");
  await expect
    .poll(() => page.bodiesTo(`PATCH ${AVATARS}/a`))
    .toEqual([{ icon: "👨‍👩‍👧‍👦🦉ab", color: "#14b8a6", imageUrl: null, imageKey: null }]);
  await screen.findByText("Saved");
});

test.each([
  [{ messageCount: 4, fileCount: 0 }, true, "Creates a new avatar at v1."],
  [{ messageCount: 0, fileCount: 0 }, false, "This project has no conversations or files to summarize yet."],
])("a project whose preview counts %o can be converted: %s", async (counts, convertible, sentence) => {
  const page = organizationTab("Avatars");
  const stats = { conversationCount: 1, participantCount: 2, ...counts };
  page.service
    .answer(`GET ${ORG}/projects`, [{ id: "p", title: "Pears", memberCount: 2 }])
    .answer(`GET ${AVATARS}/convert/p/preview`, { stats, nextVersion: 1 })
    .answer(`POST ${AVATARS}/convert`, {
      avatar: { ...avatar("p"), name: "Pear Sage", summary: "Knows pears." },
      version: 1,
    });
  await page.show();
  await click("Convert project");
  await click("Project", "combobox");
  await click("Pears", "option");
  await screen.findByText(sentence);
  const convert = screen.getByRole("button", { name: "Convert" });
  expect(convert).toHaveProperty("disabled", !convertible);
  if (!convertible) return;
  await userEvent.click(convert);
  await screen.findByText("Avatar published");
  screen.getByText("Knows pears.");
  expect(page.bodiesTo(`POST ${AVATARS}/convert`)).toEqual([{ projectId: "p" }]);
});

test("an older version is restored after the question, and the live one offers no restore", async () => {
  const page = organizationTab("Avatars");
  const version = (id: string, number: number) => ({
    ...avatar("a"),
    id,
    version: number,
    summary: `Summary ${number}`,
    createdAt: "2026-12-01T10:00:00Z",
    createdBy: { name: "Olive" },
  });
  page.service
    .answer(`GET ${AVATARS}`, {
      avatars: [avatar("a", { currentVersion: 2 })],
      used: 1,
      limit: 3,
      canManage: true,
    })
    .answer(`GET ${AVATARS}/a/versions`, {
      versions: [version("v2", 2), version("v1", 1)],
      currentVersion: 2,
    })
    .answer(`POST ${AVATARS}/a/versions/v1/restore`, {});
  await page.show();
  await click("History");
  const dialog = await screen.findByRole("dialog", { name: "Version history" });
  const rows = await within(dialog).findAllByText(/^v[12]$/);
  const [live, older] = rows.map((chip) => chip.closest(".st-row") as HTMLElement);
  expect(within(live as HTMLElement).queryByRole("button", { name: "Restore" })).toBeNull();
  await userEvent.click(within(older as HTMLElement).getByRole("button", { name: "Restore" }));
  await screen.findByText("It will be republished as the newest version.");
  await click("Restore");
  await expect.poll(() => page.service.requestsTo(`POST ${AVATARS}/a/versions/v1/restore`)).toHaveLength(1);
  expect(toastsShown()).toEqual(["Version restored"]);
});

test("a plain member sees what the agent tab is for, and nothing to change", async () => {
  const page = organizationTab("Agent", "member");
  await page.show();
  await screen.findByText(/Rules and skills your members' Zuvo desktop agents follow/);
  expect(screen.queryByRole("button", { name: "New rule" })).toBeNull();
  expect(page.service.requestsTo(`GET ${ORG}/agent-rules`)).toEqual([]);
});

test("rules are written for a team, published, and named by a team that is gone", async () => {
  const page = organizationTab("Agent");
  const rule = { id: "r1", name: "tone", text: "Be brief.", teamId: "gone", isPublished: false, version: 3 };
  page.service
    .answer(`GET ${ORG}/agent-rules`, [rule])
    .answer(`POST ${ORG}/agent-rules`, {})
    .answer(`PATCH ${ORG}/agent-rules/r1`, {});
  await page.show();
  const row = (await screen.findByText("tone")).closest(".st-row") as HTMLElement;
  within(row).getByText("Team: gone");
  within(row).getByText("Draft");
  await userEvent.click(within(row).getByRole("button", { name: "Publish" }));
  await expect.poll(() => page.bodiesTo(`PATCH ${ORG}/agent-rules/r1`)).toEqual([{ isPublished: true }]);

  await click("New rule");
  await userEvent.keyboard("naming");
  await click("Applies to", "combobox");
  await click("Team: Engineering", "option");
  await userEvent.type(screen.getByRole("textbox", { name: "Rule" }), "Use whole words.");
  await click("Publish right away", "checkbox");
  await click("Save");
  await expect
    .poll(() => page.bodiesTo(`POST ${ORG}/agent-rules`))
    .toEqual([{ name: "naming", text: "Use whole words.", teamId: "t1", isPublished: true }]);
});

test("a skill's row sums up its size and files, and a refused save stays in the editor", async () => {
  const page = organizationTab("Agent");
  const skill = {
    id: "s1",
    name: "release-notes",
    description: "Drafts notes",
    instructions: "Read the log.",
    isPublished: true,
    version: 1,
    sizeBytes: 2048,
    files: { "template.md": "…" },
  };
  const large = {
    ...skill,
    id: "s2",
    name: "style-guide",
    description: "Sets the tone",
    sizeBytes: 3_250_586,
  };
  page.service
    .answer(`GET ${ORG}/agent-skills`, [skill, large])
    .answer(`PATCH ${ORG}/agent-skills/s1`, { message: "Skill is too large." }, 413);
  await page.show();
  await screen.findByText("Drafts notes · 2.0 KB · 1 extra file");
  screen.getByText("Sets the tone · 3174.4 KB · 1 extra file");
  const row = screen.getByText("release-notes").closest(".st-row") as HTMLElement;
  await userEvent.click(within(row).getByRole("button", { name: "Edit" }));
  const dialog = await screen.findByRole("dialog", { name: "Edit skill" });
  expect(within(dialog).getByRole("textbox", { name: "Name" })).toBeDisabled();
  await userEvent.type(within(dialog).getByRole("textbox", { name: "Instructions" }), " Twice.");
  await click("Save");
  await within(dialog).findByText("Skill is too large.");
  expect(page.bodiesTo(`PATCH ${ORG}/agent-skills/s1`)).toEqual([
    { description: "Drafts notes", instructions: "Read the log. Twice." },
  ]);
});

test("rules and skills load and reload together, and a lost team list leaves them shown", async () => {
  const page = organizationTab("Agent");
  const rule = { id: "r1", name: "tone", text: "Be brief.", teamId: "t1", isPublished: false, version: 1 };
  page.service
    .answer(`GET ${ORG}/teams`, { message: "Teams are resting." }, 503)
    .answer(`GET ${ORG}/agent-rules`, [rule])
    .answer(`GET ${ORG}/agent-skills`, { message: "Skills are resting." }, 503);
  await page.show();
  await screen.findByText("Skills are resting.");
  expect(screen.queryByText("tone")).toBeNull();

  page.service
    .answer(`GET ${ORG}/agent-skills`, [])
    .answer(`PATCH ${ORG}/agent-rules/r1`, { message: "Publishing is off." }, 409);
  await click("Try again");
  const row = (await screen.findByText("tone")).closest(".st-row") as HTMLElement;
  within(row).getByText("Team: t1");
  screen.getByText("No skills yet.");
  const skillLoads = page.service.requestsTo(`GET ${ORG}/agent-skills`).length;
  await userEvent.click(within(row).getByRole("button", { name: "Publish" }));
  await screen.findByText("Publishing is off.");

  page.service.answer(`PATCH ${ORG}/agent-rules/r1`, {});
  await userEvent.click(within(row).getByRole("button", { name: "Publish" }));
  await expect.poll(() => page.service.requestsTo(`GET ${ORG}/agent-skills`).length).toBe(skillLoads + 1);
  expect(screen.queryByText("Publishing is off.")).toBeNull();
});
