import { afterEach, expect, test, vi } from "vitest";
import { installFakeBridge } from "@/testing";
import { readDroppedFile } from "./dropped-file";

afterEach(() => vi.unstubAllGlobals());

// The error texts pass "Couldn't read …" as it is, even when the name holds a vendor's.
test("a dropped file that cannot be read, or not fetched at all, is named as a user text", async () => {
  installFakeBridge();
  for (const answer of [
    Promise.reject(new TypeError("Load failed")),
    Promise.resolve(new Response("", { status: 404 })),
  ]) {
    vi.stubGlobal("fetch", () => answer);
    await expect(readDroppedFile("/home/me/claude-notes.md")).rejects.toThrow(
      "Couldn't read claude-notes.md.",
    );
  }
});
