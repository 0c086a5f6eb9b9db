import { memoryFit } from "@/lib/models/memory-fit";
import { Badge } from "@/views/ui";
import { useMachine } from "./machine";

const CAPABILITY_LABEL = {
  tools: "Tools",
  vision: "Vision",
  thinking: "Thinking",
  embedding: "Embedding",
  audio: "Audio",
  cloud: "Cloud",
  image: "Image",
  "image-prompt": "Image prompts",
};
const FIRST_WITHOUT_IMAGES = "0.32.6";

export function CapabilityChips({ capabilities = [] }: { capabilities?: string[] }) {
  return Object.entries(CAPABILITY_LABEL).map(
    ([name, label]) => capabilities.includes(name) && <Badge key={name}>{label}</Badge>,
  );
}

export function FitChip({ bytes, compact }: { bytes: number | undefined; compact?: boolean }) {
  const fit = memoryFit(bytes, useMachine().memoryMb);
  return (
    <Badge tone={fit.tone} title={fit.explanation}>
      {compact ? fit.short : fit.label}
    </Badge>
  );
}

export function ModelPlatformNotes({ capabilities }: { capabilities: string[] }) {
  const { version = "" } = useMachine();
  const rendersNoImages =
    /^\d/.test(version) && version.localeCompare(FIRST_WITHOUT_IMAGES, "en", { numeric: true }) >= 0;
  const notes = {
    image:
      rendersNoImages &&
      "Image models can be downloaded, but Ollama v0.32.6+ cannot render them locally yet. Use hosted tools for cloud images.",
    "image-prompt":
      "Helps write image prompts in chat — pair with an Image model (e.g. FLUX) or hosted tools to render pictures.",
    cloud: "Some runs use Ollama Cloud — not fully offline.",
  };
  return Object.entries(notes).map(
    ([name, note]) =>
      note &&
      capabilities.includes(name) && (
        <p key={name} className="st-muted">
          {note}
        </p>
      ),
  );
}
