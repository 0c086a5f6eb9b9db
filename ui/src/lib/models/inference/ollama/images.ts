// Image generation by a local model.
import { classifyImageFailure, describeThrown, OllamaError, ollamaErrors } from "@/lib/platform/errors";
import { asList, asRecord, asText, isRecord, type JsonRecord, parseJson, trimmedText } from "@/lib/base/json";
import { getVersion, jsonOptions, ollamaBaseUrl } from "./client";
import { ensureLocalModelsLoaded, resolveLocalModelId } from "./models";
import { ollamaFetch } from "./proxy";

interface LocalImage {
  dataUrl: string;
  mimeType: string;
}

const TIMEOUT_MS = 600_000;
const FIRST_BLOCKING_VERSION = "0.32.6";

const imageOf = (base64: string, mimeType = "image/png"): LocalImage => ({
  dataUrl: `data:${mimeType};base64,${base64}`,
  mimeType,
});
const errorTextOf = ({ error }: JsonRecord) => trimmedText(error) ?? trimmedText(asRecord(error).message);

async function refuseBlockingVersion(): Promise<void> {
  const version = await getVersion().catch(() => "unknown");
  const number = /\d+\.\d+\.\d+/.exec(version)?.[0];
  if (!number || number.localeCompare(FIRST_BLOCKING_VERSION, "en", { numeric: true }) < 0) return;
  throw ollamaErrors.requestFailed(
    `Ollama v0.32.6 and newer block local image models such as FLUX (installed: ${version}). Updating Ollama will not fix this — the feature was removed upstream. Turn on hosted tools under Settings → Local runtime for cloud image generation, or wait for a future Ollama release that restores image support.`,
  );
}

/** The answer's text, or nothing when the server lacks the endpoint. */
async function post(path: string, body: object): Promise<string | undefined> {
  const options = { ...jsonOptions("POST", body), signal: AbortSignal.timeout(TIMEOUT_MS) };
  const response = await ollamaFetch(ollamaBaseUrl() + path, options);
  if (response.status === 404) return undefined;
  const text = (await response.text()).trim();
  if (!response.ok)
    throw new Error(errorTextOf(asRecord(parseJson(text))) ?? (text || `HTTP ${response.status}`));
  return text;
}

function readNativeAnswer(text: string): LocalImage {
  if (!text) throw new Error("empty response");
  const frames = text.split("\n").map(parseJson).filter(isRecord);
  const error = frames.map(errorTextOf).find(Boolean);
  if (error) throw new Error(error);
  const pictured = frames.filter((frame) => asText(frame.image));
  const frame = pictured.find(({ done }) => done === true) ?? pictured.at(-1);
  if (!frame) throw new Error(text.slice(0, 200));
  return imageOf(String(frame.image), trimmedText(frame.mime_type));
}

function readCompatibleAnswer(text: string | undefined): LocalImage {
  if (text === undefined) throw new Error("image API not available");
  const answer = parseJson(text);
  if (!isRecord(answer)) throw new Error(text.slice(0, 200));
  if (answer.error) throw new Error(errorTextOf(answer) ?? "image API error");
  const base64 = asText(asRecord(asList(answer.data)[0]).b64_json);
  if (!base64) throw new Error("no image in response");
  return imageOf(base64);
}

export async function generateLocalImage(name: string, prompt: string, size?: string): Promise<LocalImage> {
  await ensureLocalModelsLoaded();
  const model = resolveLocalModelId(name);
  await refuseBlockingVersion();
  try {
    const native = await post("/api/generate", { model, prompt, stream: false });
    if (native !== undefined) return readNativeAnswer(native);
    return readCompatibleAnswer(
      await post("/v1/images/generations", { model, prompt, size, response_format: "b64_json" }),
    );
  } catch (error) {
    throw error instanceof OllamaError ? error : classifyImageFailure(model, describeThrown(error));
  }
}
