import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { fileIcons } from "./scripts/file-icons.ts";
import { firstFrame } from "./scripts/first-frame.ts";
import { pdfFonts } from "./scripts/pdf-fonts.ts";
import { preloadFonts } from "./scripts/preload-fonts.ts";

// The application has one version, and the build of the back end holds it.
const version = /project\([^)]*VERSION ([\d.]+)/.exec(
  readFileSync(new URL("../CMakeLists.txt", import.meta.url), "utf8"),
)?.[1];

export default defineConfig({
  plugins: [react(), fileIcons(), firstFrame(), pdfFonts(), preloadFonts()],
  define: { "import.meta.env.VITE_ZUVO_VERSION": JSON.stringify(version) },
  cacheDir: "../build/vite",
  resolve: { alias: { "@": fileURLToPath(new URL("src", import.meta.url)) } },
  server: { host: "127.0.0.1", port: 1420 },
  // The security policy admits no data: fonts, so nothing is inlined.
  build: { target: "safari17", assetsInlineLimit: 0, reportCompressedSize: false },
  worker: { format: "es" },
  test: {
    testTimeout: 60_000,
    hookTimeout: 60_000,
    maxWorkers: 3,
    expect: { poll: { timeout: 20_000 } },
    // A page costs a second to set up, so only tests of views get one.
    projects: [
      { extends: true, test: { name: "logic", include: ["src/**/*.test.ts"] } },
      {
        extends: true,
        test: {
          name: "views",
          include: ["src/**/*.test.tsx"],
          environment: "jsdom",
          setupFiles: ["src/testing/setup.ts"],
        },
      },
    ],
  },
});
