import { oneOf } from "../json";
import { transport } from "./transport";

const PLATFORMS = ["macos", "windows", "linux"] as const;
const SERVICE_NAMES = { macos: "darwin", windows: "win32", linux: "linux" } as const;

export type Platform = (typeof PLATFORMS)[number];

function guessPlatform(): Platform {
  if (typeof navigator === "undefined") return "macos";
  const { platform, userAgent } = navigator;
  if (/Mac|iPhone|iPad|iPod/.test(platform) || userAgent.includes("Macintosh")) return "macos";
  if (platform.startsWith("Win") || userAgent.includes("Windows")) return "windows";
  return /linux/i.test(platform) && !userAgent.includes("Android") ? "linux" : "macos";
}

let current = guessPlatform();

export const platform = {
  get: (): Platform => current,
  isMac: (): boolean => current === "macos",
  isWindows: (): boolean => current === "windows",
  isLinux: (): boolean => current === "linux",

  /** Replaces the page's guess by the back end's word, and answers the name that the service uses. */
  async detect(): Promise<"darwin" | "win32" | "linux"> {
    const answer = await transport.invoke("app_get_platform").catch(() => undefined);
    current = oneOf(answer, PLATFORMS) ?? current;
    return SERVICE_NAMES[current];
  },
};
