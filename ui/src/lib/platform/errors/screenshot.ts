const MAX_ELEMENTS = 1500;
const MAX_WIDTH = 1280;
const MAX_PIXEL_RATIO = 2;
const FRAME_MS = 16;

const FORMATS = [
  { type: "image/webp", quality: 0.82, name: "viewport.webp" },
  { type: "image/jpeg", quality: 0.85, name: "viewport.jpg" },
  { type: "image/png", quality: 1, name: "viewport.png" },
];

async function nextPaint(): Promise<void> {
  await new Promise(requestAnimationFrame);
  await new Promise(requestAnimationFrame);
  await new Promise((resume) => setTimeout(resume, FRAME_MS));
}

/** A page cannot photograph itself, but an SVG picture can hold a copy of it with its styles. */
async function pageAsPicture(width: number, height: number): Promise<HTMLImageElement> {
  const rules = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]);
  const style = document.createElement("style");
  style.textContent = `${rules.map((rule) => rule.cssText).join("\n")} * { animation: none !important; }`;
  const page = document.documentElement.cloneNode() as HTMLElement;
  page.append(style, document.body.cloneNode(true));

  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.innerHTML = `<foreignObject x="${-scrollX}" y="${-scrollY}" width="100%" height="100%"/>`;
  svg.firstElementChild?.append(page);
  Object.assign(svg.dataset, document.documentElement.dataset);
  svg.setAttribute("width", String(width));
  svg.setAttribute("height", String(height));

  const picture = new Image();
  picture.src = `data:image/svg+xml,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
  await picture.decode();
  return picture;
}

/** A picture of the window, unless it is hidden or too crowded to draw quickly. */
export async function captureViewport(): Promise<File | undefined> {
  if (document.hidden) return undefined;
  await nextPaint();
  const { innerWidth: width, innerHeight: height } = window;
  if (width * height === 0 || document.querySelectorAll("*").length > MAX_ELEMENTS) return undefined;

  const scale = Math.min(devicePixelRatio, MAX_PIXEL_RATIO, MAX_WIDTH / width);
  const canvas = Object.assign(document.createElement("canvas"), {
    width: width * scale,
    height: height * scale,
  });
  canvas.getContext("2d")?.drawImage(await pageAsPicture(width, height), 0, 0, canvas.width, canvas.height);
  for (const { type, quality, name } of FORMATS) {
    const blob = await new Promise<Blob | null>((done) => canvas.toBlob(done, type, quality));
    if (blob?.type === type) return new File([blob], name, { type });
  }
  return undefined;
}
