import { useEffect, useRef, useState } from "react";
import { openPdf } from "@/lib/base/pdf";
import { ErrorState, LoadingState } from "@/views/ui";

/** Only pages near the view hold a bitmap: fifty of them at once would take hundreds of megabytes. */
const DRAW_WITHIN = "800px";

async function showPages(content: Blob, box: HTMLElement, signal: AbortSignal): Promise<void> {
  const task = await openPdf(new Uint8Array(await content.arrayBuffer()));
  if (signal.aborted) return task.destroy();
  signal.addEventListener("abort", () => void task.destroy());
  const pdf = await task.promise;
  for (let number = 1; number <= pdf.numPages; number++) {
    const page = await pdf.getPage(number);
    signal.throwIfAborted();
    const { width, height } = page.getViewport({ scale: 1 });
    const sheet = box.appendChild(document.createElement("div"));
    sheet.style.aspectRatio = `${width} / ${height}`;
    Object.assign(sheet, { role: "img", ariaLabel: `Page ${number}` });
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.at(-1)?.isIntersecting) return sheet.replaceChildren();
        const viewport = page.getViewport({ scale: (sheet.clientWidth * devicePixelRatio) / width });
        const canvas = Object.assign(document.createElement("canvas"), {
          width: viewport.width,
          height: viewport.height,
        });
        sheet.replaceChildren(canvas);
        page.render({ canvas, viewport }).promise.catch(() => canvas.remove());
      },
      { root: box.parentElement, rootMargin: DRAW_WITHIN },
    );
    observer.observe(sheet);
    signal.addEventListener("abort", () => {
      observer.disconnect();
      sheet.remove();
    });
  }
}

/** The pages are drawn on canvases, since the security policy admits no frame of a built file. */
export function PdfPages({ content }: { content: Blob }) {
  const box = useRef<HTMLDivElement>(null);
  const [status, setStatus] = useState<"loading" | "shown" | "failed">("loading");
  useEffect(() => {
    if (!box.current) return;
    const showing = new AbortController();
    showPages(content, box.current, showing.signal).then(
      () => showing.signal.aborted || setStatus("shown"),
      () => showing.signal.aborted || setStatus("failed"),
    );
    return () => showing.abort();
  }, [content]);
  return (
    <>
      <div ref={box} className="pdf-pages" />
      {status === "loading" && <LoadingState />}
      {status === "failed" && <ErrorState message="This PDF could not be shown." />}
    </>
  );
}
