// Builds files off the window's thread: a long PDF takes seconds.
import type { BuildJob, BuildOutput, BuildReport } from "./build-in-worker";

async function build({ format, document, title, figures }: BuildJob): Promise<BuildOutput> {
  if (format === "pdf") return (await import("./pdf/pdf-engine")).buildPdf(document, title, figures);
  return { base64: await (await import("./docx-builder")).buildDocx(document, title, figures) };
}

self.onmessage = ({ data, ports: [reply] }: MessageEvent<BuildJob>) => {
  const report = (outcome: BuildReport) => reply?.postMessage(outcome);
  build(data).then(report, (error: unknown) =>
    report({ error: error instanceof Error ? error.message : String(error) }),
  );
};
