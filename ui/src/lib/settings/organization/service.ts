// The organization's records on the service, which also decides who may change them.
import {
  handleUnauthorized,
  readServiceError,
  serviceFetch,
  SESSION_EXPIRED_TEXT,
} from "@/lib/platform/cloud";
import { parseJson } from "@/lib/base/json";

export const ORG = "/organizations/me";

export interface OrgSummary {
  name: string;
  role: string;
  instructions?: string;
}
export interface TeamName {
  id: string;
  name: string;
}
export interface Team extends TeamName {
  instructions?: string;
  memberCount: number;
  fileCount: number;
}
export interface Person {
  name?: string;
  email: string;
  status?: string;
  teams?: TeamName[];
}
export interface Member extends Person {
  id: string;
  role: string;
}
export interface Invitation {
  email: string;
  role: string;
  teamIds: string[];
}
export interface KnowledgeFile {
  id: string;
  name: string;
  url: string;
  size: number;
  uploadedBy?: { name: string };
  status: string;
  extractionError?: string;
}
export interface OrgProject {
  id: string;
  title: string;
  memberCount: number;
  owner?: { name: string };
  visibility?: string;
}
export interface ProjectAccess {
  organizationId?: string;
  members: Member[];
  grantedMemberIds: string[];
}

/** Answers the body as text. A file is sent as a form, anything else as JSON. */
export async function send(method: string, path: string, content?: object): Promise<string> {
  const form = new FormData();
  if (content instanceof File) form.set("file", content);
  const response = await serviceFetch(path, {
    method,
    body: content instanceof File ? form : JSON.stringify(content),
  });
  if (response.ok) return response.text();
  if (response.status !== 401) throw await readServiceError(response);
  throw new Error(
    (await handleUnauthorized())
      ? SESSION_EXPIRED_TEXT
      : "The server did not accept this request. Update or restart the server, then try again.",
  );
}

function decode<Answer>(text: string): Answer {
  if (!text.trim()) throw new Error("The server sent an empty response. Please try again.");
  const answer = parseJson(text);
  if (answer === undefined)
    throw new Error("The server sent a response that could not be read. Please try again.");
  return answer as Answer;
}

export const exchange = async <Answer>(method: string, path: string, content?: object) =>
  decode<Answer>(await send(method, path, content));
export const read = <Answer>(path: string) => exchange<Answer>("GET", path);
export const itemPath = (list: string, id: string) => `${list}/${encodeURIComponent(id)}`;

export const loadSummary = async () => decode<OrgSummary | null>((await send("GET", ORG)).trim() || "null");
export const loadMembers = () => read<{ owner: Person; members: Member[] }>(`${ORG}/members`);
export const loadTeams = () => read<Team[]>(`${ORG}/teams`);
export const loadProjects = () => read<OrgProject[]>(`${ORG}/projects`);
export const invite = ({ teamIds, ...person }: Invitation) =>
  exchange<Member>("POST", `${ORG}/members`, teamIds.length > 0 ? { ...person, teamIds } : person);

export function formatSize(bytes: number): string {
  return bytes < 1024 ** 2 ? formatKilobytes(bytes) : `${(bytes / 1024 ** 2).toFixed(1)} MB`;
}

/** A skill's size reads in kilobytes however large it is, so that skills compare at a glance. */
export const formatKilobytes = (bytes: number) =>
  bytes < 1024 ? `${bytes} B` : `${(bytes / 1024).toFixed(1)} KB`;
