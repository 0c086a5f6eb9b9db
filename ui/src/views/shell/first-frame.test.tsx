import { act } from "react";
import { hydrateRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, expect, test } from "vitest";
import { installFakeBridge, installScriptedService } from "@/testing";
import { firstFrameMarkup } from "./first-frame";
import { Interface } from "./Interface";

let mounted: Root | undefined;

beforeEach(() => {
  installFakeBridge();
  installScriptedService();
});

afterEach(() => {
  act(() => mounted?.unmount());
  document.body.replaceChildren();
});

test("the interface takes over the first frame, drawn before it has loaded, element by element", async () => {
  const root = document.body.appendChild(document.createElement("div"));
  root.innerHTML = await firstFrameMarkup();
  expect(root.textContent).toContain("Loading…");
  const drawn = [...root.querySelectorAll("*")];

  const mismatches: unknown[] = [];
  await act(async () => {
    mounted = hydrateRoot(root, <Interface />, { onRecoverableError: (error) => mismatches.push(error) });
    // The part that loads later is taken over once it has come.
    await import("./UpdateNotice");
  });
  expect(mismatches).toEqual([]);
  const kept = [...root.querySelectorAll("*")];
  expect(kept.length).toBe(drawn.length);
  expect(kept.every((element, at) => element === drawn[at])).toBe(true);
  // The interface goes on to load the views that follow; the test ends once they have come.
  await Promise.all([import("./screens"), import("./services")]);
});
