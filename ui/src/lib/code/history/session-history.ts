import { isDesktop } from "@/lib/platform/ipc";
import {
  type ArchivePage,
  EMPTY_STATE,
  type HistoryStorage,
  type SessionState,
  reattachRuns,
  sameItems,
  selectActiveRun,
  sessionStore,
  settleStaleRuns,
} from "@/lib/session";
import { type ConversationRecord, HistoryDatabase } from "./database";
import { readSnapshot, removeSnapshot, writeSnapshot } from "./local-snapshot";
import { foldBack, pageOut } from "./paging";
import { SaveScheduler } from "./save-scheduler";
import { UnwrittenPages } from "./unwritten-pages";
import {
  completedWork,
  conversationIds,
  type ConversationSlice,
  missingRunIds,
  readSlice,
  signatureOf,
  sliceOf,
  withoutConversation,
  withoutHistory,
  withoutPreviewImages,
  withSlice,
} from "./slices";

const RESTORED_AT_START = 5;
const MAX_TRANSCRIPTS = 10;

const { getState, setState } = sessionStore;

export interface HistoryOptions {
  /** Whether the user wants conversations kept at all. */
  isEnabled(): boolean;
  /** A conversation on screen never leaves memory. */
  isShown(conversationId: string): boolean;
}

/**
 * What must go from storage, beside the conversations forgotten one by one.
 * - "none": nothing.
 * - "clear": everything, at the next save: the session was cleared while history was on.
 * - "erase": everything, at the next save: history is off, and its archived pages are back in memory.
 * - "erased": history is off, and nothing of it is stored.
 */
type Erasure = "none" | "clear" | "erase" | "erased";

/** The session was cleared: whatever is stored goes. */
const AFTER_CLEAR = { none: "clear", clear: "clear", erase: "erase", erased: "erase" } as const;
/** History is on again: what is stored from now on is kept, once a clearing that is due has been done. */
const AFTER_ENABLE = { none: "none", clear: "clear", erase: "clear", erased: "none" } as const;
/** Storage was emptied. */
const AFTER_EMPTYING = { none: "none", clear: "none", erase: "erased", erased: "erased" } as const;

const isEmptyingDue = (erasure: Erasure) => erasure === "clear" || erasure === "erase";

/**
 * Keeps the session store's conversations across restarts, and only a few of them in memory.
 *
 * What holds between any two of its steps:
 * - Only conversations in `loaded` are written, and memory holds all that is stored of each of them. One that is
 *   changed before it was read is read first, so that its write cannot replace its past.
 * - `savedSignatures` holds the signature of what is stored of a conversation, as last written or read. One whose
 *   slice has that signature is saved; one without an entry is not. A conversation leaves memory only when it is
 *   saved and not in use (shown, held, or running a run).
 * - A page that paging cut from a transcript stays in `unwritten` until a write stores it, its archive is
 *   folded back, or its conversation is forgotten or cleared. When a write fails, its pages go back into their
 *   transcripts and paging stays off (`pagingFailed`) for the page's life.
 * - `hasSnapshot`: local storage may hold a snapshot of the session. It is the newer copy until the next
 *   successful write to the database, which removes it.
 * - While storage is to be emptied (`erasure` "clear" or "erase"), nothing is written to local storage as the page
 *   goes, and nothing is removed or written before the emptying. History turned off empties storage only once
 *   every archived page is back in memory.
 */
export class SessionHistory implements HistoryStorage {
  readonly saves = new SaveScheduler(() => this.save());
  private readonly options: HistoryOptions;
  private readonly database = new HistoryDatabase();

  /** Conversations of which memory holds all that is stored, least recently used first. No other is written. */
  private readonly loaded = new Set<string>();
  private readonly reads = new Map<string, Promise<void>>();
  private readonly savedSignatures = new Map<string, unknown[]>();
  private readonly holds: string[] = [];
  private readonly forgotten = new Set<string>();
  private readonly unwritten = new UnwrittenPages();
  private pagingFailed = false;
  private erasure: Erasure = "none";
  private hasSnapshot = false;
  private newestRunId = getState().runs.at(-1)?.id;

  constructor(options: HistoryOptions) {
    this.options = options;
  }

  /** Brings back the local snapshot at once, and then the conversations that were saved last. */
  async restore(): Promise<void> {
    const snapshot = readSnapshot();
    if (snapshot) {
      this.hasSnapshot = true;
      setState(snapshot);
      // It is only written when the database could not be, or a page left before it was, so it is the newer.
      for (const id of Object.keys(snapshot.transcripts)) this.loaded.add(id);
      this.resumeRuns();
      this.saves.schedule();
    }
    const recent = await this.database.recentIds(RESTORED_AT_START).catch(() => []);
    await Promise.all(recent.map((id) => this.loadConversation(id)));
  }

