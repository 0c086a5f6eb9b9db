import { fireEvent, render } from "@testing-library/react";
import { expect, test } from "vitest";
import { Mark } from "./Mark";

test("a picture that cannot be loaded gives way to the name's initial", () => {
  const { container, rerender } = render(<Mark image="https://example.test/gone.png" name="linter" />);
  fireEvent.error(container.querySelector("img")!);
  expect(container.querySelector("img")).toBeNull();
  expect(container.textContent).toBe("L");
  rerender(<Mark image="https://example.test/other.png" name="linter" />);
  expect(container.querySelector("img")).not.toBeNull();
});
