/** The markup of the interface's first frame, made at build time by scripts/first-frame.ts. */
declare module "virtual:first-frame" {
  const markup: string;
  export default markup;
}
