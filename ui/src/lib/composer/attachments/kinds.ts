// Which files can be attached to a message, and to which models.

export type AttachmentKind = "image" | "pdf" | "csv" | "audio" | "video" | "doc";

export interface SoundTrack {
  dataUrl: string;
  bytes: number;
  durationSeconds: number;
  sampleRate: number;
}

export interface Attachment {
  id: string;
  name: string;
  contentType: string;
  dataBase64: string;
  extractedText?: string;
  status?: "parsing" | "ready" | "error";
  previewUrl?: string;
  video?: { frames: string[]; durationSeconds: number; audio?: SoundTrack };
}

/** What the chosen model takes. */
export interface AttachmentPolicy {
  pictures: boolean;
  audio: boolean;
  /** The kinds that the catalogue lists. None listed means every kind. */
  formats?: readonly string[];
  /** Pictures are off because of the user's setting, not because of the model. */
  inspectionOff?: boolean;
  /** The same, with `formats` as the catalogue lists them now, when they can change. */
  refreshed?(): Promise<AttachmentPolicy>;
}

type NamedFile = { name: string; contentType: string };

export const INSPECTION_OFF = "Turn on Multimodal Image Inspection in Settings → Capabilities.";
export const MAX_FILE_BYTES = 20 * 1024 * 1024;
export const MAX_VIDEO_BYTES = 50 * 1024 * 1024;

const TEXT_TYPE = /^text\/|^application\/(json|xml|x-yaml|yaml|javascript|typescript|sql|toml)$/;
const TEXT_EXTENSIONS = new Set(
  `txt md markdown rst log csv tsv json jsonc yaml yml toml ini cfg conf env ts tsx js jsx mjs cjs rs go py rb php
   java kt kts swift c h cc cpp hpp cs scala sh bash zsh fish ps1 sql graphql gql proto html htm css scss sass
   less vue svelte xml svg lock gitignore dockerfile makefile diff patch`.split(/\s+/),
);

export const KIND_NAMES = {
  image: "pictures",
  pdf: "PDFs",
  doc: "documents",
  audio: "audio",
  video: "video",
  csv: "CSV files",
};

export const extensionOf = (name: string) => name.slice(name.lastIndexOf(".") + 1).toLowerCase();

export const isTextFile = ({ name, contentType }: NamedFile) =>
  TEXT_TYPE.test(contentType) || TEXT_EXTENSIONS.has(extensionOf(name));

export function kindOf(file: NamedFile): AttachmentKind | undefined {
  const type = file.contentType;
  const extension = extensionOf(file.name);
  if (type.startsWith("image/")) return "image";
  if (type === "application/pdf" || extension === "pdf") return "pdf";
  if (type === "text/csv" || /^[ct]sv$/.test(extension)) return "csv";
  // Systems call a ".ts" source file a video stream.
  if (isTextFile(file) || /^(docx?|xlsx?)$/.test(extension)) return "doc";
  if (type.startsWith("audio/")) return "audio";
  if (type.startsWith("video/") || /^(mp4|m4v|mov)$/.test(extension)) return "video";
  return /^(mp3|wav|m4a|aac|ogg|oga|flac|webm)$/.test(extension) ? "audio" : undefined;
}

export const isPictureKind = (kind: AttachmentKind | undefined) => kind === "image" || kind === "video";

export function acceptsKind(policy: AttachmentPolicy, kind: AttachmentKind | undefined): boolean {
  if ((isPictureKind(kind) && !policy.pictures) || (kind === "audio" && !policy.audio)) return false;
  return !policy.formats?.length || (kind !== undefined && policy.formats.includes(kind));
}

const ACCEPT_LISTS: Record<AttachmentKind, string> = {
  image: "image/*",
  pdf: "application/pdf,.pdf",
  csv: "text/csv,.csv,.tsv",
  audio: "audio/*",
  video: "video/*",
  doc: ".doc,.docx,.xls,.xlsx,.txt,.md,.markdown,.json,.yaml,.yml,.xml,text/*",
};

export function acceptList(policy: AttachmentPolicy): string {
  return Object.entries(ACCEPT_LISTS)
    .flatMap(([kind, list]) => (acceptsKind(policy, kind as AttachmentKind) ? [list] : []))
    .join(",");
}

export function attachTitle({ pictures, audio }: AttachmentPolicy): string {
  if (pictures && audio) return "Attach files, images, or audio";
  return pictures ? "Attach files or images" : audio ? "Attach files or audio" : "Attach files";
}

export const dataUrlOf = (file: Pick<Attachment, "contentType" | "dataBase64">) =>
  `data:${file.contentType};base64,${file.dataBase64}`;
export const base64Of = (dataUrl: string) => dataUrl.slice(dataUrl.indexOf(",") + 1);
