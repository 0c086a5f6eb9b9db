import { expect, it, onTestFinished } from "vitest";
import { useToasts } from "@/lib/base/toasts";
import { settingsStore } from "@/lib/settings";
import { lastSend, sendMessage } from "./send";

it("keeps the last message, attachments and all, of the ten conversations sent to last only", async () => {
  const picture = { id: "p", name: "tree.png", contentType: "image/png", dataBase64: "A".repeat(1_000_000) };
  for (let conversation = 0; conversation <= 10; conversation++)
    await sendMessage(`conversation-${conversation}`, { text: "Look", attachments: [picture] });
  await sendMessage("conversation-0", { text: "Again" });

  expect(lastSend("conversation-1")).toBeUndefined();
  expect(lastSend("conversation-0")?.text).toBe("Again");
  expect(lastSend("conversation-10")?.attachments).toEqual([picture]);
});

it("says that a recording sent to a local model was left out", async () => {
  settingsStore.setInferenceBackend("ollama");
  onTestFinished(() => settingsStore.setInferenceBackend("agent"));
  const recording = { id: "r", name: "recording-1.webm", contentType: "audio/webm", dataBase64: "GkXf" };
  await sendMessage("local", { text: "Listen", attachments: [recording] });
  expect(useToasts.getState().toasts.map(({ title }) => title)).toContain("The recording was not sent");
});
