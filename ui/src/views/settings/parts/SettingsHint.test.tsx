import { act, fireEvent, render, screen } from "@testing-library/react";
import { expect, onTestFinished, test, vi } from "vitest";
import { SettingsHint } from "./SettingsHint";

test("a hint's tip stays open while the pointer is on it, and closes once the pointer has left both", () => {
  vi.useFakeTimers();
  onTestFinished(() => void vi.useRealTimers());
  render(<SettingsHint text="Longer values use more RAM." />);
  const button = screen.getByRole("button", { name: "More information" });
  fireEvent.pointerEnter(button);
  const tip = screen.getByRole("tooltip");
  expect(button.getAttribute("aria-describedby")).toBe(tip.id);
  expect(tip.textContent).toBe("Longer values use more RAM.");

  fireEvent.pointerLeave(button);
  fireEvent.pointerEnter(tip);
  act(() => vi.runAllTimers());
  screen.getByRole("tooltip");

  fireEvent.pointerLeave(tip);
  act(() => vi.runAllTimers());
  expect(screen.queryByRole("tooltip")).toBeNull();
});
