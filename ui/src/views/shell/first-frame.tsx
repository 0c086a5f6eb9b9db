import { renderToStaticMarkup } from "react-dom/server";
import { Interface } from "./Interface";

/**
 * What the interface draws before anything is known, as markup. The build puts it in the page's first script,
 * which shows it while the rest of the interface loads. The links to fetch its pictures early that React puts
 * first are left out: the pictures are fetched as soon as the markup is in the page.
 */
export const firstFrameMarkup = () => renderToStaticMarkup(<Interface />).replace(/^(<link [^>]*>)+/, "");
