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

test.each([
  ["its total", 250, [100, 100, 50], 3, 250],
  ["no total, to the last short page", 0, [100, 100, 7], 3, 207],
  ["no total and no end, at fifty pages", 0, Array<number>(60).fill(100), 50, 5000],
])(
  "reads the catalogue by pages until %s, once for callers at the same time",
  async (_case, total, pages, asked, kept) => {
    installFakeBridge();
    const service = installScriptedService().on("GET /agent/v1/ollama-models", ({ query }) => {
      const page = Number(query.get("page"));
      const models = Array.from({ length: pages[page - 1] ?? 0 }, (_, at) => ({
        slug: `m${page}-${at}`,
        name: "M",
        description: "",
      }));
      return { models, ...(total && { total }) };
    });
    await Promise.all([refreshRemoteLibrary(true), refreshRemoteLibrary(true)]);
    const requests = service.requestsTo("GET /agent/v1/ollama-models");
    expect(requests.map(({ query }) => query.get("pageSize"))).toEqual(Array<string>(asked).fill("100"));
    expect(requests.map(({ query }) => Number(query.get("page")))).toEqual(
      Array.from({ length: asked }, (_, at) => at + 1),
    );
    expect(useRemoteLibrary.getState()).toMatchObject({ status: "ready", catalogTotal: kept });
  },
);
