// The window's own web view has no WebRTC, so the call is held in Chromium, with its fake microphone.
import { chromium } from "playwright-core";
import { build, type Rolldown } from "vite";
import { beforeAll, expect, onTestFinished, test } from "vitest";
import type { HoldCall } from "@/testing/voice-page";

let script: string;

beforeAll(async () => {
  const lib = { entry: "src/testing/voice-page.ts", formats: ["iife" as const], name: "page" };
  const options = { write: false, minify: false, lib };
  const built = await build({
    logLevel: "error",
    define: { "process.env.NODE_ENV": '"production"' },
    build: options,
  });
  script = (built as Rolldown.RolldownOutput[])[0]?.output[0].code ?? "";
});

async function holdCall(protocol: string, microphone: "allow" | "deny" = "allow") {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--disable-background-networking",
      "--allow-loopback-in-peer-connection",
      "--autoplay-policy=no-user-gesture-required",
      "--use-fake-device-for-media-stream",
      `--use-fake-ui-for-media-stream=${microphone}`,
    ],
  });
  onTestFinished(() => browser.close());
  const page = await browser.newPage();
  await page.route("http://localhost/", (route) =>
    route.fulfill({ contentType: "text/html", body: "<p>Call</p>" }),
  );
  await page.goto("http://localhost/");
  await page.addScriptTag({ content: script });
  return page.evaluate((name) => (window as unknown as { holdCall: HoldCall }).holdCall(name), protocol);
}

test.each([
  ["live", "/voice/sessions/s/offer", ["session.commentary.append"]],
  [
    "realtime",
    "/v1/realtime/calls",
    ["conversation.item.create", "conversation.item.create", "response.create"],
  ],
])(
  "a %s call hears the microphone, carries a typed turn and ends at its time limit",
  async (protocol, offer, received) => {
    const call = await holdCall(protocol);
    expect(call).toMatchObject({
      requests: ["/voice/sessions", offer, "/voice/sessions/s/end"],
      received,
      heardSound: true,
    });
    expect([call.turns[0]?.user, call.turns.at(-1)?.assistant]).toEqual(["When?", "Six."]);
    expect(call.message).toContain("reached its time limit");
  },
);

test("a refused microphone is explained, and nothing is sent to the service", async () => {
  expect(await holdCall("live", "deny")).toMatchObject({
    requests: [],
    message: expect.stringContaining("privacy settings"),
  });
});
