import { rounded } from "@/lib/base/wording";
import type { DownloadItem } from "./downloads";

export function formatBytes(bytes = 0): string {
  if (!(bytes > 0)) return "0 MB";
  if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(bytes < 1e10 ? 1 : 0)} GB`;
  return bytes >= 1e6 ? `${Math.round(bytes / 1e6)} MB` : `${Math.max(1, Math.round(bytes / 1e3))} KB`;
}

export const formatMemory = (megabytes = 0) =>
  megabytes > 0 ? `${rounded(megabytes / 1024, megabytes >= 10_240 ? 0 : 1)} GB` : "—";

export function formatEta(seconds: number): string {
  if (!(seconds > 0)) return "";
  if (seconds < 60) return `${Math.ceil(seconds)} s left`;
  const minutes = Math.ceil(seconds / 60);
  return seconds < 3600 ? `${minutes} min left` : `${Math.floor(minutes / 60)} h ${minutes % 60} min left`;
}

export const percentOf = ({ completed, total }: DownloadItem) =>
  total > 0 ? Math.floor((completed / total) * 100) : undefined;

export function statusLabel(item: DownloadItem): string {
  const percent = item.total > 0 ? `${percentOf(item)}%` : undefined;
  const phases = {
    waiting: "Starting",
    starting: "Starting",
    verifying: "Verifying",
    finishing: "Finishing",
    downloading: percent ?? "Downloading",
  };
  return {
    queued: "Queued",
    paused: percent ? `Paused · ${percent}` : "Paused",
    failed: "Stopped",
    done: "Installed",
    downloading: phases[item.phase],
  }[item.status];
}

export function downloadDetail({
  status,
  error,
  restored,
  completed,
  total,
  bytesPerSecond,
}: DownloadItem): string {
  if (status === "failed") return error ?? "The download stopped.";
  if (status === "done") return total > 0 ? `${formatBytes(total)} on disk` : "Ready to use";
  if (total === 0 && status === "queued") return "Waiting for the current download";
  if (total === 0) return restored ? "Paused when the app closed. Resume to continue." : "Preparing…";
  const pace =
    bytesPerSecond > 0
      ? [`${formatBytes(bytesPerSecond)}/s`, formatEta((total - completed) / bytesPerSecond)]
      : [];
  return [`${formatBytes(completed)} of ${formatBytes(total)}`, ...pace].filter(Boolean).join(" · ");
}
