import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import { searchMentions } from "@/lib/composer/mentions";
import { pastedMarkdown } from "@/lib/composer/paste";
import { Composer, type ComposerHandle, type ComposerProps } from "./Composer";

function setUp(props: Partial<ComposerProps> = {}) {
  const onSubmit = vi.fn();
  const view = render(<Composer onSubmit={onSubmit} autoFocus {...props} />);
  return {
    onSubmit,
    box: screen.getByRole("textbox"),
    user: userEvent.setup({ applyAccept: false }),
    ...view,
  };
}

it("shows mentions short and sends them in full", async () => {
  const files = ["src/a/index.ts", "src/b/index.ts"].map((path) => ({
    path,
    name: "index.ts",
    isDir: false,
    depth: 3,
  }));
  const { user, box, onSubmit } = setUp({
    mentions: { search: async (query) => searchMentions(files, query), isKnownPath: () => false },
  });
  for (const typed of ["me@home @a/i", "@b/i"]) {
    await user.keyboard(typed);
    await waitFor(() => expect(screen.getAllByRole("option")).toHaveLength(1));
    await user.keyboard("{Enter}");
  }
  expect(box).toHaveValue("me@home @index.ts @b/index.ts ");
  await user.keyboard("{Enter}");
  expect(onSubmit).toHaveBeenCalledWith("me@home @src/a/index.ts @src/b/index.ts ", []);
});

it.each([
  ["README.md", ["README.md"]],
  ["src/app.ts", ["src", "app.ts"]],
  ["a/b/c/d/e/f.ts", ["a", "…", "d", "e", "f.ts"]],
])("shows the highlighted file %s as a tree of its path", async (path, rows) => {
  const file = { path, name: path.split("/").at(-1)!, isDir: false, depth: 1 };
  const { user } = setUp({
    mentions: { search: async (query) => searchMentions([file], query), isKnownPath: () => false },
  });
  await user.keyboard("@");
  await screen.findByRole("option");
  const tree = document.querySelector(".completion-tree");
  expect([...(tree?.children ?? [])].map((row) => row.textContent)).toEqual(rows);
});

it("runs a built-in command at once, and leaves a skill to be completed", async () => {
  const onCommand = vi.fn();
  const { user, box } = setUp({
    onCommand,
    commands: [
      { id: "compact", label: "/compact" },
      { id: "skill:notes", label: "/notes" },
    ],
  });
  await user.keyboard("/cmp{Enter}/no{Enter}");
  expect(onCommand.mock.calls).toEqual([["compact"]]);
  expect(box).toHaveValue("/notes ");
});

it("accepts ghost text with Tab, and does not send on the Enter that ends a composition", async () => {
  const { user, box, onSubmit } = setUp({ hint: "Run the tests" });
  await user.keyboard("run{Tab}");
  fireEvent.keyDown(box, { key: "Enter", keyCode: 229 });
  expect(box).toHaveValue("Run the tests");
  expect(onSubmit).not.toHaveBeenCalled();
});

it("says which files it refuses, and drops pictures when the model changes to one without sight", async () => {
  const { user, container, rerender, onSubmit } = setUp({ attachments: { pictures: true, audio: false } });
  const huge = Object.defineProperty(new File([""], "big.pdf"), "size", { value: 25e6 });
  await user.upload(container.querySelector("input")!, [
    new File(["x"], "cat.png", { type: "image/png" }),
    new File(["x"], "a.mp3"),
    new File(["x"], "a.exe"),
    huge,
  ]);
  expect(screen.getByRole("alert")).toHaveTextContent(
    "This model does not accept audio. Can't read a.exe — PDF, Word, text and image files only. big.pdf is over the 20MB limit.",
  );
  await screen.findByRole("button", { name: "Preview cat.png" });
  rerender(<Composer onSubmit={onSubmit} attachments={{ pictures: false, audio: false }} />);
  expect(screen.queryByText("cat.png")).toBeNull();
});

it.each([
  [
    '<h5>T</h5><ol start="3"><li><b>a </b>b<ul><li>c</li></ul></li></ol><a href="javascript:x">d</a>',
    "#### T\n\n3. **a** b\n  - c\n\nd",
  ],
  ['<div class="WordSection1"><b>x</b></div>', "plain"],
])("pastes %s", (html, text) => expect(pastedMarkdown(html, "plain")).toBe(text));