  /**
   * Saves a while after a change, and at once when a run has started: the back end goes on with it even if this
   * page's process dies, and the page that replaces it shows only what was saved.
   */
  noteChange(): void {
    const newest = getState().runs.at(-1);
    const started = newest?.id !== this.newestRunId && newest?.status === "running";
    this.newestRunId = newest?.id;
    if (!started) return this.saves.schedule();
    // The database's write takes a while, and a page that dies meanwhile would lose the run and its approvals.
    this.keepUnsavedLocally();
    void this.saves.flush();
  }

  isPaging(): boolean {
    return this.database.available && !this.pagingFailed && this.options.isEnabled();
  }

  async loadConversation(id: string): Promise<void> {
    await this.read(id).catch(() => {});
    if (this.loaded.delete(id)) this.loaded.add(id);
    this.evict(id);
  }

  async readPage(conversationId: string, index: number): Promise<ArchivePage | undefined> {
    return (
      this.unwritten.find(conversationId, index) ??
      this.database.getPage(conversationId, index).catch(() => undefined)
    );
  }

  async restoreArchive(id: string, turnId?: string): Promise<boolean> {
    const archive = getState().archives[id];
    const first = archive?.pages.findIndex((page) => !turnId || page.turnIds.includes(turnId)) ?? -1;
    if (!archive || first < 0) return true;
    const read = await Promise.all(
      archive.pages.slice(first).map((_, offset) => this.readPage(id, first + offset)),
    );
    if (getState().archives[id] !== archive) return this.restoreArchive(id, turnId);
    const pages = read.filter((page) => page !== undefined);
    if (pages.length < read.length) return false;
    this.unwritten.drop(pages);
    setState(foldBack(getState(), id, pages));
    return true;
  }

  holdArchive(id: string): () => void {
    let held = true;
    this.holds.push(id);
    return () => {
      if (held) this.holds.splice(this.holds.indexOf(id), 1);
      held = false;
      this.saves.schedule();
    };
  }

  forget(id: string): void {
    this.forgotten.add(id);
    this.loaded.add(id);
    this.savedSignatures.delete(id);
    this.unwritten.forget(id);
    void this.saves.flush();
  }

  /**
   * For a page that is going away: a write to the database may not finish before it does, so what the database
   * lacks goes to local storage at once, and comes back from there at the next start.
   */
  keepUnsavedLocally(): void {
    if (!this.database.available || isEmptyingDue(this.erasure)) return;
    const state = this.kept();
    const unsaved = conversationIds(state).filter((id) => this.loaded.has(id) && !this.isSaved(id));
    if (unsaved.length === 0) return;
    // Turns paged out by the write under way go back in: the snapshot may outlive that write.
    const whole = (id: string) => {
      const pages = this.unwritten.of(id);
      return pages.length > 0 ? foldBack(state, id, pages) : state;
    };
    // A snapshot that is there already is still to be restored; it keeps what this page does not replace.
    const replace = (kept: SessionState, id: string) =>
      withSlice(withoutConversation(kept, id), id, sliceOf(whole(id), id));
    this.hasSnapshot = true;
    writeSnapshot(unsaved.reduce(replace, readSnapshot() ?? EMPTY_STATE));
  }

  clear(): void {
    this.erasure = AFTER_CLEAR[this.erasure];
    this.unwritten.takeAll();
    void this.saves.flush();
  }

  private lacksRuns(id: string): boolean {
    return missingRunIds(getState().transcripts[id] ?? [], getState()).size > 0;
  }

  /** One read for a conversation at a time. Rejects when the database does. */
  private read(id: string): Promise<void> {
    if (this.loaded.has(id) && !this.lacksRuns(id)) return Promise.resolve();
    const reading =
      this.reads.get(id) ??
      this.database
        .get(id)
        .then((record) => this.merge(id, record))
        .finally(() => this.reads.delete(id));
    this.reads.set(id, reading);
    return reading;
  }

  private merge(id: string, record: ConversationRecord | undefined): void {
    const state = getState();
    const stored = record && readSlice(id, record.data);
    if (this.loaded.has(id)) return setState(completedWork(state.transcripts[id] ?? [], state, stored));
    this.loaded.add(id);
    if (!stored) return;
    this.savedSignatures.set(id, signatureOf(stored));
    setState(withSlice(state, id, stored));
    if (selectActiveRun(getState(), id)) this.resumeRuns();
  }

  /** Catches up with the runs that were going when they were stored, or ends them. */
  private resumeRuns(): void {
    if (isDesktop()) void reattachRuns();
    else settleStaleRuns();
  }

  /** What is to outlive the page. */
  private kept(): SessionState {
    return this.options.isEnabled() ? getState() : withoutHistory(getState());
  }

  private isSaved(id: string): boolean {
    const saved = this.savedSignatures.get(id);
    return saved !== undefined && sameItems(saved, signatureOf(sliceOf(this.kept(), id)));
  }

