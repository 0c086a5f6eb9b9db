import "fake-indexeddb/auto";
import { expect, test, vi } from "vitest";
import { installFakeBridge, installScriptedService, jsonResponse } from "@/testing";
import { pictureRefusal, resolvePicture } from "./pictures";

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

test("a picture that nothing here can look up says why; one that the service failed to find says nothing", async () => {
  installFakeBridge();
  const notOffered =
    "Picture search needs the hosted Zuvo service, and this application is running without it.";
  const cases = [
    { status: 501, search: "mangroves at dawn", why: notOffered },
    { status: 502, search: "mangroves at dusk", why: undefined },
  ];
  for (const { status, search, why } of cases) {
    installScriptedService().on("POST /zuvo/document-image/*", () =>
      jsonResponse({ user_message: status === 501 ? notOffered : "Upstream failed." }, status),
    );
    const source = { url: "https://pictures.example/a.png", search };

    expect(await resolvePicture(source)).toBeNull();
    expect(pictureRefusal(source)).toBe(why);
  }
});
