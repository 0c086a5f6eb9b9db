// This script alone draws the first frame, from markup that the build made of the interface's first render;
// the interface loads meanwhile and takes its place.
import "./views/theme/index.css";
import "./views/ui/styles";
import firstFrame from "virtual:first-frame";
import { applyAppearance, shownAppearance } from "./lib/platform/settings/theme";
import { afterFirstPaint } from "./views/shell/first-paint";
import { installPageHandlers } from "./views/shell/page-handlers";

const root = document.getElementById("root");
if (!root) throw new Error("Zuvo AI root element is missing");

installPageHandlers();
applyAppearance(shownAppearance());
root.innerHTML = firstFrame;
// Otherwise the interface, whose files are already fetched, would be drawn before the first frame could be.
void afterFirstPaint()
  .then(() => import("./views/shell/mount"))
  .then(({ mount }) => mount(root));
