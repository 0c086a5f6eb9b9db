import { act, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, onTestFinished, test, vi } from "vitest";
import { click, settingsOn, toastsShown } from "@/testing/settings-page";

const ORG = "/organizations/me";
const OWNER = { name: "Olive Owner", email: "olive@example.test", teams: [] };
const member = (id: string, more: object = {}) => ({
  id,
  name: `Person ${id}`,
  email: `${id}@example.test`,
  role: "member",
  teams: [],
  ...more,
});
const file = (status: string) => ({
  id: "f1",
  name: "handbook.pdf",
  url: "https://files.example.test/handbook.pdf",
  size: 2048,
  uploadedBy: { name: "Olive" },
  status,
});
const TEAM = { id: "t1", name: "Engineering", instructions: "Ship it", memberCount: 1, fileCount: 2 };

function organization(role = "owner") {
  const page = settingsOn("organization");
  page.service
    .answer(`GET ${ORG}`, { name: "Orchard", role, instructions: "Be kind" })
    .answer(`GET ${ORG}/files`, [])
    .answer(`GET ${ORG}/teams`, [])
    .answer(`GET ${ORG}/members`, { owner: OWNER, members: [] })
    .answer(`GET ${ORG}/projects`, []);
  return page;
}

const bodiesTo = (page: ReturnType<typeof organization>, route: string) =>
  page.service.requestsTo(route).map(({ body }) => body);

test("a plain member opens the knowledge in the browser and changes nothing", async () => {
  const { bridge, service, show } = organization("member");
  bridge.answer("plugin:opener|open_url");
  service.answer(`GET ${ORG}/files`, [file("ready")]);
  show();
  await click("handbook.pdf");
  await expect.poll(() => bridge.callsOf("plugin:opener|open_url")).toEqual([{ url: file("ready").url }]);
  expect(screen.getByRole("textbox", { name: "Organization name" })).toHaveAttribute("readonly");
  for (const control of ["Save changes", "Upload file", "Remove file"])
    expect(screen.queryByRole("button", { name: control })).toBeNull();
});

test("a manager saves the trimmed guidance and uploads knowledge that is then read until ready", async () => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  onTestFinished(() => void vi.useRealTimers());
  const page = organization();
  page.service.answer(`PATCH ${ORG}`, {}).on(`POST ${ORG}/files`, () => {
    page.service.answer(`GET ${ORG}/files`, [file("processing")]);
    return file("processing");
  });
  page.show();
  const instructions = await screen.findByRole("textbox", { name: "AI instructions" });
  await userEvent.type(instructions, " always  ");
  await click("Save changes");
  await expect
    .poll(() => bodiesTo(page, `PATCH ${ORG}`))
    .toEqual([{ name: "Orchard", instructions: "Be kind always" }]);
  expect(toastsShown()).toEqual(["Saved"]);

  const picked = new File(["rules"], "handbook.pdf");
  await userEvent.upload(document.querySelector("input[type=file]") as HTMLInputElement, picked);
  await screen.findByText("Processing");
  expect((bodiesTo(page, `POST ${ORG}/files`)[0] as FormData).get("file")).toBeInstanceOf(File);
  screen.getByText("2.0 KB · Olive");

  page.service.answer(`GET ${ORG}/files`, [file("ready")]);
  // The page starts reading again once its effect has run, which may follow the first tick asked for.
  await expect
    .poll(() => {
      act(() => vi.advanceTimersByTime(3000));
      return screen.queryByText("Ready");
    })
    .not.toBeNull();
});

test("removing a knowledge file asks first", async () => {
  const page = organization();
  page.service.answer(`GET ${ORG}/files`, [file("failed")]).answer(`DELETE ${ORG}/files/f1`, {});
  page.show();
  await click("Remove file");
  await screen.findByText("It will be removed from organization knowledge.");
  await click("Remove");
  await expect.poll(() => page.service.requestsTo(`DELETE ${ORG}/files/f1`)).toHaveLength(1);
});

