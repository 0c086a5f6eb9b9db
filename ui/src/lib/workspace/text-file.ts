import { createStore } from "zustand";
import { ipcClient, isMissingFileError } from "@/lib/platform/ipc";
import { currentProject } from "@/lib/platform/project/store";
import { addToast } from "@/lib/base/toasts";
import { fingerprint } from "@/lib/base/fingerprint";
import { fileName } from "@/lib/base/wording";
import { type DiskChange, diskChangeReason, loadFailure, saveFailure } from "./file-errors";
import { keepDraft, keptDraft } from "./kept-drafts";

export interface TextFileState {
  status: "loading" | "ready" | "failed";
  saved: string;
  draft: string;
  /** Only the start was read, so the file cannot be edited. */
  truncated: boolean;
  saving: boolean;
  /** The draft is from an earlier opening. The disk may have moved on, so it is not saved unasked. */
  restored: boolean;
  /** Why the file could not be read, or why the last save failed. */
  problem?: string;
  /** Something else changed the file after it was read, so the draft waits for the user to choose. */
  changedOnDisk?: DiskChange;
}

const MISSING = Symbol("missing");
const UNREADABLE = Symbol("unreadable");
/** What the disk held under edits that were kept from an earlier opening, known by its fingerprint alone. */
interface Fingerprinted {
  fingerprint: string;
}
/** What a read of the file found; unreadable covers a file that has become binary or too large. */
type OnDisk = string | typeof MISSING | typeof UNREADABLE | Fingerprinted;

const isSame = (found: OnDisk, known: OnDisk) =>
  typeof known === "object" && typeof found === "string"
    ? fingerprint(found) === known.fingerprint
    : found === known;

function fingerprintOf(onDisk: OnDisk): string | undefined {
  if (typeof onDisk === "object") return onDisk.fingerprint;
  if (onDisk === UNREADABLE) return undefined;
  return onDisk === MISSING ? "missing" : fingerprint(onDisk);
}

/** The save under way for each file, which a view that opens the file again waits for. */
const saves = new Map<string, Promise<void>>();

/** A text file that is open in the editor: what is on disk, what was typed, and the saves between them. */
export class TextFile {
  readonly store = createStore<TextFileState>(() => ({
    status: "loading",
    saved: "",
    draft: "",
    truncated: false,
    saving: false,
    restored: false,
  }));
  private readonly file: string;
  private saveAgain = false;
  /** What the file held when this view last read or wrote it. */
  private onDisk: OnDisk = UNREADABLE;
  /** What the disk held when a change there was last found. */
  private foundOnDisk: OnDisk = UNREADABLE;

  constructor(
    private readonly root: string,
    private readonly path: string,
  ) {
    this.file = `${root}/${path}`;
  }

  private get state(): TextFileState {
    return this.store.getState();
  }

  private get isDirty(): boolean {
    return this.state.draft !== this.state.saved;
  }

  /** Reads the file, or reads it again after something else may have changed it. Edits are never replaced. */
  async load(): Promise<void> {
    await saves.get(this.file);
    const before = this.state;
    if (this.isDirty) return void (await this.followDisk());
    try {
      const { content, truncated } = await ipcClient.workspace.readFile(this.path);
      if (this.state !== before) return;
      const kept = truncated ? undefined : keptDraft(this.file);
      const draft = kept?.text ?? content;
      const texts = { saved: content, draft, restored: draft !== content };
      // Edits kept from an earlier opening were made to what the disk held then, which may not be there now.
      const base = texts.restored ? kept?.base : undefined;
      const movedOn = base !== undefined && base !== fingerprint(content);
      this.onDisk = truncated ? UNREADABLE : movedOn ? { fingerprint: base } : content;
      this.foundOnDisk = content;
      this.store.setState({
        status: "ready",
        truncated,
        problem: undefined,
        changedOnDisk: movedOn ? "changed" : undefined,
        ...texts,
      });
      if (!truncated) this.keep();
    } catch (error) {
      if (this.state !== before) return;
      const draft = keptDraft(this.file)?.text;
      const problem = loadFailure(error);
      this.onDisk = isMissingFileError(error) ? MISSING : UNREADABLE;
      // The edits to a file that has vanished are all that is left of it.
      this.store.setState(
        draft ? { status: "ready", draft, restored: true, problem } : { status: "failed", problem },
      );
    }
  }

  edit(draft: string): void {
    this.store.setState({ draft, restored: false });
    this.keep();
  }

  discardDraft(): void {
    this.edit(this.state.saved);
    void this.load();
  }

  /** A save that is asked for during another runs after it. */
  async save(): Promise<void> {
    if (this.state.saving) this.saveAgain = true;
    else if (this.isDirty && !this.state.truncated) saves.set(this.file, this.writeUntilSettled());
    await saves.get(this.file);
  }

  async autoSave(): Promise<void> {
    if (!this.state.restored) await this.save();
  }

  /** Writes the draft over what another program put in the file, unless the disk has moved on again since. */
  async overwrite(): Promise<void> {
    this.onDisk = this.foundOnDisk;
    await this.save();
  }

  /** The editor is going away, so a failure needs another place to show. */
  async leave(): Promise<void> {
    // Without a kept draft there is nothing to save, or the file has been moved or deleted.
    if (this.state.restored || keptDraft(this.file) === undefined) return;
    await this.save();
    if (!this.isDirty) return;
    const { problem, changedOnDisk } = this.state;
    addToast({
      type: "danger",
      title: `${fileName(this.path)} was not saved`,
      description: `${problem ?? diskChangeReason(changedOnDisk)} Your edits will be there when you open it again.`,
    });
  }

  private keep(): void {
    keepDraft(
      this.file,
      this.isDirty ? { text: this.state.draft, base: fingerprintOf(this.onDisk) } : undefined,
    );
  }

  private async writeUntilSettled(): Promise<void> {
    this.store.setState({ saving: true });
    do {
      this.saveAgain = false;
      await this.write(this.state.draft);
    } while (this.saveAgain && this.isDirty && !this.state.changedOnDisk);
    this.store.setState({ saving: false });
  }

  private async write(text: string): Promise<void> {
    try {
      // The back end would write to the same path in whichever project is open now.
      if (currentProject()?.path !== this.root) throw new Error("Another project is open.");
      if (!(await this.followDisk())) return;
      await ipcClient.workspace.writeFile(this.path, text);
      this.onDisk = text;
      this.store.setState({ saved: text, restored: false, problem: undefined });
      this.keep();
    } catch (error) {
      this.store.setState({ problem: saveFailure(error) });
    }
  }

  /**
   * Reads the file again while there are edits, and tells whether they may be written over it. The disk may
   * have been changed by the agent, a terminal or another program; such a change is never written over unasked.
   */
  private async followDisk(): Promise<boolean> {
    const found = await this.readDisk();
    if (found === this.state.draft) {
      // The same edit was made elsewhere.
      this.onDisk = found;
      this.store.setState({ saved: found, restored: false, changedOnDisk: undefined });
      this.keep();
      return false;
    }
    this.foundOnDisk = found;
    const unchanged = isSame(found, this.onDisk);
    this.store.setState({ changedOnDisk: unchanged ? undefined : found === MISSING ? "deleted" : "changed" });
    return unchanged;
  }

  private async readDisk(): Promise<OnDisk> {
    try {
      const { content, truncated } = await ipcClient.workspace.readFile(this.path);
      return truncated ? UNREADABLE : content;
    } catch (error) {
      return isMissingFileError(error) ? MISSING : UNREADABLE;
    }
  }
}
