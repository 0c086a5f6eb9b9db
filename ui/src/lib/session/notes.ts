// The progress notes that runs keep for a conversation. Old notes are folded into one to bound their size.
import { isRecord } from "@/lib/base/json";
import { collapseSpaces, comparableText, ellipsize } from "@/lib/base/wording";
import type { NoteKind, ProgressNote, RuleProposal } from "./types";

const NOTE_KINDS: readonly NoteKind[] = ["goal", "decision", "learned", "todo"];
export const MAX_NOTE = 600;
const MAX_LIST_SIZE = 8000;
const MAX_FOLDED_NOTE = 110;
const MAX_CONDENSED = 1600;
const CONDENSED_PREFIX = "Older notes condensed: ";

export const noteKind = (kind: unknown): NoteKind => NOTE_KINDS.find((known) => known === kind) ?? "learned";

const cleanText = (text: string) => ellipsize(collapseSpaces(text), MAX_NOTE);
const textForm = (note: ProgressNote) => (note.condensed ? note.text : `[${note.kind}] ${note.text}`);
const listSize = (notes: ProgressNote[]) => notes.reduce((size, note) => size + textForm(note).length + 3, 0);

function condenseOnce(notes: ProgressNote[]): ProgressNote[] {
  const earlier = notes[0]?.condensed ? notes[0] : undefined;
  const [oldest, ...rest] = earlier ? notes.slice(1) : notes;
  if (!oldest) return notes;
  let text = `${oldest.kind}: ${ellipsize(oldest.text, MAX_FOLDED_NOTE)}`;
  if (earlier) text = `${earlier.text.slice(CONDENSED_PREFIX.length)} · ${text}`;
  if (text.length > MAX_CONDENSED) text = `…${text.slice(1 - MAX_CONDENSED)}`;
  return [
    { id: "condensed", kind: "learned", text: CONDENSED_PREFIX + text, at: oldest.at, condensed: true },
    ...rest,
  ];
}

export function addNote(notes: ProgressNote[], note: ProgressNote): ProgressNote[] {
  const text = cleanText(note.text);
  const repeats = (other: ProgressNote) =>
    other.id === note.id || (!other.condensed && comparableText(other.text) === comparableText(text));
  if (!text || notes.some(repeats)) return notes;
  let list = [...notes, { ...note, text }];
  while (listSize(list) > MAX_LIST_SIZE && list.length > 2) list = condenseOnce(list);
  return list;
}

export function removeNote(notes: ProgressNote[], id: string): ProgressNote[] {
  return notes.filter((note) => note.id !== id);
}

export function editNote(notes: ProgressNote[], id: string, newText: string): ProgressNote[] {
  const text = cleanText(newText);
  return text ? notes.map((note) => (note.id === id ? { ...note, text } : note)) : removeNote(notes, id);
}

export function notesAsText(notes: readonly ProgressNote[]): string[] {
  return notes.filter((note) => note.text).map(textForm);
}

function storedEntries(stored: unknown) {
  return (Array.isArray(stored) ? stored : []).filter(
    (entry): entry is Record<string, unknown> & { id: string; text: string } =>
      isRecord(entry) && typeof entry.id === "string" && typeof entry.text === "string",
  );
}

export function restoreNotes(stored: unknown): ProgressNote[] {
  return storedEntries(stored)
    .filter((entry) => entry.text.trim())
    .map(({ id, kind, text, at, condensed }) => ({
      id,
      kind: noteKind(kind),
      at: typeof at === "number" && Number.isFinite(at) ? at : 0,
      ...(condensed === true
        ? { condensed, text: text.slice(0, CONDENSED_PREFIX.length + MAX_CONDENSED) }
        : { text: cleanText(text) }),
    }));
}

/** A proposal that was being saved when the page went away is offered again. */
export function restoreRuleProposals(stored: unknown): RuleProposal[] {
  return storedEntries(stored)
    .filter((entry) =>
      ["proposed", "approved", "dismissed", "saved", "failed"].includes(String(entry.status)),
    )
    .map(
      (entry) =>
        ({ ...entry, status: entry.status === "approved" ? "proposed" : entry.status }) as RuleProposal,
    );
}
