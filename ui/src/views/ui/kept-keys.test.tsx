import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { lazy } from "react";
import { beforeEach, expect, test } from "vitest";
import { navigation, type NavigationState } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { deferred, installFakeBridge } from "@/testing";
import { FIELD_VIEWS } from "@/views/shell/hosted-views";
import { GlobalSearch } from "@/views/shell/search/GlobalSearch";
import { SearchDrawer } from "@/views/workspace/search/SearchDrawer";
import { KeepingKeysWhileLoading } from "./kept-keys";

const composer = () => screen.getByRole("textbox", { name: "Message", hidden: true });
const dialogWanted = ({ searchDialogOpen }: NavigationState) => searchDialogOpen;

/** The composer has the focus, and the search has been asked for: it comes up once `loaded` is resolved. */
function renderWhileLoading() {
  const loaded = deferred<{ default: typeof GlobalSearch }>();
  const Search = lazy(() => loaded.promise);
  const shown = (search: boolean) => (
    <>
      <textarea aria-label="Message" autoFocus />
      {search && (
        <KeepingKeysWhileLoading wanted={dialogWanted}>
          <Search />
        </KeepingKeysWhileLoading>
      )}
    </>
  );
  const view = render(shown(true));
  return {
    comeUp: () => act(async () => loaded.resolve({ default: GlobalSearch })),
    /** Shows something else in its place, as a click elsewhere does before the view is up. */
    drop: () => view.rerender(shown(false)),
  };
}

beforeEach(() => act(() => navigation.setSearchDialogOpen(true)));

test("what is typed while the search loads goes to its field, not to the composer", async () => {
  const { comeUp } = renderWhileLoading();
  await userEvent.keyboard("greet");
  expect(composer()).toHaveValue("");

  await comeUp();
  const field = await screen.findByRole("combobox", { name: "Search" });
  expect(field).toHaveValue("greet");
  await userEvent.keyboard("ing");
  expect(field).toHaveValue("greeting");
  expect(composer()).toHaveValue("");
});

test("a search closed before it is up leaves the keys to the composer", async () => {
  renderWhileLoading();
  await userEvent.keyboard("ab");
  act(() => navigation.setSearchDialogOpen(false));
  await userEvent.keyboard("cd");
  expect(composer()).toHaveValue("cd");
});

test("keys held for a view that will not come are let go, and the next view gets only what is typed for it", async () => {
  const { drop } = renderWhileLoading();
  await userEvent.keyboard("old");
  drop();
  await act(async () => {});
  await userEvent.keyboard("cd");
  expect(composer()).toHaveValue("cd");

  const { comeUp } = renderWhileLoading();
  await userEvent.keyboard("new");
  await comeUp();
  expect(await screen.findByRole("combobox", { name: "Search" })).toHaveValue("new");
});

test("the search drawer's first opening takes what is typed while it loads, corrections included", async () => {
  installFakeBridge().answer("workspace_search", { files: [], totalMatches: 0, limitHit: false });
  useProject.setState({ project: { path: "/project", name: "project", trusted: true } });
  navigation.switchArea("code");
  navigation.openDrawer("search");
  const loaded = deferred<{ default: typeof SearchDrawer }>();
  const Drawer = lazy(() => loaded.promise);
  render(
    <>
      <textarea aria-label="Message" autoFocus />
      <KeepingKeysWhileLoading wanted={FIELD_VIEWS.searchDrawer!}>
        <Drawer />
      </KeepingKeysWhileLoading>
    </>,
  );
  await userEvent.keyboard("prnt{Backspace}{Backspace}int");
  await act(async () => loaded.resolve({ default: SearchDrawer }));

  const field = await screen.findByRole("textbox", { name: "Search" });
  expect(field).toHaveFocus();
  await userEvent.keyboard("(");
  expect(field).toHaveValue("print(");
  expect(composer()).toHaveValue("");
});

test("the search stays loaded once closed, and opens again on an empty field of the type chosen last", async () => {
  render(<GlobalSearch />);
  const field = await screen.findByRole("combobox", { name: "Search" });
  await userEvent.type(field, "old");
  await userEvent.click(screen.getByRole("radio", { name: "Code" }));
  act(() => navigation.setSearchDialogOpen(false));
  expect(screen.queryByRole("dialog")).toBeNull();

  act(() => navigation.setSearchDialogOpen(true));
  expect(await screen.findByRole("combobox", { name: "Search" })).toBe(field);
  expect(field).toHaveValue("");
  expect(screen.getByRole("radio", { name: "Code" })).toBeChecked();
});
