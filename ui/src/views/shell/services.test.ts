import { expect, test } from "vitest";
import { useToasts } from "@/lib/base/toasts";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { closeProject, currentProject } from "@/lib/platform/project/store";
import { codeConversations, localProjects } from "@/lib/session/conversations";
import { installFakeBridge } from "@/testing/fake-bridge";
import { reopenLastProject, tellOfPageCrash } from "./services";

test.each([
  [true, ["The page stopped unexpectedly and was loaded again"]],
  [false, []],
])("a page loaded after its process died says so (after a crash: %s)", async (crashed, titles) => {
  useToasts.setState({ toasts: [] });
  const bridge = installFakeBridge();
  bridge.afterCrash = Promise.resolve(crashed);
  tellOfPageCrash();
  await bridge.afterCrash;
  await Promise.resolve();
  expect(useToasts.getState().toasts.map((toast) => toast.title)).toEqual(titles);
});

test.each([
  ["after a crash, in the chat area", true, "chat", "/kept"],
  ["after a crash, in the code area", true, "code", "/kept"],
  ["at a start in the code area", false, "code", "/latest"],
  ["at a start in the chat area", false, "chat", undefined],
] as const)("the page opens the project that was open %s", async (_case, crashed, area, path) => {
  closeProject();
  const bridge = installFakeBridge()
    .answer("workspace_info", { path: "/kept", name: "kept", is_trusted: true })
    .on("workspace_open", ({ path }) => ({ path, name: String(path).slice(1), is_trusted: true }));
  bridge.afterCrash = Promise.resolve(crashed);
  localProjects.remember("/kept");
  localProjects.remember("/latest");
  navigation.switchArea(area);
  await reopenLastProject();
  expect(currentProject()?.path).toBe(path);
  expect(useNavigation.getState().area).toBe(area);
  if (path)
    expect(codeConversations.find(path, useNavigation.getState().codeConversationId ?? "")).toBeDefined();
});
