import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test, vi } from "vitest";
import {
  type ChatProject,
  deleteConversation,
  renameConversation,
  useAvatars,
  useChats,
} from "@/lib/chat/store";
import { setAuthStatus } from "@/lib/platform/cloud";
import { useNavigation } from "@/lib/platform/navigation";
import { settingsStore } from "@/lib/settings";
import { ChatArea } from "@/views/shell/ChatArea";
import { NewChatProjectDialog } from "@/views/shell/NewChatProjectDialog";
import { resetOllamaHealth } from "@/lib/models/inference/ollama";
import { type FakeBridge, installFakeBridge, installScriptedService, type ScriptedService } from "@/testing";
import { AvatarsView } from "./avatars/AvatarsView";
import { GeneratedFiles } from "./documents/GeneratedFiles";
import { ProjectView } from "./project/ProjectView";
import { Launcher } from "./Launcher";
import { ShareChatDialog } from "./ShareChatDialog";

const PROJECT: ChatProject = {
  id: "p",
  title: "Harbour",
  description: "",
  instructions: "",
  chatCount: 0,
  fileCount: 0,
  canEdit: true,
  canDelete: true,
};

vi.mock("@/views/composer/RichInput", async () => ({
  RichInput: (await import("@/views/composer/PlainInput")).PlainInput,
}));

let service: ScriptedService;
let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
  service = installScriptedService()
    .answer("GET /conversations", { items: [] })
    .answer("GET /projects/p/files", []);
});

const click = async (name: string | RegExp) => userEvent.click(await screen.findByRole("button", { name }));

test("sharing shows the link while it is on, and a refusal leaves the switch as it was", async () => {
  const onSharedChange = vi.fn();
  service
    .answer("GET /conversations/c/share", { shareEnabled: false })
    .answer("PUT /conversations/c/share", { shareEnabled: true, shareToken: "t" });
  render(
    <ShareChatDialog chat={{ id: "c", title: "Tides" }} onSharedChange={onSharedChange} onClose={() => {}} />,
  );
  await waitFor(() => expect(screen.getByRole("switch")).toBeEnabled());
  await userEvent.click(screen.getByRole("switch"));
  await screen.findByDisplayValue(/\/en\/share\/chat\/t$/);

  service.answer("PUT /conversations/c/share", { message: "Not today" }, 500);
  await userEvent.click(screen.getByRole("switch"));
  await screen.findByText("Not today");
  expect(screen.getByRole("switch")).toBeChecked();
  expect(onSharedChange.mock.calls).toEqual([["c", true]]);
});

test("a shared link is copied, and switching sharing off takes the link away", async () => {
  const user = userEvent.setup();
  service
    .answer("GET /conversations/c/share", { shareEnabled: true, shareToken: "t" })
    .answer("PUT /conversations/c/share", { shareEnabled: false });
  render(<ShareChatDialog chat={{ id: "c", title: "Tides" }} onSharedChange={() => {}} onClose={() => {}} />);
  const link = (await screen.findByRole("textbox", { name: "Public link" })) as HTMLInputElement;
  await user.click(screen.getByRole("button", { name: "Copy link" }));
  await screen.findByRole("button", { name: "Copied" });
  expect(await navigator.clipboard.readText()).toBe(link.value);

  await user.click(screen.getByRole("switch", { name: "Enable public link" }));
  await screen.findByText("Turn it on to get a link you can share. Switch it off any time to stop.");
  expect(screen.queryByRole("textbox", { name: "Public link" })).toBeNull();
  expect(screen.queryByRole("button", { name: /Copy link|Copied/ })).toBeNull();
  expect(service.requestsTo("PUT /conversations/c/share").map(({ body }) => body)).toEqual([
    { enabled: false },
  ]);
});

test("sharing that cannot be read says so and leaves the switch off", async () => {
  service.answer("GET /conversations/c/share", { message: "Sharing is resting." }, 500);
  render(<ShareChatDialog chat={{ id: "c", title: "Tides" }} onSharedChange={() => {}} onClose={() => {}} />);
  await screen.findByText("Sharing is resting.");
  expect(screen.getByRole("switch", { name: "Enable public link" })).toBeDisabled();
});

