import { expect, it } from "vitest";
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
