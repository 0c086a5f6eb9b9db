// @vitest-environment jsdom
import { expect, it, onTestFinished } from "vitest";
import { useNavigation } from "@/lib/platform/navigation";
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
