// The service's catalogue of Ollama models.
import { create } from "zustand";
import { ApiError, serviceJson, servicePath } from "@/lib/platform/cloud";
import { describeThrown, isOffline } from "@/lib/platform/errors";
import { baseName, setCatalogueCapabilities } from "@/lib/models/inference/ollama";

const PATH = "/agent/v1/ollama-models";
const PAGE_SIZE = 100;
const MAX_PAGES = 50;
const FRESH_MS = 15_000;

export interface TagSize {
  tag: string;
  sizeBytes?: number;
  sizeLabel?: string;
}

interface ServiceModel {
  slug: string;
  name: string;
  description: string;
  capabilities?: string[];
  tags?: (TagSize & { localPullCount?: number })[];
  remotePulls?: string;
  remoteTagCount?: number;
  remoteUpdated?: string;
  zuvoPullCount?: number;
}

export interface RemoteLibraryModel {
  slug: string;
  name: string;
  description: string;
  capabilities: string[];
  sizes: string[];
  pulls?: string;
  zuvoPulls: number;
  tagCount?: number;
  /** When the model last changed in the catalogue, as the service words it. */
  updated?: string;
}

export interface RemoteLibrary {
  status: "idle" | "loading" | "ready" | "error";
  /** The last good copy. */
  models: RemoteLibraryModel[];
  catalogTotal: number;
  fetchedAt: number;
  failure?: { offline: boolean; empty: boolean; message: string };
}

class EmptyCatalogueError extends Error {}

export const useRemoteLibrary = create<RemoteLibrary>(() => ({
  status: "idle",
  models: [],
  catalogTotal: 0,
  fetchedAt: 0,
}));

function ask<Answer>(path: string): Promise<Answer> {
  return serviceJson<Answer>(PATH + path).catch((error: unknown) => {
    throw error instanceof ApiError && error.status === 401
      ? new Error("Sign in to browse the Ollama catalog.")
      : error;
  });
}

function modelOf({
  slug,
  name,
  description,
  capabilities = [],
  tags = [],
  ...counts
}: ServiceModel): RemoteLibraryModel {
  const zuvoPulls = counts.zuvoPullCount ?? tags.reduce((sum, tag) => sum + (tag.localPullCount ?? 0), 0);
  return {
    slug,
    name,
    description,
    capabilities,
    sizes: tags.map(({ tag }) => tag),
    pulls: counts.remotePulls,
    zuvoPulls,
    tagCount: counts.remoteTagCount,
    updated: counts.remoteUpdated,
  };
}

async function load(): Promise<void> {
  const models: RemoteLibraryModel[] = [];
  let total = 0;
  for (let page = 1; page <= MAX_PAGES; page++) {
    const answer = await ask<{ models: ServiceModel[]; total?: number }>(
      `?page=${page}&pageSize=${PAGE_SIZE}`,
    );
    models.push(...answer.models.map(modelOf));
    total = answer.total || total;
    if (answer.models.length < PAGE_SIZE || (total > 0 && models.length >= total)) break;
  }
  if (models.length === 0) throw new EmptyCatalogueError("The Ollama catalog isn't available yet.");
  setCatalogueCapabilities(new Map(models.map(({ slug, capabilities }) => [baseName(slug), capabilities])));
  useRemoteLibrary.setState({
    status: "ready",
    models,
    catalogTotal: Math.max(total, models.length),
    fetchedAt: Date.now(),
    failure: undefined,
  });
}

let loading: Promise<void> | undefined;

export async function refreshRemoteLibrary(force = false): Promise<void> {
  const { status, fetchedAt } = useRemoteLibrary.getState();
  if (!force && status === "ready" && Date.now() - fetchedAt < FRESH_MS) return;
  useRemoteLibrary.setState({ status: "loading" });
  loading ??= load()
    .catch((error: unknown) =>
      useRemoteLibrary.setState({
        status: "error",
        failure: {
          offline: isOffline(),
          empty: error instanceof EmptyCatalogueError,
          message: describeThrown(error, "Failed to load the Ollama catalog."),
        },
      }),
    )
    .finally(() => (loading = undefined));
  return loading;
}

export const searchLibrary = async (text: string) =>
  (await ask<{ models: ServiceModel[] }>(servicePath`/search?q=${text}`)).models.map(modelOf);
export const fetchTagSizes = async (slug: string) =>
  (await ask<TagSize[]>(servicePath`/tags?slug=${slug}`)).filter(
    ({ sizeBytes, sizeLabel }) => sizeBytes && sizeLabel,
  );

export function countPull(model: string): void {
  const slug = baseName(model);
  serviceJson(`${PATH}/pull`, { method: "POST", body: { slug } }).catch(() => {});
  // A catalogue that is loading or failed holds an older copy, which a fresh load replaces anyway.
  if (useRemoteLibrary.getState().status !== "ready") return;
  useRemoteLibrary.setState(({ models }) => ({
    models: models.map((entry) =>
      entry.slug === slug ? { ...entry, zuvoPulls: entry.zuvoPulls + 1 } : entry,
    ),
  }));
}
