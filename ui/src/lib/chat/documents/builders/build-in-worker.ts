import type { DocumentModel, Figures } from "../model";

/** Sent as one message, so that the keys of `figures` remain the blocks of `document`. */
export interface BuildJob {
  format: "pdf" | "docx";
  document: DocumentModel;
  title: string;
  figures: Figures;
}

export interface BuildOutput {
  base64: string;
  pages?: number;
}

export type BuildReport = BuildOutput | { error: string };

let sharedWorker: Worker | undefined;

export function buildInWorker(job: BuildJob): Promise<BuildOutput> {
  const worker = (sharedWorker ??= new Worker(new URL("./builder.worker.ts", import.meta.url), {
    type: "module",
  }));
  const { port1: answers, port2: reply } = new MessageChannel();
  const finished = new AbortController();
  return new Promise<BuildOutput>((resolve, reject) => {
    const onCrash = () => {
      worker.terminate();
      if (sharedWorker === worker) sharedWorker = undefined;
      reject(new Error("The file builder stopped unexpectedly."));
    };
    worker.addEventListener("error", onCrash, { signal: finished.signal });
    answers.onmessage = ({ data }: MessageEvent<BuildReport>) =>
      "error" in data ? reject(new Error(data.error)) : resolve(data);
    worker.postMessage(job, [reply]);
  }).finally(() => {
    finished.abort();
    answers.close();
  });
}
