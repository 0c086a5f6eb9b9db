import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { installFakeBridge } from "@/testing";
import { CanvasCard } from "./CanvasCard";

test("the expanded document names its Close and each tile's Download in words", async () => {
  installFakeBridge();
  render(<CanvasCard markdown={"# Tides\n\nThe sea rises twice a day."} format="pdf" streaming={false} />);
  await userEvent.click(await screen.findByRole("button", { name: "Expand document" }));
  const dialog = await screen.findByRole("dialog");
  expect(within(dialog).getByRole("button", { name: "Close" })).toHaveTextContent(/^Close$/);
  const downloads = within(dialog).getAllByRole("button", { name: /^Download / });
  expect(downloads.map((button) => button.textContent)).toEqual(["Download", "Download", "Download"]);
});
