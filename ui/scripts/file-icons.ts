import { readdirSync, readFileSync } from "node:fs";
import type { Plugin } from "vite";

const ICONS = new URL("../node_modules/material-icon-theme/icons/", import.meta.url);

/** Puts the file-type icons under /assets/file-icons/. They are over a thousand, too many to import as modules. */
export function fileIcons(): Plugin {
  const names = readdirSync(ICONS);
  const read = (name: string) => readFileSync(new URL(name, ICONS));
  return {
    name: "file-icons",
    configureServer(server) {
      server.middlewares.use("/assets/file-icons/", (request, response, next) => {
        const name = names.find((known) => request.url === `/${known}`);
        if (name) response.setHeader("Content-Type", "image/svg+xml").end(read(name));
        else next();
      });
    },
    generateBundle() {
      for (const name of names)
        this.emitFile({ type: "asset", fileName: `assets/file-icons/${name}`, source: read(name) });
    },
  };
}
