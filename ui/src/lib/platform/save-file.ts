import { base64ToBytes, bytesToBase64 } from "../base/base64";
import { ipcClient, isDesktop } from "./ipc";

/** How long a browser is given to start a download before its address is released. */
const DOWNLOAD_GRACE_MS = 10_000;

/** A browser does not tell where its downloads go, so `path` is absent there. */
export type SaveOutcome = { status: "saved"; path?: string } | { status: "cancelled" };

function download(fileName: string, blob: Blob): void {
  const link = Object.assign(document.createElement("a"), {
    href: URL.createObjectURL(blob),
    download: fileName,
  });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), DOWNLOAD_GRACE_MS);
}

/** Saves a file outside the application, at a place that the user picks. */
export async function saveFile(fileName: string, mime: string, base64: string): Promise<SaveOutcome> {
  if (!isDesktop()) {
    download(fileName, new Blob([base64ToBytes(base64)], { type: mime }));
    return { status: "saved" };
  }
  const path = await ipcClient.documents.save(fileName, base64);
  return path ? { status: "saved", path } : { status: "cancelled" };
}

export async function saveBlob(blob: Blob, fileName: string): Promise<SaveOutcome> {
  const base64 = bytesToBase64(new Uint8Array(await blob.arrayBuffer()));
  return saveFile(fileName, blob.type || "application/octet-stream", base64);
}
