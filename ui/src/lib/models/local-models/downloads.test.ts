import { expect, test } from "vitest";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge } from "@/testing";
import { pauseDownload, restorePendingDownloads, startDownload, useDownloads } from "./downloads";
import { formatEta } from "./wording";

const statuses = () => useDownloads.getState().items.map(({ model, status }) => `${model} ${status}`);

test("downloads take turns, come back paused after a restart and resume under any spelling", async () => {
  installFakeBridge()
    .on("ollama_http_stream", () => new Promise(() => {}))
    .answer("ollama_http_cancel");
  await settingsStore.hydrate();
  expect(() => startDownload("../x")).toThrow("Enter a model name");
  startDownload("pear");
  startDownload("plum:7b");
  expect(statuses()).toEqual(["pear downloading", "plum:7b queued"]);
  pauseDownload("pear");
  expect(statuses()).toEqual(["pear paused", "plum:7b downloading"]);

  useDownloads.setState({ items: [] });
  restorePendingDownloads();
  startDownload("PEAR:latest");
  expect(statuses()).toEqual(["pear downloading", "plum:7b paused"]);
});

test("the time left carries sixty minutes into the hours", () => {
  expect([59.2, 3700, 7190].map(formatEta)).toEqual(["60 s left", "1 h 2 min left", "2 h 0 min left"]);
});
