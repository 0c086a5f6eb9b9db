// Edits that are not on disk yet. They are stored, so that neither a failed save nor a restart loses them.
import { asRecord, asText } from "@/lib/base/json";
import { currentProject } from "@/lib/platform/project/store";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { isWithin } from "./file-names";

const STORAGE_KEY = "zuvo.unsavedDrafts";
const STORE_DELAY_MS = 300;

/** By absolute path. */
const drafts = asRecord(readStoredJson(STORAGE_KEY));
let timer: ReturnType<typeof setTimeout> | undefined;

const store = () => writeStoredJson(STORAGE_KEY, drafts);
globalThis.addEventListener?.("pagehide", store);

export interface KeptDraft {
  text: string;
  /**
   * The fingerprint of what the file held when the edits were made, which tells whether the disk has moved on
   * since. Absent when that was not known, and in drafts kept before it was.
   */
  base?: string;
}

export function keptDraft(file: string): KeptDraft | undefined {
  const kept = drafts[file];
  const text = asText(kept) ?? asText(asRecord(kept).text);
  return text === undefined ? undefined : { text, base: asText(asRecord(kept).base) };
}

const sameDraft = (left: KeptDraft | undefined, right: KeptDraft | undefined) =>
  left?.text === right?.text && left?.base === right?.base;

/** `undefined` forgets the file's draft. */
export function keepDraft(file: string, draft: KeptDraft | undefined): void {
  if (sameDraft(draft, keptDraft(file))) return;
  if (draft === undefined) delete drafts[file];
  else drafts[file] = draft.base === undefined ? { text: draft.text } : { ...draft };
  clearTimeout(timer);
  timer = setTimeout(store, STORE_DELAY_MS);
}

/** Follows a file or folder of the open project to its new path. Without one, it was deleted. */
export function moveDrafts(from: string, to?: string): void {
  const root = currentProject()?.path;
  const source = `${root}/${from}`;
  for (const file of Object.keys(drafts).filter((other) => isWithin(other, source))) {
    if (to) keepDraft(`${root}/${to}${file.slice(source.length)}`, keptDraft(file));
    keepDraft(file, undefined);
  }
}
