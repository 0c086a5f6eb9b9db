import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { type ReactElement, useState } from "react";
import { expect, test, vi } from "vitest";
import {
  askConfirm,
  Button,
  Dialog,
  ErrorBoundary,
  LOGOUT_CONFIRM,
  Menu,
  MenuItem,
  Popover,
  TooltipLayer,
  useEscape,
} from ".";
import { placeTip } from "./tooltip-watch";

function Layers({ onPageEscape }: { onPageEscape(): void }) {
  const [open, setOpen] = useState(false);
  useEscape(true, onPageEscape);
  return (
    <>
      <Button onClick={() => setOpen(true)}>Open</Button>
      <Dialog title="Account" open={open} onClose={() => setOpen(false)}>
        <Button onClick={() => askConfirm(LOGOUT_CONFIRM)}>Leave</Button>
      </Dialog>
    </>
  );
}

test("Escape closes one layer at a time and hands the focus back", async () => {
  const onPageEscape = vi.fn();
  render(<Layers onPageEscape={onPageEscape} />);
  await userEvent.click(screen.getByText("Open"));
  await userEvent.click(screen.getByText("Leave"));
  await screen.findByRole("alertdialog", { name: "Log out?" });
  expect(screen.getByText("Cancel")).toHaveFocus();

  for (const opener of ["Leave", "Open"]) {
    await userEvent.keyboard("{Escape}");
    await expect.poll(() => document.activeElement).toBe(screen.getByText(opener));
  }
  expect(onPageEscape).not.toHaveBeenCalled();
  await userEvent.keyboard("{Escape}");
  expect(onPageEscape).toHaveBeenCalledOnce();
});

test("a title shows in our bubble in place of the system's, and is put back", async () => {
  render(
    <>
      <span title="Hint">Thing</span>
      <TooltipLayer />
    </>,
  );
  const thing = screen.getByText("Thing");
  await userEvent.hover(thing);
  expect(await screen.findByRole("tooltip")).toHaveTextContent("Hint");
  expect(thing).not.toHaveAttribute("title");
  await userEvent.unhover(thing);
  expect(thing).toHaveAttribute("title", "Hint");
});

test("a view that fails to draw shows why, and can be tried again", async () => {
  let broken = true;
  function View() {
    if (broken) throw new Error("Out of paint");
    return "Drawn";
  }
  render(
    <ErrorBoundary>
      <View />
    </ErrorBoundary>,
    { onCaughtError() {} },
  );
  expect(screen.getByRole("alert")).toHaveTextContent("Out of paint");
  broken = false;
  await userEvent.click(screen.getByText("Try again"));
  expect(screen.getByText("Drawn")).toBeVisible();
});

test("an Escape pressed as a confirmation closes goes to the dialog under it", async () => {
  render(<Layers onPageEscape={vi.fn()} />);
  await userEvent.click(screen.getByText("Open"));
  await userEvent.click(screen.getByText("Leave"));
  await screen.findByRole("alertdialog", { name: "Log out?" });
  // Both presses land before the page draws again, as a quick double press does in the window.
  const escape = () =>
    document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  escape();
  escape();
  await expect.poll(() => screen.queryByRole("dialog", { name: "Account" })).toBeNull();
});

test.each([
  ["above, 6 px clear of its element", { top: 100, side: "top" }, { left: 60, top: 74 }],
  ["below when it would come within 8 px of the top", { top: 33, side: "top" }, { left: 60, top: 59 }],
  [
    "below by default, and above when only that has room",
    { top: 560, side: "bottom" },
    { left: 60, top: 534 },
  ],
])("a tooltip goes %s", (_, { top, side }, place) => {
  const anchor = new DOMRect(50, top, 40, 20);
  const tip = { anchor, label: "Hint", side: side as "top" | "bottom" };
  expect(placeTip(tip, { width: 20, height: 20 }, { width: 800, height: 600 })).toEqual(place);
});

test("a tooltip stays 8 px inside the window's sides", () => {
  const at = (left: number) =>
    placeTip(
      { anchor: new DOMRect(left, 100, 10, 20), label: "Hint", side: "bottom" },
      { width: 100, height: 20 },
      { width: 400, height: 600 },
    ).left;
  expect([at(0), at(395)]).toEqual([8, 292]);
});

test.each([
  [
    "a popover",
    (trigger: ReactElement) => (
      <Popover label="Models" trigger={trigger}>
        <Button>Inside</Button>
      </Popover>
    ),
  ],
  [
    "a menu",
    (trigger: ReactElement) => (
      <Menu trigger={trigger}>
        <MenuItem onSelect={() => {}}>Inside</MenuItem>
      </Menu>
    ),
  ],
])("%s hands the focus back to its trigger without scrolling it into view", async (_, layer) => {
  render(layer(<button type="button">Open</button>));
  const trigger = screen.getByText("Open");
  await userEvent.click(trigger);
  await screen.findByText("Inside");
  const focus = vi.spyOn(trigger, "focus");
  await userEvent.keyboard("{Escape}");
  await expect.poll(() => document.activeElement).toBe(trigger);
  expect(focus.mock.calls).toEqual([[{ preventScroll: true }]]);
});
