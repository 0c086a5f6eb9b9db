import "fake-indexeddb/auto";
import { expect, test, vi } from "vitest";
import { installFakeBridge, installScriptedService, jsonResponse } from "@/testing";
import { resolvePicture } from "./pictures";

// Decoding needs a canvas; here the bytes stand for the picture.
vi.mock("./raster", () => ({ normalizePicture: async (blob: Blob) => ({ width: blob.size }) }));

test("a dead address falls back to the first candidate that loads, which is then shared and cached", async () => {
  installFakeBridge();
  const candidates = ["dead", "alive"].map((url) => ({ url, credit: `by ${url}` }));
  const service = installScriptedService()
    .answer("POST /zuvo/document-image/search", { candidates })
    .on("POST /zuvo/document-image/fetch", ({ body }) =>
      (body as { url: string }).url === "alive" ? new Response("1234") : jsonResponse({}, 502),
    );
  const source = { url: "https://gone.example/a.png", search: "tides", prompt: "never generated" };

  const pictures = [
    ...(await Promise.all([resolvePicture(source), resolvePicture(source)])),
    await resolvePicture(source),
  ];

  expect(pictures).toMatchObject(Array(3).fill({ width: 4, credit: "by alive" }));
  expect(service.requests).toHaveLength(4);
});
