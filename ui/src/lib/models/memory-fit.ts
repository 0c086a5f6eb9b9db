// Whether a local model fits into this computer's memory.
import type { SystemSnapshot } from "@/lib/platform/ipc";

const GIB = 1024 ** 3;
const RUNNING_OVERHEAD = 1.2;
const MIN_FREE_MB = 350;

/** From the best fit to the worst. `upTo` is the share of the memory that the model may need. */
const FITS = [
  {
    fit: "comfortable",
    upTo: 0.55,
    label: "Runs easily",
    short: "Easy",
    tone: "success",
    words: " — comfortable on # GB.",
  },
  {
    fit: "workable",
    upTo: 0.9,
    label: "Should run",
    short: "OK",
    tone: "success",
    words: " on your # GB system.",
  },
  {
    fit: "tight",
    upTo: 1.2,
    label: "Tight fit",
    short: "Tight",
    tone: "accent",
    words: " — close to your # GB. Close other apps before running.",
  },
  {
    fit: "unlikely",
    upTo: Infinity,
    label: "Unlikely on this PC",
    short: "Too big",
    tone: "warning",
    words: " to run; this computer has # GB.",
  },
] as const;

const UNKNOWN_FIT = {
  fit: "unknown",
  label: "RAM unknown",
  short: "—",
  tone: "neutral",
  explanation: "Compare download size to your RAM — models need extra memory while running.",
} as const;

export function memoryFit(sizeBytes: number | undefined, memoryMb: number | undefined) {
  if (!sizeBytes || !memoryMb) return UNKNOWN_FIT;
  const [need, memory] = [(sizeBytes * RUNNING_OVERHEAD) / GIB, memoryMb / 1024];
  const { upTo, words, ...fit } = FITS.find((row) => need <= row.upTo * memory) ?? FITS[3];
  return { ...fit, explanation: `Needs ~${need.toFixed(1)} GB RAM${words.replace("#", memory.toFixed(0))}` };
}

function freeMemoryMb({
  memoryFreeMb,
  memoryTotalMb,
  memoryUsedMb,
  memoryUsedPercent,
}: SystemSnapshot): number {
  if (memoryFreeMb >= MIN_FREE_MB || !memoryTotalMb) return memoryFreeMb;
  return memoryUsedMb ? memoryTotalMb - memoryUsedMb : memoryTotalMb * (1 - memoryUsedPercent / 100);
}

/** Why a message should not be sent to the model now, if there is a reason. */
export function memoryFinding(
  sizeBytes: number | undefined,
  system: SystemSnapshot,
): { title: string; message: string } | undefined {
  const { fit, explanation } = memoryFit(sizeBytes, system.memoryTotalMb);
  const free = Math.round(freeMemoryMb(system));
  const used = Math.round(system.memoryUsedPercent);
  if (free < MIN_FREE_MB)
    return {
      title: "Not enough free memory",
      message: `Only about ${free} MB of RAM looks available for a new run. Close other apps, restart Ollama, or pick a smaller local model before sending.`,
    };
  if (fit === "unlikely")
    return {
      title: "Model too large for this PC",
      message: `${explanation} Choose a smaller model in Settings → Local models.`,
    };
  const title = "Memory is almost full";
  if (used >= 86 && fit === "tight")
    return {
      title,
      message: `RAM use is about ${used}% and this model needs a tight fit. Free memory or switch to a smaller model.`,
    };
  if (used >= 92 && fit !== "comfortable")
    return {
      title,
      message: `RAM use is about ${used}%. Close other apps or use a smaller local model so the run does not fail mid-request.`,
    };
  return undefined;
}
