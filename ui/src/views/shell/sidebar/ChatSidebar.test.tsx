import { render, screen } from "@testing-library/react";
import { beforeEach, expect, test } from "vitest";
import { type ChatProject, useChatProjects, useChats } from "@/lib/chat/store";
import { installFakeBridge, installScriptedService } from "@/testing";
import { ChatSidebar } from "./ChatSidebar";

const project = (chatCount: number): ChatProject => ({
  id: "p",
  title: "Garden",
  description: "",
  instructions: "",
  chatCount,
  fileCount: 0,
  canEdit: true,
  canDelete: true,
});

beforeEach(() => {
  installFakeBridge();
  installScriptedService();
  useChats.setState({ conversations: [], listLoading: false, listError: undefined, nextCursor: undefined });
});

test.each([
  [0, "No chats yet."],
  [2, "No chats outside your projects yet."],
])("with no chat outside a project that holds %i, Recents says %j", (chatCount, note) => {
  useChatProjects.setState({ projects: [project(chatCount)] });
  render(<ChatSidebar hidden={false} />);
  expect(screen.getByText(note)).toBeInTheDocument();
});
