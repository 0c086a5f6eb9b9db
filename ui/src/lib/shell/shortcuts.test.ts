// @vitest-environment jsdom
import { expect, it, onTestFinished, vi } from "vitest";
import { platform } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { installShortcuts } from "./shortcuts";

it("hides the sidebar on Ctrl+B from the composer, whose editor would take the key for bold", () => {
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
  ["linux", ["a.ts"]],
  ["macos", ["a.ts", "b.ts"]],
] as const)(
  "Mod+W closes the file tab on %s, except on macOS where the window menu does it",
  (name, tabs) => {
    onTestFinished(installShortcuts());
    vi.spyOn(platform, "isMac").mockReturnValue(name === "macos");
    onTestFinished(() => void vi.restoreAllMocks());
    navigation.openFile("a.ts");
    navigation.openFile("b.ts");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "w", metaKey: true, cancelable: true }));
    expect(useNavigation.getState().openTabs).toEqual(tabs);
  },
);
