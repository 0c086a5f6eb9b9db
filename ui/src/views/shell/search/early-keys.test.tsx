import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test } from "vitest";
import { navigation } from "@/lib/platform/navigation";
import { SearchLoading } from "./early-keys";
import { GlobalSearch } from "./GlobalSearch";

const composer = () => screen.getByRole("textbox", { name: "Message", hidden: true });

/** The composer has the focus, and the search has been asked for but not loaded yet. */
const renderWhileLoading = () =>
  render(
    <>
      <textarea aria-label="Message" autoFocus />
      <SearchLoading />
    </>,
  );

beforeEach(() => act(() => navigation.setSearchDialogOpen(true)));

test("what is typed while the search loads goes to its field, not to the composer", async () => {
  const { rerender } = renderWhileLoading();
  await userEvent.keyboard("greet");
  expect(composer()).toHaveValue("");

  rerender(
    <>
      <textarea aria-label="Message" />
      <GlobalSearch />
    </>,
  );
  const field = await screen.findByRole("combobox", { name: "Search" });
  expect(field).toHaveValue("greet");
  await userEvent.keyboard("ing");
  expect(field).toHaveValue("greeting");
  expect(composer()).toHaveValue("");
});

test("a search closed before it is up leaves the keys to the composer", async () => {
  const { rerender } = renderWhileLoading();
  await userEvent.keyboard("ab");
  act(() => navigation.setSearchDialogOpen(false));
  rerender(<textarea aria-label="Message" autoFocus />);
  await userEvent.keyboard("cd");
  expect(composer()).toHaveValue("cd");
});

test("the search stays loaded once closed, and opens again on an empty field of the type chosen last", async () => {
  render(<GlobalSearch />);
  await userEvent.type(await screen.findByRole("combobox", { name: "Search" }), "old");
  await userEvent.click(screen.getByRole("radio", { name: "Code" }));
  act(() => navigation.setSearchDialogOpen(false));
  expect(screen.queryByRole("dialog")).toBeNull();

  act(() => navigation.setSearchDialogOpen(true));
  expect(await screen.findByRole("combobox", { name: "Search" })).toHaveValue("");
  expect(screen.getByRole("radio", { name: "Code" })).toBeChecked();
});
