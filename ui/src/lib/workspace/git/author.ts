// Who a commit is from, on a computer where git has no name or email.
import { type CommitAuthor, ipcClient } from "@/lib/platform/ipc";
import { asRecord, asText } from "@/lib/base/json";
import { useSettings } from "@/lib/settings";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

const profile = () => useSettings.getState().profile;
const storageKey = () => `zuvo.commitIdentity.${profile().email || "local"}`;

export function isValidAuthor({ name, email }: CommitAuthor): boolean {
  const address = email.trim();
  return (
    /^[^<>\n]{1,100}$/.test(name.trim()) && address.length <= 254 && /^[^\s<>@]+@[^\s<>@]+$/.test(address)
  );
}

function savedAuthor(): CommitAuthor | undefined {
  const stored = asRecord(readStoredJson(storageKey()));
  const author = { name: asText(stored.name) ?? "", email: asText(stored.email) ?? "" };
  return isValidAuthor(author) ? author : undefined;
}

export const saveAuthor = (author: CommitAuthor) => writeStoredJson(storageKey(), author);

export type AuthorLookup =
  | { source: "git"; author?: undefined }
  | { source: "saved"; author: CommitAuthor }
  /** The user has to be asked, and `author` is what to propose. */
  | { source: "nobody"; author: CommitAuthor };

export async function findAuthor(repo: string): Promise<AuthorLookup> {
  const git = await ipcClient.git.identity(repo);
  if (git.name && git.email) return { source: "git" };
  const saved = savedAuthor();
  const { name, email } = saved ?? profile();
  return {
    source: saved ? "saved" : "nobody",
    author: { name: git.name || name, email: git.email || email },
  };
}