test("members count the owner, change roles, and a refused change says why", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/members`, {
      owner: OWNER,
      members: [member("ada"), member("bo", { status: "pending" }), member("cy", { role: "admin" })],
    })
    .answer(`PATCH ${ORG}/members/ada`, {});
  page.show();
  await click("Members", "tab");
  const ada = (await screen.findByText("Person ada")).closest(".st-row") as HTMLElement;
  expect(document.querySelector(".st-figures")?.textContent).toBe("Members4Pending1");
  await userEvent.click(within(ada).getByRole("combobox"));
  await click("Admin", "option");
  await expect.poll(() => bodiesTo(page, `PATCH ${ORG}/members/ada`)).toEqual([{ role: "admin" }]);

  page.service.answer(`PATCH ${ORG}/members/bo`, { message: "Only the owner may do that." }, 403);
  const bo = screen.getByText("Person bo").closest(".st-row") as HTMLElement;
  await userEvent.click(within(bo).getByRole("combobox"));
  await click("Admin", "option");
  await screen.findByText("Only the owner may do that.");
});

test("a role being changed holds only that member's controls", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/members`, { owner: OWNER, members: [member("ada"), member("bo")] })
    .on(`PATCH ${ORG}/members/ada`, () => new Promise(() => {}));
  page.show();
  await click("Members", "tab");
  const rowOf = async (name: string) => (await screen.findByText(name)).closest(".st-row") as HTMLElement;
  const [ada, bo] = [await rowOf("Person ada"), await rowOf("Person bo")];
  await userEvent.click(within(ada).getByRole("combobox"));
  await click("Admin", "option");
  await expect.poll(() => within(ada).getByRole("combobox")).toBeDisabled();
  expect(within(ada).getByRole("button", { name: "Remove member" })).toBeDisabled();
  expect(within(bo).getByRole("combobox")).toBeEnabled();
  expect(within(bo).getByRole("button", { name: "Remove member" })).toBeEnabled();
});

test("an invitation carries the chosen teams, and a refused one keeps the dialog", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/teams`, [TEAM])
    .answer(`POST ${ORG}/members`, { message: "That address is already a member." }, 409);
  page.show();
  await click("Members", "tab");
  await click("Add member");
  await userEvent.keyboard("dee@example.test");
  await click("Engineering", "checkbox");
  await click("Send invite");
  // In the dialog, and under the list.
  await expect.poll(() => screen.queryAllByText("That address is already a member.")).toHaveLength(2);
  expect(bodiesTo(page, `POST ${ORG}/members`)).toEqual([
    { email: "dee@example.test", role: "member", teamIds: ["t1"] },
  ]);
  screen.getByRole("dialog", { name: "Add member" });
});

test("a member is removed only after the question", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/members`, { owner: OWNER, members: [member("ada")] })
    .answer(`DELETE ${ORG}/members/ada`, {});
  page.show();
  await click("Members", "tab");
  await click("Remove member");
  await click("Remove");
  await expect.poll(() => page.service.requestsTo(`DELETE ${ORG}/members/ada`)).toHaveLength(1);
});

