// Sets up the rich text editor behind the composer.
import { Editor, type JSONContent } from "@tiptap/core";
import { Markdown } from "@tiptap/markdown";
import type { EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import StarterKit from "@tiptap/starter-kit";
import { looksLikeMarkdown } from "@/lib/composer/paste";
import { documentText, literalContent } from "@/lib/composer/rich-text";
import { type Caret, INPUT_LABEL, type InputProps, takePastedPictures } from "./input";

/** Bold and italic are left out: typing "a*b*c" or "__init__" must not change what is sent. */
const INPUT_RULES = ["bulletList", "orderedList", "heading", "codeBlock", "blockquote", "code"];

function caretOf({ selection, doc }: EditorState): Caret {
  const { $from, empty } = selection;
  const inText = empty && !$from.parent.type.spec.code;
  return {
    before: inText ? $from.parent.textBetween(0, $from.parentOffset, undefined, "\n") : "",
    inFirstBlock: $from.parent === doc.firstChild,
    atEnd: empty && $from.pos + $from.depth === doc.content.size,
  };
}

/** Nothing written yet: a single empty paragraph, in which the placeholder stands. */
function isBlank({ doc }: EditorState): boolean {
  const only = doc.childCount === 1 ? doc.firstChild : null;
  return only?.type.name === "paragraph" && only.content.size === 0;
}

/**
 * Whether the box is blank is read from the state being drawn, not from the composer's copy of its text, which
 * hears of a key only after this: so a key is drawn once, not again when the composer has caught up.
 */
function decorations(state: EditorState, { tokensOf, ghost, placeholder }: InputProps): DecorationSet {
  const { doc } = state;
  const found: Decoration[] = [];
  let end = 0;
  doc.descendants((node, position) => {
    if (!node.isTextblock) return true;
    end = position + node.nodeSize - 1;
    const text = node.type.spec.code ? "" : node.textBetween(0, node.content.size, undefined, "\n");
    for (const token of tokensOf(text, position === 0)) {
      const attributes = { class: "composer-token", "data-kind": token.kind, "data-path": token.path };
      found.push(Decoration.inline(position + 1 + token.start, position + 1 + token.end, attributes));
      if (token.rangeStart !== undefined)
        found.push(
          Decoration.inline(position + 1 + token.rangeStart, position + 1 + token.end, {
            class: "composer-token-range",
          }),
        );
    }
    return false;
  });
  if (ghost) {
    const draw = () =>
      Object.assign(document.createElement("span"), { className: "composer-ghost", textContent: ghost });
    found.push(Decoration.widget(end, draw, { side: 1, key: ghost }));
  } else if (isBlank(state))
    found.push(Decoration.node(0, doc.firstChild?.nodeSize ?? 0, { "data-placeholder": placeholder }));
  return DecorationSet.create(doc, found);
}

/** Formatted when that loses nothing, and otherwise letter for letter. */
export function documentFor(editor: Editor, text: string): JSONContent {
  const parsed = text ? editor.markdown?.parse(text) : undefined;
  if (parsed && documentText(parsed) === text.trimEnd()) return parsed;
  return { type: "doc", content: [{ type: "paragraph", content: literalContent(text) }] };
}

function paste(editor: Editor, clipboard: DataTransfer, { onFiles }: InputProps): boolean {
  if (onFiles && takePastedPictures(clipboard, onFiles)) return true;
  const text = clipboard.getData("text/plain");
  if (!text || editor.isActive("codeBlock")) return false;
  // A page's own formatting is not what the box sends, so its text comes in as it reads.
  const isPlain =
    !clipboard.getData("text/html") && !clipboard.types.some((type) => type.startsWith("vscode-"));
  const formatted = isPlain && looksLikeMarkdown(text) ? documentFor(editor, text).content : undefined;
  return editor.commands.insertContent(formatted ?? literalContent(text));
}

const scrollsDue = new WeakSet<EditorView>();

/**
 * Brings the caret into sight when the next frame is laid out. Scrolling to it at once lays the whole page out
 * for that one key, which took half of a key's time, and again for each key typed before the frame.
 */
function scrollAtFrame(view: EditorView): void {
  if (scrollsDue.has(view)) return;
  scrollsDue.add(view);
  requestAnimationFrame(() => {
    scrollsDue.delete(view);
    if (!view.isDestroyed) view.dispatch(view.state.tr.scrollIntoView());
  });
}

/**
 * Puts typed characters in the document directly, as the editor does for a key over a selected node. Letting
 * the web view insert them first and reading them back from the page costs about as much again as the edit,
 * on every key. A composition, a correction and anything but plain text go the web view's way.
 */
function typeText(view: EditorView, event: InputEvent): boolean {
  const text = event.data;
  if (event.inputType !== "insertText" || !text || event.isComposing || view.composing) return false;
  const { from, to } = view.state.selection;
  event.preventDefault();
  const typed = () => view.state.tr.insertText(text, from, to);
  if (!view.someProp("handleTextInput", (handle) => handle(view, from, to, text, typed))) {
    view.dispatch(typed());
    scrollAtFrame(view);
  }
  return true;
}

/** Enter sends, so Shift+Enter takes over its work: the next item, line of code or paragraph. */
function breakLine(editor: Editor): boolean {
  const { $from } = editor.state.selection;
  const language = /^```(\w*)$/.exec($from.parent.textContent)?.[1];
  if (language !== undefined && editor.isActive("paragraph"))
    return editor
      .chain()
      .deleteRange({ from: $from.start(), to: $from.end() })
      .setCodeBlock({ language })
      .run();
  return editor.commands.first(({ commands }) => [
    () => commands.newlineInCode(),
    () => commands.splitListItem("listItem"),
    () => $from.depth > 1 && commands.liftEmptyBlock(),
    () => editor.isActive("heading") && commands.splitBlock(),
  ]);
}

/** `props` is asked on every event, so the editor outlives the renders of its owner. */
export function createEditor(element: HTMLElement, props: () => InputProps): Editor {
  const editor: Editor = new Editor({
    element,
    injectCSS: false,
    extensions: [
      StarterKit.configure({
        link: { openOnClick: false },
        underline: false,
        trailingNode: false,
        dropcursor: false,
        gapcursor: false,
      }),
      Markdown.configure({ markedOptions: { breaks: true } }),
    ],
    enableInputRules: INPUT_RULES,
    enablePasteRules: false,
    editorProps: {
      attributes: {
        role: "textbox",
        "aria-multiline": "true",
        "aria-label": INPUT_LABEL,
        "data-composer-input": "",
      },
      decorations: (state) => decorations(state, props()),
      handleKeyDown: (_, event) =>
        props().onKeyDown(event) || (event.key === "Enter" && event.shiftKey && breakLine(editor)),
      handlePaste: (_, event) => event.clipboardData !== null && paste(editor, event.clipboardData, props()),
      // The composer has taken the dropped files as attachments; their addresses are not text to insert.
      handleDrop: (_, event) => event.defaultPrevented,
      handleDOMEvents: { beforeinput: typeText },
      handleClick: (_view, _position, { target }) => {
        const path =
          target instanceof HTMLElement && target.closest<HTMLElement>("[data-path]")?.dataset.path;
        if (path) props().onOpenMention?.(path);
      },
    },
    onUpdate: () => props().onChange(documentText(editor.getJSON())),
    onTransaction: ({ transaction }) => {
      if (transaction.docChanged || transaction.selectionSet) props().onCaret(caretOf(editor.state));
    },
  });
  return editor;
}
