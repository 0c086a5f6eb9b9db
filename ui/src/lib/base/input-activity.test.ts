// @vitest-environment jsdom
import { expect, it, onTestFinished } from "vitest";
import { personIsActiveBeside, watchInput } from "./input-activity";

it("counts a key pressed elsewhere than in the element, and only while it is watched", () => {
  const [inside, outside] = [document.createElement("div"), document.createElement("input")];
  document.body.append(inside, outside);
  onTestFinished(() => void [inside, outside].forEach((element) => element.remove()));
  const press = (target: Element) => target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true }));

  press(outside);
  expect(personIsActiveBeside(inside)).toBe(false);
  const stop = watchInput();
  press(inside);
  expect(personIsActiveBeside(inside)).toBe(false);
  press(outside);
  expect(personIsActiveBeside(inside)).toBe(true);
  stop();
  press(inside);
  expect(personIsActiveBeside(inside)).toBe(true);
});