test("avatars are shown four to a category, and a search reads descriptions and hides the organization's", async () => {
  const poets = [..."abcdef"].map((id) => ({ id, name: `Poet ${id}`, category: "Poets", popularity: 1 }));
  const others = [
    { id: "s", name: "Sailor", description: "Knows the tides" },
    { id: "o", name: "Ours", source: "organization" },
  ];
  useAvatars.setState({ avatars: [...others, ...poets] });
  render(<AvatarsView />);
  const sections = () => screen.queryAllByRole("heading", { level: 2 }).map(({ textContent }) => textContent);
  expect(sections()).toEqual(["Your organization", "Poets", "Other"]);
  expect(screen.getAllByText(/^Poet .$/)).toHaveLength(4);
  await click("See more");
  expect(screen.getAllByText(/^Poet .$/)).toHaveLength(6);
  await click("All avatars");
  await userEvent.type(screen.getByLabelText("Search avatars"), "TIDES");
  expect(sections()).toEqual(["Other"]);

  // Visiting an avatar's page and coming back leaves the list as it was narrowed.
  await click(/Sailor/);
  await screen.findByRole("heading", { level: 1, name: "Sailor" });
  await click("All avatars");
  expect(screen.getByLabelText("Search avatars")).toHaveValue("TIDES");
  expect(sections()).toEqual(["Other"]);
});

test("the avatars keep their search while the start screen shows in their place", async () => {
  useAvatars.setState({ avatars: [{ id: "s", name: "Sailor", description: "Knows the tides" }] });
  useNavigation.setState({ area: "chat", avatarSelection: {} });
  render(<ChatArea hidden={false} />);
  await userEvent.type(await screen.findByLabelText("Search avatars"), "tides");
  act(() => useNavigation.setState({ avatarSelection: undefined }));
  await waitFor(() => expect(screen.getByLabelText("Search avatars")).not.toBeVisible());
  act(() => useNavigation.setState({ avatarSelection: {} }));
  expect(screen.getByLabelText("Search avatars")).toHaveValue("tides");
});

test("a project refuses a file one byte over the limit and still uploads the next", async () => {
  service.answer("POST /projects/p/files", { id: "f", name: "fits.txt", size: 1, status: "ready" });
  render(<ProjectView project={PROJECT} />);
  await screen.findByText("No files yet");
  const sized = (name: string, bytes: number) => new File([new Uint8Array(bytes)], name);
  await userEvent.upload(screen.getByLabelText("Choose files"), [
    sized("big.txt", 5_294_081),
    sized("fits.txt", 5_294_080),
  ]);
  await screen.findByRole("button", { name: "Remove fits.txt" });
  expect(screen.getByText("big.txt is larger than 5 MB.")).toBeVisible();
  expect(service.requestsTo("POST /projects/p/files")).toHaveLength(1);
});

test("a project's page lists at once the chats started, renamed and deleted anywhere", async () => {
  setAuthStatus("authenticated");
  service
    .answer("GET /conversations", { items: [{ id: "old", title: "Old tides", editVersion: 1 }] })
    .answer("PATCH /conversations/*", { title: "Tide tables", editVersion: 2 })
    .answer("DELETE /conversations/*", {});
  const rows = () =>
    screen.queryAllByRole("button", { name: /^Actions for / }).map((menu) => menu.getAttribute("aria-label"));
  render(<ProjectView project={PROJECT} />);
  await waitFor(() => expect(rows()).toEqual(["Actions for Old tides"]));

  await userEvent.type(screen.getByRole("textbox", { name: "Message" }), "Chart the harbour{Enter}");
  expect(rows()).toEqual(["Actions for Chart the harbour", "Actions for Old tides"]);
  expect(screen.getByText(/^2 chats/)).toBeVisible();

  const started = useChats.getState().active!.id;
  await act(() => renameConversation(started, "Tide tables"));
  await act(() => deleteConversation("old"));
  expect(rows()).toEqual(["Actions for Tide tables"]);
  await userEvent.click(screen.getByRole("button", { name: /^Tide tables/ }));
  expect(useChats.getState().active).toMatchObject({ id: started, title: "Tide tables" });
});

test("a project that cannot be loaded says so in its own words, and Retry loads it", async () => {
  service.answer("GET /projects/p/files", { message: "relation project_files does not exist" }, 500);
  render(<ProjectView project={PROJECT} />);
  await screen.findByText("Failed to load this project");
  expect(screen.queryByText(/relation/)).toBeNull();
  service.answer("GET /projects/p/files", []);
  await click("Retry");
  await screen.findByText("No files yet");
  expect(screen.queryByText("Failed to load this project")).toBeNull();
});

