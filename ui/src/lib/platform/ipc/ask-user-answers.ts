import { withoutAbsent } from "../../base/json";
import { clamp } from "../../base/numbers";
import { ASK_USER_LIMITS, type AskUserQuestion } from "./ask-user";

/** What has been chosen and typed so far. The three records are keyed by the question's index. */
export interface AskUserState {
  questions: AskUserQuestion[];
  index: number;
  selections: Record<number, string[]>;
  others: Record<number, string>;
  otherActive: Record<number, boolean>;
}

export interface AskUserAnswer {
  header: string;
  selected: string[];
  other?: string;
}

export interface AskUserReply {
  answers?: AskUserAnswer[];
  skipped?: boolean;
}

function isMultiSelect(state: AskUserState): boolean {
  return state.questions[state.index]?.multiSelect ?? false;
}

function withSelection(state: AskUserState, labels: string[]): AskUserState {
  return { ...state, selections: { ...state.selections, [state.index]: labels } };
}

function setOtherActive(state: AskUserState, on: boolean): AskUserState {
  const marked = { ...state, otherActive: { ...state.otherActive, [state.index]: on } };
  return on && !isMultiSelect(state) ? withSelection(marked, []) : marked;
}

function moveBy(state: AskUserState, step: number): AskUserState {
  return { ...state, index: clamp(state.index + step, 0, state.questions.length - 1) };
}

function freeAnswer(state: AskUserState, index: number): string | undefined {
  return (state.otherActive[index] && state.others[index]?.trim()) || undefined;
}

function answered(state: AskUserState, index: number): boolean {
  return Boolean(state.selections[index]?.length || freeAnswer(state, index));
}

/** The steps of answering. Each returns a new state and leaves the given one as it is. */
export const askUser = {
  start(questions: AskUserQuestion[]): AskUserState {
    return { questions, index: 0, selections: {}, others: {}, otherActive: {} };
  },

  toggle(state: AskUserState, label: string): AskUserState {
    if (!isMultiSelect(state)) return setOtherActive(withSelection(state, [label]), false);
    const chosen = state.selections[state.index] ?? [];
    return withSelection(
      state,
      chosen.includes(label) ? chosen.filter((other) => other !== label) : [...chosen, label],
    );
  },

  setOther(state: AskUserState, text: string): AskUserState {
    const kept = [...text].slice(0, ASK_USER_LIMITS.maxOther).join("");
    return setOtherActive({ ...state, others: { ...state.others, [state.index]: kept } }, true);
  },

  setOtherActive,
  answered,
  next: (state: AskUserState) => moveBy(state, 1),
  previous: (state: AskUserState) => moveBy(state, -1),
  isLast: (state: AskUserState) => state.index === state.questions.length - 1,
  allAnswered: (state: AskUserState) => state.questions.every((_, index) => answered(state, index)),

  answers(state: AskUserState): { answers: AskUserAnswer[] } {
    return {
      answers: state.questions.map(({ header }, index) =>
        withoutAbsent({ header, selected: state.selections[index] ?? [], other: freeAnswer(state, index) }),
      ),
    };
  },

  skip: (): AskUserReply => ({ answers: [], skipped: true }),

  defaultOption(question: AskUserQuestion): number {
    return Math.max(
      0,
      question.options.findIndex((option) => option.recommended),
    );
  },
};
