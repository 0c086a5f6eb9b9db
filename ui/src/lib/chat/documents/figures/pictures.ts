// Finds the pictures that a document asks for, through the service.
import { generateHostedImage, readGeneratedImage } from "@/lib/chat/tools/image";
import { ApiError, serviceJson, serviceRequest } from "@/lib/platform/cloud";
import { fetchImage } from "@/lib/base/images";
import { asList, asRecord } from "@/lib/base/json";
import type { FigureImage, PictureSource } from "../model";
import { cachePicture, readCachedPicture } from "./picture-cache";
import { normalizePicture } from "./raster";

const LOOK_UP_LIMIT_MS = 20_000;
const GENERATION_LIMIT_MS = 240_000;
const CANDIDATES_TRIED = 3;
/** How the service answers a call for what only the hosted service offers. */
const NOT_OFFERED = 501;

type Refused = (text: string) => void;

const resolving = new Map<string, Promise<FigureImage | null>>();
/** By key: the service's own words, when a picture is missing because nothing here looks pictures up. */
const refusals = new Map<string, string>();

/** A step that fails or takes too long is no answer. */
function within<T>(limitMs: number, step: Promise<T>, refused?: Refused): Promise<T | null> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), limitMs);
    step
      .then(resolve, (error: unknown) => {
        if (error instanceof ApiError && error.status === NOT_OFFERED) refused?.(error.message);
        resolve(null);
      })
      .finally(() => clearTimeout(timer));
  });
}

function fetchByAddress(url: string, refused?: Refused): Promise<FigureImage | null> {
  const answer = serviceRequest("/zuvo/document-image/fetch", { method: "POST", body: { url } });
  return within(LOOK_UP_LIMIT_MS, answer.then((response) => response.blob()).then(normalizePicture), refused);
}

async function search(query: string, refused: Refused): Promise<FigureImage | null> {
  const answer = await within(
    LOOK_UP_LIMIT_MS,
    serviceJson("/zuvo/document-image/search", { method: "POST", body: { query } }),
    refused,
  );
  const candidates = asList(asRecord(answer).candidates)
    .map(asRecord)
    .flatMap(({ url, credit }) =>
      typeof url === "string" && typeof credit === "string" ? [{ url, credit }] : [],
    );
  for (const { url, credit } of candidates.slice(0, CANDIDATES_TRIED)) {
    const picture = await fetchByAddress(url);
    if (picture) return { ...picture, credit };
  }
  return null;
}

async function generate(prompt: string): Promise<FigureImage | null> {
  const image = readGeneratedImage(await generateHostedImage({ prompt, size: "1536x1024" }));
  return image ? normalizePicture(await fetchImage(image)) : null;
}

async function lookUp(key: string, source: PictureSource): Promise<FigureImage | null> {
  const cached = await readCachedPicture(key);
  if (cached) return cached;
  let refusal: string | undefined;
  const refused = (text: string) => void (refusal ??= text);
  let picture = source.url ? await fetchByAddress(source.url, refused) : null;
  if (source.search) picture ??= await search(source.search, refused);
  if (source.prompt) picture ??= await within(GENERATION_LIMIT_MS, generate(source.prompt), refused);
  if (picture) await cachePicture(key, picture);
  if (refusal && !picture) refusals.set(key, refusal);
  else refusals.delete(key);
  return picture;
}

const keyOf = (source: PictureSource) =>
  JSON.stringify([source.url ?? "", source.search ?? "", source.prompt ?? ""]);

/** Why the last look-up of this picture found none, when the service said that it does not offer it. */
export const pictureRefusal = (source: PictureSource): string | undefined => refusals.get(keyOf(source));

export function resolvePicture(source: PictureSource): Promise<FigureImage | null> {
  const key = keyOf(source);
  const picture = resolving.get(key) ?? lookUp(key, source).finally(() => resolving.delete(key));
  resolving.set(key, picture);
  return picture;
}