test("a project's access is read-only when it cannot be read, and asks for a link when unlinked", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/projects`, [
      { id: "p", title: "Pears", memberCount: 0 },
      { id: "q", title: "Quinces", memberCount: 0 },
    ])
    .answer("GET /projects/p/members", { message: "Forbidden" }, 403)
    .answer("GET /projects/q/members", { members: [], grantedMemberIds: [] });
  page.show();
  await click("Projects", "tab");
  await screen.findByText("You can view this project but cannot edit settings.");
  await click(/^Quinces/);
  await screen.findByText("Link this project to your organization before sharing with members.");
  expect(screen.queryByRole("button", { name: "Add member" })).toBeNull();
  const card = screen.getByRole("region", { name: "Quinces section" });
  expect(card.querySelector("h3 > .lucide-folder")).not.toBeNull();
});

/** The project "Pears", open to `granted` of `members`; a saved change of access is answered as made. */
function pearsGrantedTo(
  page: ReturnType<typeof organization>,
  members: ReturnType<typeof member>[],
  granted: string[],
) {
  const access = (ids: string[]) => ({ organizationId: "o", members, grantedMemberIds: ids });
  return page.service
    .answer(`GET ${ORG}/projects`, [{ id: "p", title: "Pears", memberCount: granted.length }])
    .answer("GET /projects/p/members", access(granted))
    .on("PUT /projects/p/members", ({ body }) =>
      access((body as { organizationMemberIds: string[] }).organizationMemberIds),
    );
}

test("granting access adds chosen members to those who have it, and a removal sends the rest", async () => {
  const page = organization();
  pearsGrantedTo(page, [member("ada"), member("bo"), member("cy")], ["ada"]);
  page.show();
  await click("Projects", "tab");
  await click("Add member");
  await click("cy@example.test", "checkbox");
  await click("Add selected");
  await screen.findByText("Person cy");
  await click("Remove ada@example.test");
  await expect
    .poll(() => bodiesTo(page, "PUT /projects/p/members"))
    .toEqual([{ organizationMemberIds: ["ada", "cy"] }, { organizationMemberIds: ["cy"] }]);
});

test("a person invited to a project, typed at once into the field, joins the organization and is granted access", async () => {
  const page = organization();
  pearsGrantedTo(page, [member("ada"), member("bo")], ["ada"]).answer(`POST ${ORG}/members`, member("dee"));
  page.show();
  await click("Projects", "tab");
  await click("Add member");
  await click("Invite new", "tab");
  await expect.poll(() => screen.getByRole("textbox", { name: "Email" })).toHaveFocus();
  await userEvent.keyboard(" dee@example.test {Enter}");
  await expect
    .poll(() => bodiesTo(page, "PUT /projects/p/members"))
    .toEqual([{ organizationMemberIds: ["ada", "dee"] }]);
  expect(bodiesTo(page, `POST ${ORG}/members`)).toEqual([{ email: "dee@example.test", role: "member" }]);
});

test("access that cannot be saved from the dialog is said under the card, and the dialog stays", async () => {
  const page = organization();
  const members = [member("ada"), member("bo")];
  page.service
    .answer(`GET ${ORG}/projects`, [{ id: "p", title: "Pears", memberCount: 0 }])
    .answer("GET /projects/p/members", { organizationId: "o", members, grantedMemberIds: [] })
    .answer("PUT /projects/p/members", { message: "Access is managed by your directory." }, 409);
  page.show();
  await click("Projects", "tab");
  await click("Add member");
  await click("bo@example.test", "checkbox");
  await click("Add selected");
  const dialog = await screen.findByRole("dialog", { name: "Add member" });
  await within(dialog).findByText("Access is managed by your directory.");
  expect(screen.getAllByText("Access is managed by your directory.")).toHaveLength(2);
});

test("without the list of teams, members can still be filtered by the teams they are in", async () => {
  const page = organization();
  const [pears, plums] = [
    { id: "t2", name: "Pears" },
    { id: "t1", name: "Apples" },
  ];
  const members = [member("ada", { teams: [pears] }), member("bo", { teams: [plums, pears] })];
  page.service
    .answer(`GET ${ORG}/teams`, { message: "The teams are unavailable." }, 503)
    .answer(`GET ${ORG}/projects`, [{ id: "p", title: "Pears", memberCount: 0 }])
    .answer("GET /projects/p/members", { organizationId: "o", members, grantedMemberIds: [] });
  page.show();
  await click("Projects", "tab");
  await click("Add member");
  await click("Filter by team", "combobox");
  const names = (await screen.findAllByRole("option")).map(({ textContent }) => textContent);
  expect(names).toEqual(["All teams", "Apples", "Pears"]);
});

test("a new project is created by its trimmed title and chosen", async () => {
  const page = organization();
  page.service
    .on("POST /projects", () => {
      page.service.answer(`GET ${ORG}/projects`, [{ id: "n", title: "Roadmap", memberCount: 0 }]);
      return { id: "n" };
    })
    .answer("GET /projects/n/members", { organizationId: "o", members: [], grantedMemberIds: [] });
  page.show();
  await click("Projects", "tab");
  await click("Create project");
  await userEvent.keyboard("  Roadmap {Enter}");
  await screen.findByText("No organization members available to add yet.");
  expect(bodiesTo(page, "POST /projects")).toEqual([{ title: "Roadmap" }]);
});

test("a plain member reads a team's instructions and nothing else of its settings", async () => {
  const page = organization("member");
  page.service.answer(`GET ${ORG}/teams`, [TEAM]).answer(`GET ${ORG}/teams/t1/members`, []);
  page.show();
  await click("Teams", "tab");
  expect(await screen.findByRole("textbox", { name: "AI instructions" })).toHaveAttribute("readonly");
  expect(screen.queryByRole("textbox", { name: "Team name" })).toBeNull();
  for (const control of ["Save changes", "Delete team", "Create team"])
    expect(screen.queryByRole("button", { name: control })).toBeNull();
});

test("a team reads its counts, saves its guidance and adds existing members", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/teams`, [TEAM])
    .answer(`GET ${ORG}/members`, { owner: OWNER, members: [member("ada"), member("bo")] })
    .answer(`GET ${ORG}/teams/t1/members`, [
      { id: "tm1", organizationMemberId: "ada", name: "Person ada", email: "ada@example.test" },
    ])
    .on(`PATCH ${ORG}/teams/t1`, ({ body }) => {
      page.service.answer(`GET ${ORG}/teams`, [{ ...TEAM, ...(body as object) }]);
      return {};
    })
    .answer(`POST ${ORG}/teams/t1/members`, [
      { id: "tm2", organizationMemberId: "bo", name: "Person bo", email: "bo@example.test" },
    ])
    .answer(`DELETE ${ORG}/teams/t1/members/tm1`, {});
  page.show();
  await click("Teams", "tab");
  await screen.findByText("1 member · 2 files");
  const name = screen.getByRole("textbox", { name: "Team name" });
  await userEvent.clear(name);
  await userEvent.type(name, "Platform ");
  await click("Save changes");
  await expect
    .poll(() => bodiesTo(page, `PATCH ${ORG}/teams/t1`))
    .toEqual([{ name: "Platform", instructions: "Ship it" }]);
  expect(toastsShown()).toEqual(["Team saved"]);
  // The fields follow the stored values once the saved team comes back.
  await expect
    .poll(() => screen.getByRole("textbox", { name: "Team name" }))
    .toHaveProperty("value", "Platform");

  const subTabs = screen.getByRole("tablist", { name: "Team" });
  await userEvent.click(within(subTabs).getByRole("tab", { name: /^Members/ }));
  await click("Remove ada@example.test");
  await click("Add member");
  const dialog = await screen.findByRole("dialog", { name: "Add member" });
  expect(within(dialog).queryByRole("checkbox", { name: "ada@example.test" })).toBeNull();
  await userEvent.click(within(dialog).getByRole("checkbox", { name: "bo@example.test" }));
  await click("Add selected");
  await expect
    .poll(() => bodiesTo(page, `POST ${ORG}/teams/t1/members`))
    .toEqual([{ organizationMemberIds: ["bo"] }]);
  expect(page.service.requestsTo(`DELETE ${ORG}/teams/t1/members/tm1`)).toHaveLength(1);
  // The answer to the addition is the team's new list.
  await screen.findByRole("button", { name: "Remove bo@example.test" });
  expect(screen.queryByRole("button", { name: "Remove ada@example.test" })).toBeNull();
});

test("a team that cannot be created says why, and one that is deleted was asked about", async () => {
  const page = organization();
  page.service
    .answer(`GET ${ORG}/teams`, [TEAM])
    .answer(`GET ${ORG}/teams/t1/members`, [])
    .answer(`POST ${ORG}/teams`, { message: "A team with that name exists." }, 409)
    .answer(`DELETE ${ORG}/teams/t1`, {});
  page.show();
  await click("Teams", "tab");
  await click("Create team");
  await userEvent.keyboard("Engineering{Enter}");
  await screen.findByText("A team with that name exists.");
  await click("Cancel");

  await click("Delete team");
  await screen.findByText("Members stay in the organization.");
  const summaryReads = page.service.requestsTo(`GET ${ORG}`).length;
  await click("Delete");
  await expect.poll(() => page.service.requestsTo(`DELETE ${ORG}/teams/t1`)).toHaveLength(1);
  await expect.poll(() => page.service.requestsTo(`GET ${ORG}`).length).toBe(summaryReads + 1);
});
