import { render } from "@testing-library/react";
import { beforeEach, expect, test } from "vitest";
import { installFakeBridge, installScriptedService } from "@/testing";
import { firstFrameMarkup } from "./first-frame";
import { Interface } from "./Interface";

beforeEach(() => {
  installFakeBridge();
  installScriptedService();
});

/** Markup as the page holds it, in which two ways of writing one style are the same. */
function asPageHolds(markup: string): HTMLElement {
  const holder = document.createElement("div");
  holder.innerHTML = markup;
  for (const styled of holder.querySelectorAll<HTMLElement>("[style]"))
    styled.setAttribute("style", styled.style.cssText);
  return holder;
}

test("the first frame, drawn before the interface has loaded, is what the interface then draws first", async () => {
  const made = firstFrameMarkup();
  const { container } = render(<Interface />);
  expect(made).toContain("Loading application");
  expect(
    asPageHolds(made).isEqualNode(asPageHolds(container.innerHTML)),
    `${made}\n${container.innerHTML}`,
  ).toBe(true);
  // The interface goes on to load the views that follow; the test ends once they have come.
  await Promise.all([import("./screens"), import("./services")]);
});
