import type { Editor } from "@tiptap/core";
import { useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from "react";
import { documentText, literalContent } from "@/lib/composer/rich-text";
import type { InputProps } from "./input";
import { createEditor, documentFor } from "./rich-editor";
import "./RichInput.css";

export function RichInput({ ref, ...props }: InputProps) {
  const { value, disabled, ghost, placeholder, tokensOf } = props;
  const holder = useRef<HTMLDivElement>(null);
  const latest = useRef({ ref, ...props });
  const [editor, setEditor] = useState<Editor>();
  useLayoutEffect(() => {
    latest.current = { ref, ...props };
  });

  useLayoutEffect(() => {
    if (!holder.current) return;
    const created = createEditor(holder.current, () => latest.current);
    setEditor(created);
    if (latest.current.autoFocus) created.commands.focus("end");
    return () => created.destroy();
  }, []);

  useLayoutEffect(() => {
    if (!editor || editor.isDestroyed || documentText(editor.getJSON()) === value) return;
    editor
      .chain()
      .setContent(documentFor(editor, value), { emitUpdate: false })
      .setTextSelection(Infinity)
      .run();
  }, [editor, value]);

  // Setting an option draws the decorations again, which depend on these props.
  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.setEditable(!disabled, false);
  }, [editor, disabled, ghost, placeholder, tokensOf]);

  // Made anew only with the editor: a handle made anew is attached after the completion menu, drawn above this
  // field, has read the caret from it.
  useImperativeHandle(
    ref,
    () => ({
      focus: () => editor?.commands.focus(),
      caretBox: () =>
        editor && !editor.isDestroyed ? editor.view.coordsAtPos(editor.state.selection.head) : undefined,
      replaceBeforeCaret(count, text) {
        const { from, to } = editor?.state.selection ?? { from: 0, to: 0 };
        const chain = editor
          ?.chain()
          .focus()
          .deleteRange({ from: from - count, to });
        (text ? chain?.insertContent(literalContent(text)) : chain)?.run();
      },
      insertCode(code) {
        const block = { type: "codeBlock", content: code ? [{ type: "text", text: code }] : [] };
        editor
          ?.chain()
          .focus()
          .insertContent([block, { type: "paragraph" }])
          .run();
      },
    }),
    [editor],
  );

  return (
    <div
      ref={holder}
      className="composer-rich"
      onCompositionStart={() => props.onComposing(true)}
      onCompositionEnd={() => props.onComposing(false)}
    />
  );
}
