import { useEffect, useState } from "react";
import { clamp } from "@/lib/base/numbers";
import { mentionInComposer } from "@/lib/code/run/view-requests";
import { selectionReference } from "@/lib/workspace/text-ranges";
import { Button } from "@/views/ui";
import { type Editor, monaco } from "./monaco";

const SETTLE_MS = 300;
const MAX_SNIPPET = 20_000;
const CHIP = { width: 130, height: 30, gap: 4, margin: 8, belowText: 6 };

/**
 * Beside the end of the selection that the user moved, on the side away from the selected text. When that end is
 * scrolled away, below the file's last line, where the chip comes into sight with the end of the text.
 */
function placeChip(editor: Editor, selection: monaco.Selection): { top: number; left: number } {
  const { width, height } = editor.getLayoutInfo();
  const end = editor.getScrolledVisiblePosition(selection.getPosition());
  const left = clamp(end?.left ?? 0, CHIP.margin, width - CHIP.width);
  if (!end || end.top < 0 || end.top >= height) {
    const lastLine = editor.getModel()?.getLineCount() ?? 1;
    const textEnd = editor.getBottomForLineNumber(lastLine) - editor.getScrollTop();
    return { top: textEnd + CHIP.belowText, left };
  }
  const above = end.top - CHIP.height - CHIP.gap;
  const isBackwards = selection.getDirection() === monaco.SelectionDirection.RTL;
  return {
    top: clamp(isBackwards && above >= 0 ? above : end.top + end.height + CHIP.gap, 0, height - CHIP.height),
    left,
  };
}

/** Offers the selected lines and their text to the chat, once the selection has come to rest. */
export function SelectionChip({ editor, path }: { editor: Editor; path: string }) {
  const [chip, setChip] = useState<{ selection: monaco.Selection; top: number; left: number }>();

  useEffect(() => {
    let timer: number | undefined;
    let mouseHeld = false;
    const chipFor = (selection: monaco.Selection | null | undefined) =>
      selection && !selection.isEmpty() ? { selection, ...placeChip(editor, selection) } : undefined;

    function hide(): void {
      clearTimeout(timer);
      setChip(undefined);
    }
    function showWhenSettled(): void {
      hide();
      if (!mouseHeld) timer = window.setTimeout(() => setChip(chipFor(editor.getSelection())), SETTLE_MS);
    }
    const holdMouse = (held: boolean) => () => {
      mouseHeld = held;
      showWhenSettled();
    };
    const listeners = [
      editor.onDidChangeCursorSelection(showWhenSettled),
      editor.onMouseDown(holdMouse(true)),
      editor.onMouseUp(holdMouse(false)),
      editor.onDidChangeModelContent(hide),
      editor.onDidScrollChange(() => setChip((shown) => chipFor(shown?.selection))),
    ];
    return () => {
      clearTimeout(timer);
      listeners.forEach((listener) => listener.dispose());
    };
  }, [editor]);

  // Below the last line of a long file, it waits out of sight.
  if (!chip || chip.top + CHIP.height > editor.getLayoutInfo().height) return null;
  return (
    <Button
      size="sm"
      icon="plus"
      className="editor-chip"
      style={{ top: chip.top, left: chip.left }}
      onClick={() => {
        const text = editor.getModel()?.getValueInRange(chip.selection) ?? "";
        mentionInComposer(selectionReference(path, chip.selection), text.slice(0, MAX_SNIPPET));
        setChip(undefined);
      }}
    >
      Add to chat
    </Button>
  );
}
