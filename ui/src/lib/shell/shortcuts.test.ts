// @vitest-environment jsdom
import { expect, it, onTestFinished, vi } from "vitest";
import { platform } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { installShortcuts } from "./shortcuts";

function onPlatform(name: "linux" | "macos"): void {
  vi.spyOn(platform, "isMac").mockReturnValue(name === "macos");
  onTestFinished(() => void vi.restoreAllMocks());
}

it("hides the sidebar on Ctrl+B from the composer, whose editor would take the key for bold", () => {
  onPlatform("linux");
  onTestFinished(installShortcuts());
  const composer = Object.assign(document.createElement("div"), { className: "ProseMirror" });
  composer.addEventListener("keydown", (event) => event.preventDefault());
  document.body.append(composer);
  onTestFinished(() => composer.remove());

  const visible = useNavigation.getState().sidebarVisible;
  composer.dispatchEvent(
    new KeyboardEvent("keydown", { key: "b", ctrlKey: true, bubbles: true, cancelable: true }),
  );
  expect(useNavigation.getState().sidebarVisible).toBe(!visible);
});

it.each([
  ["linux", { ctrlKey: true }, true],
  ["linux", { metaKey: true }, false],
  ["linux", { ctrlKey: true, metaKey: true }, false],
  ["macos", { metaKey: true }, true],
  ["macos", { ctrlKey: true }, false],
] as const)("Mod+B on %s with %o toggles the sidebar: %s", (name, modifiers, toggles) => {
  onPlatform(name);
  onTestFinished(installShortcuts());
  const visible = useNavigation.getState().sidebarVisible;
  window.dispatchEvent(new KeyboardEvent("keydown", { key: "b", ...modifiers, cancelable: true }));
  expect(useNavigation.getState().sidebarVisible).toBe(toggles ? !visible : visible);
});

it.each([
  ["linux", { ctrlKey: true }, ["a.ts"]],
  ["macos", { metaKey: true }, ["a.ts", "b.ts"]],
] as const)(
  "Mod+W closes the file tab on %s, except on macOS where the window menu does it",
  (name, modifiers, tabs) => {
    onPlatform(name);
    onTestFinished(installShortcuts());
    navigation.openFile("a.ts");
    navigation.openFile("b.ts");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "w", ...modifiers, cancelable: true }));
    expect(useNavigation.getState().openTabs).toEqual(tabs);
  },
);