test("a project that may not be edited offers no changes, and a failed deletion stays in its dialog", async () => {
  service.answer("DELETE /projects/p", { message: "Still in use" }, 409);
  render(<ProjectView project={{ ...PROJECT, canEdit: false }} />);
  expect(screen.getByLabelText("Project instructions")).toHaveAttribute("readonly");
  expect(screen.queryByRole("button", { name: /Add files|Edit name/ })).toBeNull();
  await click("Delete project");
  await click("Delete");
  await screen.findByText("Still in use");
  expect(screen.getByRole("button", { name: "Delete" })).toBeEnabled();
});

test("a generated file that has expired, by its date or by the service's word, is no longer offered", async () => {
  service.answer("GET /code-interpreter/files/*", { code: "CODE_INTERPRETER_FILE_EXPIRED" }, 410);
  const file = (name: string, expiresAt: string) => ({
    id: name,
    name,
    expiresAt,
    sizeBytes: 1,
    mime: "",
    previewable: false,
  });
  render(<GeneratedFiles files={[file("old_plan.pdf", "2001-01-01"), file("new.pdf", "2999-01-01")]} />);
  expect(screen.getByRole("region", { name: "Old plan" })).toHaveTextContent("No longer available");
  await click(/^Download the PDF/);
  await waitFor(() => expect(screen.getAllByText("No longer available")).toHaveLength(2));
});

test("a new project is made from a trimmed name, and a name of spaces sends nothing", async () => {
  const user = userEvent.setup();
  service.answer("POST /projects", { id: "n", title: "Tides" });
  render(<NewChatProjectDialog />);
  const name = screen.getByRole("textbox", { name: "Name" });
  await user.type(name, "   {Enter}");
  expect(screen.getByRole("button", { name: "Create project" })).toBeDisabled();
  await user.type(name, " Tides ");
  await user.type(screen.getByRole("textbox", { name: /^Description/ }), " About the bay ");
  await click("Create project");
  await waitFor(() => expect(useNavigation.getState().chatProjectId).toBe("n"));
  expect(service.requestsTo("POST /projects").map(({ body }) => body)).toEqual([
    { title: "Tides", description: "About the bay" },
  ]);
});

test("the start screen greets by the account's name, never by the name to be called", async () => {
  settingsStore.updateProfile({ name: " ", preferredName: "Sam" });
  const { unmount } = render(<Launcher />);
  expect(await screen.findByRole("heading", { level: 1 })).toHaveTextContent(/^Welcome back$/);
  unmount();
  settingsStore.updateProfile({ name: "Samantha Reyes" });
  render(<Launcher />);
  expect(await screen.findByRole("heading", { level: 1 })).toHaveTextContent("Welcome back, Samantha Reyes");
});

test("an effort chosen on the start screen is kept with the account, and a local model's chat offers none", async () => {
  service
    .answer("GET /agent/v1/models", {
      models: [{ id: "gpt-5", version: "GPT-5", provider: "openai", providerName: "OpenAI", allowed: true }],
    })
    .answer("PATCH /user-settings", {});
  settingsStore.setActiveModel({ provider: "OpenAI", modelId: "gpt-5", label: "GPT-5" });
  render(<Launcher />);
  await click(/^Model: GPT-5/);
  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "gpt");
  await click(/^Effort/);
  await click(/^Low/);
  await waitFor(() =>
    expect(service.requestsTo("PATCH /user-settings").map(({ body }) => body)).toContainEqual({
      defaultEffort: "low",
    }),
  );
  expect(screen.getByRole("button", { name: /^Model: GPT-5/ })).toHaveTextContent("Low");

  resetOllamaHealth();
  bridge.answer("ollama_http", { status: 200, body: '{"models":[{"name":"m"}]}' });
  act(() => {
    settingsStore.updateApp({ localRuntime: "ollama" });
    settingsStore.setActiveModel({ provider: "Ollama", modelId: "m", label: "m" });
  });
  const trigger = await screen.findByRole("button", { name: "Model: M" });
  expect(trigger).not.toHaveTextContent("Low");
});
