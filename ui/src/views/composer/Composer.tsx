import {
  type DragEvent,
  lazy,
  type MouseEvent,
  type ReactNode,
  type Ref,
  Suspense,
  useCallback,
  useImperativeHandle,
  useRef,
  useState,
} from "react";
import type { Attachment, AttachmentPolicy } from "@/lib/composer/attachments/kinds";
import { readDroppedFile } from "@/lib/platform/ipc";
import { failureText } from "@/lib/platform/errors";
import { expandMentions, findMentions, shortMention, type TextToken } from "@/lib/composer/mentions";
import { isTypedCommand, type MenuEntry } from "@/lib/composer/triggers";
import { isComposing } from "@/views/message/is-composing";
import { IconButton, useDesktopDrop } from "@/views/ui";
import { AttachButton } from "./AttachButton";
import { AttachmentList } from "./AttachmentList";
import { CompletionMenu } from "./CompletionMenu";
import type { Caret, InputHandle, InputProps } from "./input";
import { PlainInput } from "./PlainInput";
import { useAttachments } from "./use-attachments";
import { type MentionSource, useCompletionMenu } from "./use-completion-menu";
import { VoiceRecorder } from "./VoiceRecorder";
import "./Composer.css";

const RichInput = lazy(async () => ({ default: (await import("./RichInput")).RichInput }));

const NONE: never[] = [];
/** What handles a press itself: the text and the controls around it. */
const OWN_PRESS =
  "textarea, input, button, a, select, [contenteditable], [role=menu], [role=listbox], [role=option]";
const START: Caret = { before: "", inFirstBlock: true, atEnd: true };

export interface ComposerHandle {
  focus(): void;
  /** Replaces what is in the box. */
  setText(text: string): void;
  /** Inserts a mention of a path, which may end in "#L3-9", and the text of those lines when given. */
  insertMention(reference: string, snippet?: string): void;
  /** Puts back a message that could not be sent, unless another has been begun. */
  restore(text: string, attachments: Attachment[]): void;
}

export interface ComposerProps {
  ref?: Ref<ComposerHandle>;
  /** The text to start with. Give the composer a `key` for each conversation. */
  draft?: string;
  onDraftChange?(text: string): void;
  /** Told when an input method begins and ends composing in the box. */
  onComposing?(composing: boolean): void;
  placeholder?: string;
  disabled?: boolean;
  autoFocus?: boolean;
  /** The rich editor in place of the plain box. */
  rich?: boolean;
  onSubmit(text: string, attachments: Attachment[]): void;
  running?: boolean;
  /** `button` when the stop button was used, `key` when Escape was pressed in the box. */
  onStop?(how: "button" | "key"): void;
  /** Takes the messages written while running. Without it, they stay in the box. */
  onQueue?(text: string, attachments: Attachment[]): void;
  /** Without a policy nothing can be attached. */
  attachments?: AttachmentPolicy;
  voiceInput?: boolean;
  onVoiceMode?(): void;
  commands?: readonly MenuEntry[];
  /** Told each time the menu of commands opens, so that the list can be read afresh. */
  onCommandMenu?(): void;
  onCommand?(id: string): void;
  mentions?: MentionSource;
  /** A whole message to suggest. `onHintUsed` is told when it is accepted or dismissed. */
  hint?: string;
  onHintUsed?(): void;
  /** Controls at the start and at the end of the bar. */
  leading?: ReactNode;
  trailing?: ReactNode;
}

