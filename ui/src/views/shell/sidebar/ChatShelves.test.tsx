import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test } from "vitest";
import {
  type ChatProject,
  openChat,
  rememberChatAvatar,
  showAvatars,
  showChatProject,
  showLauncher,
  useAvatars,
  useChatProjects,
} from "@/lib/chat/store";
import type { ChatSummary } from "@/lib/platform/cloud";
import { installFakeBridge, installScriptedService } from "@/testing";
import { ChatShelves } from "./ChatShelves";

const CHAT: ChatSummary = {
  id: "c",
  title: "Tides",
  variant: "chat",
  model: "m",
  modelColor: "",
  updatedAt: 0,
  messageCount: 0,
  isPinned: false,
  isShared: false,
  editVersion: 0,
};

const HARBOUR: ChatProject = {
  id: "p",
  title: "Harbour",
  description: "",
  instructions: "",
  chatCount: 1,
  fileCount: 0,
  canEdit: true,
  canDelete: true,
};

beforeEach(() => {
  installFakeBridge();
  installScriptedService()
    .answer("GET /conversations/c/messages?limit=100", { messages: [] })
    .answer("GET /conversations/d/messages?limit=100", { messages: [] });
  useAvatars.setState({ avatars: [{ id: "s", name: "Sailor" }] });
  useChatProjects.setState({ projects: [HARBOUR] });
  rememberChatAvatar(CHAT.id, "s");
});

const IN_PROJECT: ChatSummary = { ...CHAT, id: "d", title: "Currents", projectId: "p" };

const CHOICES = [
  {
    shelf: "Avatars",
    choose: () => showAvatars("s"),
    reopen: [() => openChat(CHAT), showLauncher, () => openChat(CHAT), () => openChat(CHAT)],
  },
  {
    shelf: "Projects",
    choose: () => showChatProject("p"),
    reopen: [() => openChat(IN_PROJECT), () => openChat(CHAT), () => openChat(IN_PROJECT)],
  },
];

test.each(CHOICES)(
  "$shelf opens when its page is shown, and stays closed while one of its chats is opened again",
  async ({ shelf, choose, reopen }) => {
    const section = () => screen.getByRole("button", { name: new RegExp(`^${shelf}`) });
    render(<ChatShelves />);
    act(choose);
    expect(section()).toHaveAttribute("aria-expanded", "true");
    await userEvent.click(section());
    expect(section()).toHaveAttribute("aria-expanded", "false");

    for (const step of reopen) {
      act(step);
      expect(section()).toHaveAttribute("aria-expanded", "false");
    }
    act(choose);
    expect(section()).toHaveAttribute("aria-expanded", "true");
  },
);
