import { prerender } from "react-dom/static";
import { Interface } from "./Interface";

/**
 * What the interface draws before anything is known, as markup that it can take over element by element. The
 * build puts it in the page's first script, which shows it while the rest of the interface loads. The links to
 * fetch its pictures early that React puts first are left out: the pictures are fetched as soon as the markup
 * is in the page.
 */
export async function firstFrameMarkup(): Promise<string> {
  const { prelude } = await prerender(<Interface />);
  return (await new Response(prelude).text()).replace(/^(<link [^>]*>)+/, "");
}
