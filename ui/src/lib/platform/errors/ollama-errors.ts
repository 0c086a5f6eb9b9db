export const OLLAMA_PROVIDER_LABEL = "Ollama";
export const OLLAMA_DOWNLOAD_URL = "https://ollama.com/download";

const OLLAMA_CODES = {
  UNREACHABLE: 9001,
  MODEL_NOT_FOUND: 9002,
  MODEL_UNAVAILABLE: 9003,
  REQUEST_FAILED: 9004,
  NOT_LOOPBACK: 9005,
  TOOLS_UNSUPPORTED: 9006,
  NOT_INSTALLED: 9007,
  NO_MODELS: 9008,
  PULL_NOT_FOUND: 9009,
  DISK_FULL: 9010,
  PULL_FAILED: 9011,
  DELETE_FAILED: 9012,
  INVALID_MODEL_NAME: 9013,
} as const;

/** A failure of the local model runtime, already worded for the user. */
export class OllamaError extends Error {
  override name = "OllamaError";
  readonly code: number;
  readonly user_message: string;

  constructor(kind: keyof typeof OLLAMA_CODES, text: string) {
    super(text);
    this.code = OLLAMA_CODES[kind];
    this.user_message = text;
  }
}

export const ollamaErrors = {
  unreachable: (address: string, installed = false) =>
    new OllamaError(
      "UNREACHABLE",
      installed
        ? "Ollama is installed but isn't running. Open the Ollama app, then try again."
        : `Can't reach Ollama at ${address}. Make sure Ollama is installed and running, then try again.`,
    ),
  modelNotFound: (model: string) =>
    new OllamaError(
      "MODEL_NOT_FOUND",
      `${model} isn't installed. Download it in Settings → Local models, then try again.`,
    ),
  modelUnavailable: (model: string) =>
    new OllamaError(
      "MODEL_UNAVAILABLE",
      `${model} is still loading, or there isn't enough memory for it. Try again in a moment, or pick a smaller model.`,
    ),
  requestFailed: (text = "The local model request failed.") => new OllamaError("REQUEST_FAILED", text),
  notLoopback: (address: string) =>
    new OllamaError("NOT_LOOPBACK", `Ollama must run on this machine. ${address} is not a local address.`),
  toolsUnsupported: (model: string) =>
    new OllamaError(
      "TOOLS_UNSUPPORTED",
      `${model} can't use tools, so it can't run coding tasks. Pick a tool-capable model, or use Chat instead.`,
    ),
  notInstalled: () =>
    new OllamaError(
      "NOT_INSTALLED",
      "Ollama isn't installed on this computer. Download it from ollama.com, or switch to Zuvo in Settings.",
    ),
  noModels: () =>
    new OllamaError(
      "NO_MODELS",
      "Ollama has no models yet. Download one in Settings → Local models, then try again.",
    ),
  pullNotFound: (model: string) =>
    new OllamaError(
      "PULL_NOT_FOUND",
      `${model} isn't in the Ollama library. Check the name — for example qwen2.5-coder:7b.`,
    ),
  diskFull: (model: string) =>
    new OllamaError(
      "DISK_FULL",
      `There isn't enough disk space to download ${model}. Free some space or delete a model, then resume.`,
    ),
  pullFailed: (model: string) =>
    new OllamaError("PULL_FAILED", `The download of ${model} stopped. Resume to pick up where it left off.`),
  deleteFailed: (model: string) =>
    new OllamaError("DELETE_FAILED", `Couldn't delete ${model}. Try again in a moment.`),
  invalidModelName: () => new OllamaError("INVALID_MODEL_NAME", "Enter a model name like qwen2.5-coder:7b."),
};

const CANNOT_LOAD = /memory|loading|unable to load/i;

export function classifyImageFailure(model: string, message: string): OllamaError {
  if (/not found/i.test(message)) return ollamaErrors.modelNotFound(model);
  if (CANNOT_LOAD.test(message)) return ollamaErrors.modelUnavailable(model);
  if (/timeout|timed out/i.test(message)) {
    return ollamaErrors.requestFailed(
      "Image generation timed out. Try a smaller tag (for example x/flux2-klein:4b) or free GPU memory, then try again.",
    );
  }
  if (/not currently supported|does not support image|image generation models/i.test(message)) {
    return ollamaErrors.requestFailed(
      "Ollama v0.32.6 and newer block local image models such as FLUX. Updating Ollama will not fix this — the feature was removed upstream. Turn on hosted tools under Settings → Local runtime for cloud image generation, or wait for a future Ollama release that restores image support.",
    );
  }
  return ollamaErrors.requestFailed(
    `Couldn't generate an image with ${model.split(":")[0]}. If you're on Ollama v0.32.6 or newer, local FLUX is disabled upstream — use hosted tools in Settings for cloud images.`,
  );
}

export function classifyRequestFailure(status: number, message: string, model: string): OllamaError {
  if (status === 404 || /not found/i.test(message)) return ollamaErrors.modelNotFound(model);
  return CANNOT_LOAD.test(message) ? ollamaErrors.modelUnavailable(model) : ollamaErrors.requestFailed();
}

export function classifyPullFailure(model: string, message: string): OllamaError {
  if (/file does not exist|manifest unknown|not found/i.test(message))
    return ollamaErrors.pullNotFound(model);
  return /no space left|disk/i.test(message) ? ollamaErrors.diskFull(model) : ollamaErrors.pullFailed(model);
}

export function isLocalAddress(address: string): boolean {
  return URL.canParse(address) && ["127.0.0.1", "localhost", "[::1]"].includes(new URL(address).hostname);
}

export function isValidModelName(name: string): boolean {
  const trimmed = name.trim();
  return trimmed.length <= 200 && /^[a-z\d][\w.-]*(\/[\w.-]+)*(:[\w.-]+)?$/i.test(trimmed);
}
