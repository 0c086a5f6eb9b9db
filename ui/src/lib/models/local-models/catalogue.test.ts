import { expect, test } from "vitest";
import { installFakeBridge, installScriptedService } from "@/testing";
import { countPull, refreshRemoteLibrary, useRemoteLibrary } from "./catalogue";

test("keeps each model's figures, and counts a finished pull only in a catalogue that is ready", async () => {
  installFakeBridge();
  const service = installScriptedService()
    .answer("GET /agent/v1/ollama-models", {
      total: 1,
      models: [
        {
          slug: "pear",
          name: "Pear",
          description: "Small and sweet.",
          capabilities: ["tools"],
          tags: [{ tag: "7b", sizeBytes: 1, sizeLabel: "1 B", localPullCount: 2 }, { tag: "latest" }],
          remotePulls: "1.2M",
          remoteTagCount: 2,
          remoteUpdated: "2 weeks ago",
        },
      ],
    })
    .answer("POST /agent/v1/ollama-models/pull", {});
  await refreshRemoteLibrary(true);
  countPull("pear:7b");
  const pear = {
    slug: "pear",
    name: "Pear",
    description: "Small and sweet.",
    capabilities: ["tools"],
    sizes: ["7b", "latest"],
    pulls: "1.2M",
    zuvoPulls: 3,
    tagCount: 2,
    updated: "2 weeks ago",
  };
  expect(useRemoteLibrary.getState().models).toEqual([pear]);

  service.answer("GET /agent/v1/ollama-models", { message: "Down." }, 503);
  await refreshRemoteLibrary(true);
  countPull("pear");
  expect(useRemoteLibrary.getState()).toMatchObject({ status: "error", models: [pear] });
  await expect
    .poll(() => service.requestsTo("POST /agent/v1/ollama-models/pull"))
    .toMatchObject([{ body: { slug: "pear" } }, { body: { slug: "pear" } }]);
});
