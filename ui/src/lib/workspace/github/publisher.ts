import { createStore, type StoreApi } from "zustand";
import { type GithubLocalChanges, ipcClient } from "@/lib/platform/ipc";
import { readStored, writeStored } from "@/lib/base/storage";
import { failureText, github, type GithubBranch, type GithubRepo } from "./api";
import {
  defaultTitle,
  type Ledger,
  pathsOf,
  pendingChanges,
  readLedger,
  recordSent,
  writeLedger,
} from "./ledger";

export interface PublisherState {
  /** The branch that changes are compared with, and that a pull request goes to. */
  base: string;
  /** Absent until they have been listed. */
  branches?: GithubBranch[];
  /** Absent until they have first been read. */
  changes?: GithubLocalChanges;
  readError?: string;
  ledger?: Ledger;
}

/** Sends one conversation's local commits to a feature branch on GitHub, through the service. */
export class Publisher {
  readonly store: StoreApi<PublisherState>;
  private readonly baseKey: string;
  private readonly target: { owner: string; repo: string };

  constructor(
    readonly repo: GithubRepo,
    private readonly conversationId: string,
  ) {
    this.baseKey = `zuvo.github.base.${repo.fullName}`;
    this.target = { owner: repo.owner, repo: repo.name };
    this.store = createStore<PublisherState>(() => ({
      base: readStored(this.baseKey) ?? repo.defaultBranch,
      ledger: readLedger(conversationId, repo.fullName),
    }));
  }

  private get state(): PublisherState {
    return this.store.getState();
  }

  async loadBranches(): Promise<void> {
    const listed = await github.branches(this.repo.owner, this.repo.name).catch(() => undefined);
    const isGone = listed && !listed.branches.some(({ name }) => name === this.state.base);
    this.store.setState({ branches: listed?.branches ?? [], ...(isGone && { base: listed.defaultBranch }) });
  }

  async loadChanges(): Promise<void> {
    await this.readChanges().catch((error: unknown) =>
      this.store.setState({ readError: failureText(error, "Could not read the changes.") }),
    );
  }

  chooseBase(base: string): void {
    writeStored(this.baseKey, base);
    this.store.setState({ base });
  }

  async createBranch(name: string): Promise<void> {
    const branch = await github.createBranch({ ...this.target, name, from: this.state.base });
    this.store.setState({ branches: [...(this.state.branches ?? []), branch] });
    this.chooseBase(branch.name);
  }

  /** Sends the files that differ from what was last sent, if there are any. */
  async send({ title = "", withPullRequest = false } = {}): Promise<void> {
    const { base, ledger } = this.state;
    const pending = pendingChanges(await this.readChanges(), ledger);
    if (pathsOf(pending).length === 0) return;
    const answer = await github.publish({
      ...this.target,
      ...pending,
      baseBranch: base,
      title: title || defaultTitle(pathsOf(pending)),
      description: "",
      openPullRequest: withPullRequest && !ledger?.prUrl,
      existingBranch: ledger?.branchName,
    });
    this.record(recordSent(ledger, this.repo.fullName, pending, answer));
  }

  async createPullRequest(title: string): Promise<void> {
    const { base, ledger, changes } = this.state;
    if (!ledger || ledger.prUrl) return;
    const { prUrl } = await github.createPullRequest({
      ...this.target,
      baseBranch: base,
      branchName: ledger.branchName,
      title: title || defaultTitle(changes ? pathsOf(changes) : []),
    });
    this.record({ ...ledger, prUrl, at: Date.now() });
  }

  private async readChanges(): Promise<GithubLocalChanges> {
    const { base } = this.state;
    const changes = await ipcClient.github.localChanges(base, true);
    if (base === this.state.base) this.store.setState({ changes, readError: undefined });
    return changes;
  }

  private record(ledger: Ledger): void {
    writeLedger(this.conversationId, ledger);
    this.store.setState({ ledger });
  }
}