  /** With history off, no transcript is stored, so none may leave memory. */
  private evict(spared?: string): void {
    if (!this.options.isEnabled()) return;
    const excess = Object.keys(getState().transcripts).length - MAX_TRANSCRIPTS;
    if (excess <= 0) return;
    const isInUse = (id: string) =>
      id === spared || this.options.isShown(id) || this.holds.includes(id) || selectActiveRun(getState(), id);
    const leaving = [...this.loaded]
      .filter((id) => getState().transcripts[id] && !isInUse(id) && this.isSaved(id))
      .slice(0, excess);
    if (leaving.length === 0) return;
    for (const id of leaving) {
      this.loaded.delete(id);
      this.savedSignatures.delete(id);
    }
    setState(leaving.reduce(withoutConversation, getState()));
  }

  private async save(): Promise<void> {
    try {
      if (this.options.isEnabled()) this.erasure = AFTER_ENABLE[this.erasure];
      else if (!(await this.eraseHistory())) return;
      if (!this.database.available) return this.saveLocally();
      await this.removeUnwanted();
      await this.writeChanges();
      if (this.hasSnapshot) removeSnapshot();
      this.hasSnapshot = false;
      this.evict();
    } catch {
      this.recoverFromFailedWrite();
    }
  }

  /**
   * Once history is off, everything stored goes at the next save. Pages come back into memory first, so that an
   * open conversation stays whole for as long as the page lives; while one of them cannot be read, nothing is
   * removed or written, and the next save tries again.
   */
  private async eraseHistory(): Promise<boolean> {
    if (this.erasure === "erase" || this.erasure === "erased") return true;
    const restored = await Promise.all(Object.keys(getState().archives).map((id) => this.restoreArchive(id)));
    if (!restored.every(Boolean)) return false;
    this.erasure = "erase";
    return true;
  }

  private async removeUnwanted(): Promise<void> {
    if (isEmptyingDue(this.erasure)) {
      removeSnapshot();
      this.savedSignatures.clear();
      await this.database.clear();
      this.erasure = AFTER_EMPTYING[this.erasure];
    }
    const ids = [...this.forgotten];
    if (ids.length > 0) await this.database.remove(ids);
    for (const id of ids) this.forgotten.delete(id);
  }

  private async writeChanges(): Promise<void> {
    const changed = () => conversationIds(this.kept()).filter((id) => !this.isSaved(id));
    // Writing a conversation that was changed before it was read would replace its past with that change.
    await Promise.all(
      changed()
        .filter((id) => !this.loaded.has(id))
        .map((id) => this.read(id)),
    );
    if (this.isPaging()) this.pageOutLongTranscripts();

    const kept = this.kept();
    const slices = changed()
      .filter((id) => this.loaded.has(id))
      .map((id) => ({ id, slice: sliceOf(kept, id) }));
    if (slices.length === 0) return;
    const pages = this.unwritten.all();
    const written = await Promise.all(
      slices.map(({ id, slice }) =>
        this.toStored(
          id,
          slice,
          pages.filter((page) => page.conversationId === id),
        ),
      ),
    );
    await this.database.put(
      written.map(({ record }) => record),
      written.flatMap((entry) => entry.pages),
    );
    for (const { id, slice } of slices) this.savedSignatures.set(id, signatureOf(slice));
    this.unwritten.drop(pages);
  }

  private pageOutLongTranscripts(): void {
    for (const id of [...this.loaded].filter((loaded) => !this.holds.includes(loaded))) {
      const { state, pages } = pageOut(getState(), id);
      this.unwritten.add(pages);
      if (pages.length > 0) setState(state);
    }
  }

  /** The cap on runs frees memory only: runs that it has dropped are carried over from the stored record. */
  private async toStored(id: string, slice: ConversationSlice, pages: ArchivePage[]) {
    const turns = slice.transcript ?? [];
    const lacksRuns = [{ ...slice, turns }, ...pages].some(
      (part) => missingRunIds(part.turns, part).size > 0,
    );
    const stored = lacksRuns ? (await this.database.get(id))?.data : undefined;
    const work = completedWork(turns, slice, stored);
    return {
      record: {
        id,
        savedAt: Date.now(),
        data: { ...slice, ...work, activities: withoutPreviewImages(work.activities) },
      },
      pages: pages.map((page) => ({ ...page, ...completedWork(page.turns, page, stored) })),
    };
  }

  private saveLocally(): void {
    this.hasSnapshot = true;
    const kept = this.kept();
    this.saves.blocking(() => writeSnapshot(kept));
  }

  private recoverFromFailedWrite(): void {
    const pages = this.unwritten.takeAll();
    for (const id of new Set(pages.map((page) => page.conversationId))) {
      this.pagingFailed = true;
      setState(
        foldBack(
          getState(),
          id,
          pages.filter((page) => page.conversationId === id),
        ),
      );
    }
    this.saveLocally();
  }
}