it("puts a mention from the editor into the box with its selected text as code", async () => {
  const handle = createRef<ComposerHandle>();
  const { user, box, onSubmit } = setUp({ ref: handle });
  await user.keyboard("Look at");
  act(() => handle.current?.insertMention("src/app.ts#L3-4", "const a = `x`;\n  ```\n"));
  expect(box).toHaveValue("Look at @app.ts(3-4)\n````\nconst a = `x`;\n  ```\n````\n");
  act(() => handle.current?.insertMention("README.md"));
  await user.keyboard("{Enter}");
  expect(onSubmit).toHaveBeenCalledWith(
    "Look at @src/app.ts#L3-4\n````\nconst a = `x`;\n  ```\n````\n@README.md ",
    [],
  );
});

it.each([false, true])("draws a mention's line range apart from its name, rich: %s", async (rich) => {
  const handle = createRef<ComposerHandle>();
  const { container } = setUp({
    ref: handle,
    rich,
    mentions: { search: async () => [], isKnownPath: () => false },
  });
  await act(vi.dynamicImportSettled);
  act(() => handle.current?.insertMention("src/app.ts#L3-4"));
  act(() => handle.current?.insertMention("src/README.md"));
  const ranges = [...container.querySelectorAll(".composer-token-range")].map((range) => range.textContent);
  expect(ranges).toEqual(["(3-4)"]);
});

it.each([
  ["a web page as its lines of text", "<p><b>Ripe</b> ones</p><ul><li>pears</li></ul>", "Ripe ones\npears"],
  ["markdown as the formatting that it spells", "", "**Ripe** ones\n\n- pears"],
])("pastes %s into the rich box", async (_, html, sent) => {
  const { onSubmit } = setUp({ rich: true });
  await act(vi.dynamicImportSettled);
  const plain = html ? "Ripe ones\npears" : "**Ripe** ones\n\n- pears";
  const clipboard = { "text/html": html, "text/plain": plain };
  fireEvent.paste(await screen.findByRole("textbox"), {
    clipboardData: {
      types: Object.keys(clipboard).filter((type) => clipboard[type as keyof typeof clipboard]),
      files: [],
      items: [],
      getData: (type: string) => clipboard[type as keyof typeof clipboard] ?? "",
    },
  });
  fireEvent.keyDown(screen.getByRole("textbox"), { key: "Enter" });
  expect(onSubmit).toHaveBeenCalledWith(sent, []);
});

it("types into the rich box with its formatting rules, and shows its placeholder only while it is blank", async () => {
  const { user, onSubmit } = setUp({ rich: true, placeholder: "Ask away" });
  await act(vi.dynamicImportSettled);
  const box = await screen.findByRole("textbox");
  const placeholder = () => box.querySelector("[data-placeholder]")?.getAttribute("data-placeholder");
  expect(placeholder()).toBe("Ask away");
  await user.keyboard("- ripe pears");
  expect(placeholder()).toBeUndefined();
  expect(box.querySelector("ul")).toHaveTextContent("ripe pears");
  await user.keyboard("{Enter}");
  expect(onSubmit).toHaveBeenCalledWith("- ripe pears", []);
  expect(placeholder()).toBe("Ask away");
  await user.keyboard("*no* `code` here");
  expect(box.querySelector("code")).toHaveTextContent(/^code$/);
  expect(box.querySelector("em")).toBeNull();
  await user.keyboard("{Enter}");
  expect(onSubmit).toHaveBeenLastCalledWith("*no* `code` here", []);
});

it.each([
  ["takes plain typing itself", { inputType: "insertText", data: "a" }, true],
  [
    "leaves a composition to the input method",
    { inputType: "insertText", data: "a", isComposing: true },
    false,
  ],
  ["leaves a spelling correction to the web view", { inputType: "insertReplacementText", data: "a" }, false],
])("the rich box %s", async (_, init, taken) => {
  setUp({ rich: true });
  await act(vi.dynamicImportSettled);
  const box = await screen.findByRole("textbox");
  const typed = new InputEvent("beforeinput", { ...init, bubbles: true, cancelable: true });
  act(() => void box.dispatchEvent(typed));
  expect(typed.defaultPrevented).toBe(taken);
  expect(box.textContent).toBe(taken ? "a" : "");
});
