import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test } from "vitest";
import { openChat, rememberChatAvatar, showAvatars, showLauncher, useAvatars } from "@/lib/chat/store";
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

beforeEach(() => {
  installFakeBridge();
  installScriptedService().answer("GET /conversations/c/messages?limit=100", { messages: [] });
  useAvatars.setState({ avatars: [{ id: "s", name: "Sailor" }] });
});

const avatarsShelf = () => screen.getByRole("button", { name: /^Avatars/ });

test("Avatars opens when an avatar is chosen, and stays closed while one of its chats is opened again", async () => {
  render(<ChatShelves />);
  act(() => showAvatars("s"));
  expect(avatarsShelf()).toHaveAttribute("aria-expanded", "true");
  await userEvent.click(avatarsShelf());
  expect(avatarsShelf()).toHaveAttribute("aria-expanded", "false");

  rememberChatAvatar(CHAT.id, "s");
  for (const step of [() => openChat(CHAT), showLauncher, () => openChat(CHAT), () => openChat(CHAT)]) {
    act(step);
    expect(avatarsShelf()).toHaveAttribute("aria-expanded", "false");
  }
  act(() => showAvatars("s"));
  expect(avatarsShelf()).toHaveAttribute("aria-expanded", "true");
});