/** The box in which messages are written, in both areas. */
export function Composer({
  ref,
  disabled = false,
  running = false,
  commands = NONE,
  mentions,
  ...props
}: ComposerProps) {
  const input = useRef<InputHandle>(null);
  const frame = useRef<HTMLDivElement>(null);
  const [text, setTextState] = useState(props.draft ?? "");
  // What the box holds now. Keys typed while the box was on its way are put in all at once, and a Return among
  // them comes before the box is drawn again with the text before it.
  const typedText = useRef(text);
  const [caret, setCaret] = useState(START);
  const [composing, setComposing] = useState(false);
  const [recording, setRecording] = useState(false);
  const [dismissedGhost, setDismissedGhost] = useState<string>();
  const attachments = useAttachments(props.attachments);
  const menu = useCompletionMenu(caret, commands, mentions, props.onCommandMenu);

  const suggestion = props.hint ?? "";
  const canSuggest = !composing && !disabled && !running && !recording && suggestion !== dismissedGhost;
  const ghost =
    canSuggest && suggestion.toLowerCase().startsWith(text.toLowerCase())
      ? suggestion.slice(text.length)
      : "";
  const hasContentIn = (message: string) => message.trim() !== "" || attachments.files.length > 0;
  const canSendIn = (message: string) => hasContentIn(message) && !attachments.isReading && !disabled;
  const hasContent = hasContentIn(text);
  const canSend = canSendIn(text);

  function setText(next: string) {
    typedText.current = next;
    setTextState(next);
    props.onDraftChange?.(next);
  }

  const tokensOf = useCallback(
    (source: string, inFirstBlock: boolean): TextToken[] => {
      const firstWord = inFirstBlock && /^\S+/.exec(source)?.[0];
      const command = commands.find((entry) => entry.label === firstWord && isTypedCommand(entry));
      const found = mentions ? findMentions(source, mentions.isKnownPath) : [];
      return command ? [{ start: 0, end: command.label.length, kind: "command" }, ...found] : found;
    },
    [commands, mentions],
  );

  useImperativeHandle(ref, () => ({
    focus: () => input.current?.focus(),
    setText,
    insertMention(reference, snippet) {
      const space = /\S$/.test(caret.before) ? " " : "";
      input.current?.replaceBeforeCaret(0, `${space}${shortMention(reference)}${snippet ? "" : " "}`);
      if (snippet) input.current?.insertCode(snippet.replace(/\n$/, ""));
    },
    restore(unsent, files) {
      if (hasContent) return;
      setText(unsent);
      attachments.replace(files);
    },
  }));

  function submit() {
    const message = typedText.current;
    const deliver = running ? props.onQueue : props.onSubmit;
    if (!canSendIn(message) || !deliver) return;
    setText("");
    setCaret(START);
    attachments.replace([]);
    deliver(expandMentions(message), attachments.files);
  }

  function pick(entry: MenuEntry | undefined, completeOnly = false) {
    if (!entry || !menu.trigger) return;
    const replace = (inserted: string) =>
      input.current?.replaceBeforeCaret((menu.trigger?.query.length ?? 0) + 1, inserted);
    if (menu.trigger.kind === "mention") return replace(`${shortMention(entry.id)} `);
    if (completeOnly || isTypedCommand(entry)) return replace(`${entry.label} `);
    replace("");
    props.onCommand?.(entry.id);
  }

  function settleGhost(accepted: boolean) {
    if (accepted) setText(suggestion);
    else setDismissedGhost(suggestion);
    props.onHintUsed?.();
  }

  /** What a key does in the present state, if anything. */
  function keyAction({ key, shiftKey, ctrlKey, altKey, metaKey }: KeyboardEvent): (() => void) | undefined {
    const isPlain = !shiftKey && !ctrlKey && !altKey && !metaKey;
    if (menu.trigger && isPlain) {
      if (key === "ArrowDown" || key === "ArrowUp")
        return () => menu.highlight(menu.index + (key === "ArrowUp" ? -1 : 1));
      if (key === "Enter" || key === "Tab") return () => pick(menu.entries[menu.index], key === "Tab");
      if (key === "Escape") return menu.close;
    }
    if (ghost && isPlain && (key === "Tab" || (key === "ArrowRight" && caret.atEnd)))
      return () => settleGhost(true);
    if (key === "Escape" && ghost) return () => settleGhost(false);
    if (key === "Escape") return running && props.onStop ? () => props.onStop?.("key") : undefined;
    if (key === "Enter" && !shiftKey) return submit;
    if (key !== "Backspace" || !isPlain) return undefined;
    const mention = tokensOf(caret.before, false).find(
      (token) => token.end === caret.before.replace(/ $/, "").length,
    );
    return mention && (() => input.current?.replaceBeforeCaret(caret.before.length - mention.start, ""));
  }

  function onKeyDown(event: KeyboardEvent): boolean {
    const action = isComposing(event) ? undefined : keyAction(event);
    action?.();
    return action !== undefined;
  }

  // The box looks like one field, so a press anywhere in it that no control takes puts the caret in the text.
  function onFramePress(event: MouseEvent<HTMLDivElement>) {
    const target = event.target as Element;
    if (disabled || event.button !== 0 || target.closest(OWN_PRESS)) return;
    event.preventDefault();
    input.current?.focus();
  }

  // WebKitGTK gives the page no files for a drag from another program, and names them only as links in the
  // drop's HTML; the shell reports that drop with paths. A web link dragged in stays text for the box.
  function onDrag(event: DragEvent) {
    const { types, files } = event.dataTransfer;
    const named = event.type === "drop" ? event.dataTransfer.getData("text/html") : "";
    if (!props.attachments || disabled || !(types.includes("Files") || named.includes("file:"))) return;
    event.preventDefault();
    if (event.type === "drop" && files.length > 0) void attachments.add([...files]);
  }

  useDesktopDrop(frame, (paths) => {
    if (!props.attachments || disabled) return;
    void Promise.all(paths.map(readDroppedFile)).then(attachments.add, (error: unknown) =>
      attachments.setProblem(failureText(error)),
    );
  });

  function endRecording(file?: File) {
    setRecording(false);
    if (file) void attachments.add([file]);
  }

  const inputProps: InputProps = {
    ref: input,
    value: text,
    placeholder: props.placeholder ?? "Reply to Zuvo, or Ctrl+⏎ to steer the run…",
    disabled,
    autoFocus: props.autoFocus ?? false,
    ghost,
    tokensOf,
    onChange: setText,
    onCaret: setCaret,
    onKeyDown,
    onComposing(now: boolean) {
      setComposing(now);
      props.onComposing?.(now);
    },
    onFiles: props.attachments && attachments.add,
    onOpenMention: mentions?.open,
  };
  const plainInput = <PlainInput {...inputProps} />;

  return (
    <div
      ref={frame}
      className="composer"
      data-disabled={disabled}
      onMouseDown={onFramePress}
      onDragOver={onDrag}
      onDropCapture={onDrag}
    >
      {menu.trigger && (
        <CompletionMenu
          kind={menu.trigger.kind}
          entries={menu.entries}
          index={menu.index}
          caret={() => input.current?.caretBox()}
          onHighlight={menu.highlight}
          onPick={pick}
        />
      )}
      {attachments.files.length > 0 && (
        <AttachmentList files={attachments.files} onRemove={attachments.remove} />
      )}
      {attachments.problem && (
        <p className="composer-problem" role="alert">
          {attachments.problem}
        </p>
      )}
      <div className="composer-input">
        {props.rich ? (
          <Suspense fallback={plainInput}>
            <RichInput {...inputProps} />
          </Suspense>
        ) : (
          plainInput
        )}
      </div>
      {recording && <VoiceRecorder onDone={endRecording} onProblem={attachments.setProblem} />}
      <div className="composer-bar" hidden={recording}>
        {props.attachments && (
          <AttachButton policy={props.attachments} disabled={disabled} onFiles={attachments.add} />
        )}
        {props.leading}
        <span className="composer-spacer" />
        {props.trailing}
        {props.voiceInput && props.attachments?.audio && !running && (
          <IconButton
            icon="mic"
            label="Voice input"
            tooltipSide="top"
            disabled={disabled}
            onClick={() => setRecording(true)}
          />
        )}
        {props.onVoiceMode && !running && !hasContent && (
          <IconButton icon="voice" label="Voice mode" tooltipSide="top" onClick={props.onVoiceMode} />
        )}
        {running && props.onQueue && hasContent && (
          <IconButton
            icon="list"
            label="Add to queue"
            tooltip="Add to queue (Enter)"
            tooltipSide="top"
            disabled={!canSend}
            onClick={submit}
          />
        )}
        {running ? (
          <IconButton
            icon="square"
            label="Stop run"
            tooltip="Stop run (Esc)"
            tooltipSide="top"
            className="composer-send composer-stop"
            disabled={disabled}
            onClick={() => props.onStop?.("button")}
          />
        ) : (
          <IconButton
            icon="arrow-up"
            label="Send prompt"
            tooltipSide="top"
            className="composer-send"
            disabled={!canSend}
            onClick={submit}
          />
        )}
      </div>
    </div>
  );
}
