/** The snapshot of the machine that goes with a report. */
import { APP_VERSION, BUILD_SHA } from "@/lib/base/build-info";
import { ipcClient } from "@/lib/platform/ipc";

const TEXT_LIMIT = 512;
const BROWSERS = { Edge: /Edg\/(\S+)/, Chrome: /Chrome\/(\S+)/, Firefox: /Firefox\/(\S+)/ };

const shortened = (text: string) => (text.length > TEXT_LIMIT ? `${text.slice(0, TEXT_LIMIT - 1)}…` : text);

function browserOf(userAgent: string) {
  const [browser = "WebKitGTK", pattern] =
    Object.entries(BROWSERS).find(([, mark]) => mark.test(userAgent)) ?? [];
  return { browser, browserVersion: pattern?.exec(userAgent)?.[1] };
}

export async function machineSnapshot() {
  const system = await ipcClient.system.snapshot().catch(() => undefined);
  const { os = "desktop", arch, osVersion, ...figures } = system ?? {};
  return {
    device: {
      platform: os,
      userAgent: shortened(navigator.userAgent),
      locale: navigator.language,
      timezone: Intl.DateTimeFormat().resolvedOptions().timeZone,
      screen: { width: screen.width, height: screen.height, pixelRatio: devicePixelRatio },
      ...browserOf(navigator.userAgent),
      arch,
      osVersion,
    },
    resources: { hardwareConcurrency: navigator.hardwareConcurrency, ...figures },
    session: {
      route: location.pathname,
      url: shortened(location.href),
      visibility: document.visibilityState,
    },
    runtime: { appVersion: APP_VERSION, buildSha: BUILD_SHA, environment: "production" },
  };
}
