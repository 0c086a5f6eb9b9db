// Who a commit is from, on a computer where git has no name or email.
import { type CommitAuthor, ipcClient } from "@/lib/platform/ipc";
import { asRecord, asText } from "@/lib/base/json";
import { useSettings } from "@/lib/settings";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

const profile = () => useSettings.getState().profile;
const storageKey = () => `zuvo.commitIdentity.${profile().email || "local"}`;

// The back end's rules for an author line, which it checks again: it trims the white space that Unicode names,
// counts bytes, and refuses the control characters.
const EDGE_SPACE = /^[\s\u0085]+|[\s\u0085]+$/g;
// eslint-disable-next-line no-control-regex -- git's author line takes no control characters
const REFUSED = /[\u0000-\u001f\u007f-\u009f<>]/;
const bytes = (text: string) => new TextEncoder().encode(text).length;

export const trimAuthor = ({ name, email }: CommitAuthor): CommitAuthor => ({
  name: name.replace(EDGE_SPACE, ""),
  email: email.replace(EDGE_SPACE, ""),
});

export function isValidAuthor(author: CommitAuthor): boolean {
  const { name, email } = trimAuthor(author);
  const fits = (text: string, most: number) => bytes(text) >= 1 && bytes(text) <= most && !REFUSED.test(text);
  return fits(name, 100) && fits(email, 254) && /^[^\s<>@]+@[^\s<>@]+$/.test(email);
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
