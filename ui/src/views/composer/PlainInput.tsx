import { type ClipboardEvent, type ReactNode, useImperativeHandle, useRef } from "react";
import { pastedMarkdown } from "@/lib/composer/paste";
import { fenced } from "@/lib/composer/rich-text";
import { INPUT_LABEL, type InputProps, takePastedPictures } from "./input";

/** The box of the caret at `offset`: the text box draws no caret that a page can measure, so its mirror is read. */
function caretInMirror(mirror: HTMLElement, offset: number) {
  const texts = document.createTreeWalker(mirror, NodeFilter.SHOW_TEXT);
  for (let left = offset, node = texts.nextNode(); node; node = texts.nextNode()) {
    const length = node.textContent?.length ?? 0;
    if (left <= length) {
      const range = document.createRange();
      range.setStart(node, left);
      return range.getBoundingClientRect();
    }
    left -= length;
  }
  return mirror.getBoundingClientRect();
}

/** A text box over a mirror of its text. The mirror gives it its height, its highlights and its ghost. */
export function PlainInput({ ref, value, ghost, ...props }: InputProps) {
  const box = useRef<HTMLTextAreaElement>(null);
  const shown = useRef<HTMLDivElement>(null);
  const tokens = props.tokensOf(value, true);

  function report({ value: text, selectionStart, selectionEnd }: HTMLTextAreaElement) {
    const before = selectionStart === selectionEnd ? text.slice(0, selectionStart) : "";
    props.onCaret({ before, inFirstBlock: true, atEnd: selectionStart === text.length });
  }

  function replaceBeforeCaret(count: number, text: string) {
    const field = box.current;
    if (!field) return;
    field.setRangeText(text, field.selectionStart - count, field.selectionEnd, "end");
    field.focus();
    props.onChange(field.value);
    report(field);
  }

  useImperativeHandle(ref, () => ({
    focus: () => box.current?.focus(),
    caretBox: () =>
      box.current && shown.current ? caretInMirror(shown.current, box.current.selectionStart) : undefined,
    replaceBeforeCaret,
    insertCode: (code) => replaceBeforeCaret(0, `\n${fenced(code)}\n`),
  }));

  function onPaste(event: ClipboardEvent) {
    const html = event.clipboardData.getData("text/html");
    const tookPictures = props.onFiles && takePastedPictures(event.clipboardData, props.onFiles);
    if (!tookPictures && html)
      replaceBeforeCaret(0, pastedMarkdown(html, event.clipboardData.getData("text/plain")));
    if (tookPictures || html) event.preventDefault();
  }

  function openMentionAtCaret({ selectionStart: at, selectionEnd }: HTMLTextAreaElement) {
    const path = tokens.find((token) => token.start < at && at < token.end)?.path;
    if (path && at === selectionEnd) props.onOpenMention?.(path);
  }

  const mirror: ReactNode[] = tokens.flatMap((token, index) => [
    value.slice(tokens[index - 1]?.end ?? 0, token.start),
    <span key={token.start} className="composer-token" data-kind={token.kind}>
      {value.slice(token.start, token.rangeStart ?? token.end)}
      {token.rangeStart !== undefined && (
        <span className="composer-token-range">{value.slice(token.rangeStart, token.end)}</span>
      )}
    </span>,
  ]);

  return (
    <div className="composer-plain">
      <div ref={shown} aria-hidden>
        {mirror}
        {value.slice(tokens.at(-1)?.end ?? 0)}
        {ghost && <span className="composer-ghost">{ghost}</span>}{" "}
      </div>
      <textarea
        ref={box}
        rows={1}
        aria-label={INPUT_LABEL}
        data-composer-input=""
        value={value}
        placeholder={ghost ? "" : props.placeholder}
        disabled={props.disabled}
        autoFocus={props.autoFocus}
        onChange={({ target }) => {
          props.onChange(target.value);
          report(target);
        }}
        onSelect={(event) => report(event.currentTarget)}
        onClick={(event) => openMentionAtCaret(event.currentTarget)}
        onKeyDown={(event) => props.onKeyDown(event.nativeEvent) && event.preventDefault()}
        onCompositionStart={() => props.onComposing(true)}
        onCompositionEnd={() => props.onComposing(false)}
        onPaste={onPaste}
      />
    </div>
  );
}
