import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import { ASK_USER_LIMITS, askUser, type AskUserReply, type AskUserState } from "@/lib/platform/ipc";
import { sendAnswer, useAnswer } from "@/lib/code/run/decisions";
import { type PendingQuestion, selectRun, useSessionSelector } from "@/lib/session";
import { addToast } from "@/lib/base/toasts";
import { isComposing } from "@/views/message";
import { Badge, Button, Input, Kbd } from "@/views/ui";
import { escapeStopsRun } from "./escape-stops-run";
import { isTyping } from "./is-typing";
import "./cards.css";
import "./prompts.css";

/** Answers begun, by request, so that they outlast the card while its conversation is out of sight. */
const begun = new Map<string, AskUserState>();
const MAX_BEGUN = 20;

function useAnswers({ runId, toolCallId, at, questions }: PendingQuestion) {
  const key = `${runId} ${toolCallId} ${at}`;
  const [state, setShown] = useState(() => begun.get(key) ?? askUser.start(questions));
  function setState(next: AskUserState) {
    begun.delete(key);
    begun.set(key, next);
    for (const old of [...begun.keys()].slice(0, -MAX_BEGUN)) begun.delete(old);
    setShown(next);
  }
  return [state, setState] as const;
}

/** Give it a `key` for each request. Escape stops the run that asks, and then `onLeave` is called. */
export function QuestionCard({ request, onLeave }: { request: PendingQuestion; onLeave?(): void }) {
  const card = useRef<HTMLDivElement>(null);
  const [state, setState] = useAnswers(request);
  const [moved, setMoved] = useState<number>();
  const answer = useAnswer(request);
  const conversationId = useSessionSelector((session) => selectRun(session, request.runId)?.conversationId);
  const busy = answer?.status === "sending" || answer?.status === "sent";
  const problem = answer?.status === "refused" ? answer.message : undefined;
  const { index, questions } = state;
  useEffect(() => {
    if (index > 0 || !isTyping()) card.current?.focus({ preventScroll: true });
  }, [index]);

  const question = questions[index];
  if (!question) return null;
  const { options, multiSelect } = question;
  const otherIndex = options.length;
  const highlighted = moved ?? askUser.defaultOption(question);
  const otherActive = state.otherActive[index] ?? false;
  const isLast = askUser.isLast(state);
  const canProceed = !busy && (isLast ? askUser.allAnswered(state) : askUser.answered(state, index));

  function turnPage(next: AskUserState) {
    setState(next);
    setMoved(undefined);
  }

  function choose(at: number) {
    const label = options[at]?.label;
    setMoved(at);
    setState(
      label === undefined
        ? askUser.setOtherActive(state, !multiSelect || !otherActive)
        : askUser.toggle(state, label),
    );
  }

  async function send(reply: AskUserReply) {
    const outcome = await sendAnswer(request, reply);
    if (outcome.status === "expired") addToast({ title: "This question has expired", type: "warning" });
  }

  function proceed() {
    if (canProceed && isLast) void send(askUser.answers(state));
    else if (canProceed) turnPage(askUser.next(state));
  }

  function keyAction({ key, target, metaKey, ctrlKey }: KeyboardEvent): (() => void) | undefined {
    const onButton = target instanceof HTMLButtonElement;
    if (key === "Escape") return onLeave;
    if (key === "Enter") return onButton && !metaKey && !ctrlKey ? undefined : proceed;
    if (key === "ArrowUp" || key === "ArrowDown")
      return () => setMoved((highlighted + (key === "ArrowUp" ? otherIndex : 1)) % (otherIndex + 1));
    if (target instanceof HTMLInputElement || busy) return undefined;
    if (key === " " && !onButton) return () => choose(highlighted);
    return options[Number(key) - 1] && (() => choose(Number(key) - 1));
  }

  function onKeyDown(event: KeyboardEvent) {
    escapeStopsRun(event, conversationId);
    const action = isComposing(event.nativeEvent) ? undefined : keyAction(event);
    if (!action) return;
    event.preventDefault();
    action();
  }

  const choice = (at: number, checked: boolean) => ({
    className: "question-option",
    role: multiSelect ? "checkbox" : "radio",
    "aria-checked": checked,
    "data-highlighted": at === highlighted,
    onClick: () => busy || choose(at),
  });

  return (
    <div
      ref={card}
      className="prompt-card"
      data-tone="accent"
      role="group"
      aria-label="Question from Zuvo"
      aria-busy={busy}
      tabIndex={0}
      onKeyDown={onKeyDown}
    >
      <header>
        <Badge tone="accent">{question.header}</Badge>
        <b className="question-text">{question.question}</b>
        {questions.length > 1 && (
          <>
            <Button
              variant="ghost"
              size="sm"
              aria-label="Previous question"
              disabled={index === 0}
              onClick={() => turnPage(askUser.previous(state))}
            >
              ‹
            </Button>
            <small>
              {index + 1} of {questions.length}
            </small>
            <Button
              variant="ghost"
              size="sm"
              aria-label="Next question"
              disabled={isLast || !canProceed}
              onClick={proceed}
            >
              ›
            </Button>
          </>
        )}
      </header>
      <div role={multiSelect ? "group" : "radiogroup"} aria-label={question.question}>
        {options.map(({ label, description, recommended }, at) => (
          <div key={label} {...choice(at, state.selections[index]?.includes(label) ?? false)}>
            <span>
              {label} {recommended && <Badge tone="success">Recommended</Badge>}
              <small>{description}</small>
            </span>
            <Kbd>{at + 1}</Kbd>
          </div>
        ))}
        <div {...choice(otherIndex, otherActive)}>
          <span>Other</span>
        </div>
      </div>
      {otherActive && (
        <Input
          autoFocus
          aria-label="Your own answer"
          placeholder="Type your answer"
          maxLength={ASK_USER_LIMITS.maxOther}
          value={state.others[index] ?? ""}
          onChange={(event) => setState(askUser.setOther(state, event.target.value))}
        />
      )}
      <footer>
        {problem && (
          <span className="step-error" role="alert">
            {problem}
          </span>
        )}
        <Button className="step-end" variant="ghost" disabled={busy} onClick={() => send(askUser.skip())}>
          Skip
        </Button>
        <Button variant="primary" disabled={!canProceed} onClick={proceed}>
          {isLast ? "Submit" : "Next"}{" "}
          <span className="prompt-key" aria-hidden>
            Ctrl+↵
          </span>
        </Button>
      </footer>
    </div>
  );
}
