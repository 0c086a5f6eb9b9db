import { oneOf } from "../../base/json";
import { transport } from "./transport";

const PLATFORMS = ["macos", "windows", "linux"] as const;

export type Platform = (typeof PLATFORMS)[number];
export type ServicePlatform = "darwin" | "win32" | "linux";

const OWN_NAMES = { macos: "darwin", windows: "win32", linux: "linux" } as const satisfies Record<
  Platform,
  ServicePlatform
>;
/** The names that the back end may give a platform, in the form that the service takes. */
const SERVICE_NAMES: Record<string, ServicePlatform> = {
  ...OWN_NAMES,
  darwin: "darwin",
  mac: "darwin",
  win32: "win32",
  win: "win32",
};

function guessPlatform(): Platform {
  if (typeof navigator === "undefined") return "macos";
  const { platform, userAgent } = navigator;
  if (/Mac|iPhone|iPad|iPod/.test(platform) || userAgent.includes("Macintosh")) return "macos";
  if (platform.startsWith("Win") || userAgent.includes("Windows")) return "windows";
  return /linux/i.test(platform) && !userAgent.includes("Android") ? "linux" : "macos";
}

function servicePlatform(name: unknown): ServicePlatform | undefined {
  return typeof name === "string" ? SERVICE_NAMES[name.trim().toLowerCase()] : undefined;
}

const askBackEnd = () => transport.invoke("app_get_platform");

// The page's guess stands until the back end has answered, once, at load.
let current = guessPlatform();
askBackEnd().then(
  (answer) => void (current = oneOf(answer, PLATFORMS) ?? current),
  () => {},
);

export const platform = {
  get: (): Platform => current,
  isMac: (): boolean => current === "macos",
  isWindows: (): boolean => current === "windows",
  isLinux: (): boolean => current === "linux",

  /** The name that the service uses for the platform, asked of the back end each time. */
  async detect(): Promise<ServicePlatform> {
    const answer = await askBackEnd().catch(() => undefined);
    return servicePlatform(answer) ?? OWN_NAMES[current];
  },
};
