import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it } from "vitest";
import { expandedPanels, navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { sessionStore } from "@/lib/session";
import { backgroundTaskFocus } from "@/lib/code/tasks/focus";
import { useBackgroundAgents } from "@/lib/code/tasks/agents";
import type { BgAgentRecord } from "@/lib/platform/ipc";
import { installFakeBridge } from "@/testing";
import { recordRun } from "@/testing/scripted-run";
import { TasksDock } from "./TasksDock";

beforeEach(() => {
  installFakeBridge();
  sessionStore.reset();
  backgroundTaskFocus.clear();
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
});

const showConversation = (id: string) => act(() => useNavigation.setState({ codeConversationId: id }));

it("keeps each conversation's dock as it was left, expansion included", async () => {
  recordRun("a").emit("process_started", { process_id: "p", command: "vite" }).emit("process_exited", {
    process_id: "p",
    exit_code: 0,
  });
  showConversation("a");
  act(() => navigation.setDockOpen("tasks", true));
  render(<TasksDock />);
  await userEvent.click(screen.getByRole("button", { name: /Finished 1/ }));
  await userEvent.click(screen.getByRole("button", { name: /^vite/ }));
  act(() => navigation.setExpanded("tasks", true));

  showConversation("b");
  act(() => navigation.setDockOpen("tasks", true));
  expect(screen.getByText("No background tasks")).toBeVisible();
  expect(expandedPanels(useNavigation.getState())).toEqual([]);

  showConversation("a");
  expect(screen.getByRole("button", { name: /Finished 1/ })).toHaveAttribute("aria-expanded", "true");
  expect(screen.getByRole("button", { name: /^vite/ })).toHaveAttribute("aria-expanded", "true");
  expect(expandedPanels(useNavigation.getState())).toEqual(["tasks"]);
});

it("opens a process's row each time a card points at it, also right after the user folded it", async () => {
  recordRun("a").emit("process_started", { process_id: "p", command: "vite" });
  showConversation("a");
  render(<TasksDock />);
  const row = () => screen.getByRole("button", { name: /^vite/ });
  act(() => backgroundTaskFocus.open("p"));
  expect(row()).toHaveAttribute("aria-expanded", "true");

  await userEvent.click(row());
  expect(row()).toHaveAttribute("aria-expanded", "false");
  act(() => backgroundTaskFocus.open("p"));
  expect(row()).toHaveAttribute("aria-expanded", "true");
});

const REFUSED = "This agent is done, which does not allow that.";

it.each([
  {
    why: "in the refusal's own words",
    refusal: { code: "wrong_state", message: REFUSED },
    inRow: REFUSED,
    inDetail: REFUSED,
  },
  {
    why: "in each place's default words",
    refusal: "",
    inRow: "Could not stop the sub agent",
    inDetail: "Could not stop the agent",
  },
  {
    why: "in each place's default words when the refusal gave none",
    refusal: { code: "wrong_state", message: "" },
    inRow: "Could not stop the sub agent",
    inDetail: "Could not stop the agent",
  },
])("says why a background agent was not stopped: $why", async ({ refusal, inRow, inDetail }) => {
  const bridge = installFakeBridge();
  bridge.fail("bg_agent_stop", refusal, typeof refusal === "string" ? "Internal" : "Rejected");
  const parent = recordRun("a");
  const record = {
    id: "agent",
    runId: "agent-run",
    conversationId: "agent-conversation",
    parentRunId: parent.id,
    projectRoot: "/project",
    origin: "agent",
    title: "Survey",
    prompt: "Look",
    state: "running",
  } as BgAgentRecord;
  act(() => useBackgroundAgents.setState({ records: { agent: record } }));
  showConversation("a");
  act(() => navigation.setDockOpen("tasks", true));
  render(<TasksDock />);

  await userEvent.click(screen.getByRole("button", { name: "Stop Survey" }));
  expect(await screen.findByText(inRow)).toBeVisible();
  await userEvent.click(screen.getByRole("button", { name: "Open Survey" }));
  await userEvent.click(screen.getByRole("button", { name: "Stop" }));
  expect(await screen.findByRole("alert")).toHaveTextContent(inDetail);
  expect(bridge.callsOf("bg_agent_stop")).toEqual([{ id: "agent" }, { id: "agent" }]);
});
