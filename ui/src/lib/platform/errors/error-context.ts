/** The snapshot of the machine that goes with a report. */
import { APP_VERSION, BUILD_SHA } from "@/lib/base/build-info";
import { ipcClient } from "@/lib/platform/ipc";

const TEXT_LIMIT = 512;
const BROWSERS = { Edge: /Edg\/(\S+)/, Chrome: /Chrome\/(\S+)/, Firefox: /Firefox\/(\S+)/ };

const shortened = (text: string) => (text.length > TEXT_LIMIT ? `${text.slice(0, TEXT_LIMIT - 1)}…` : text);

/** What the web view tells of the machine and the page's memory; WebKit offers none of it, others some. */
interface WebViewFigures {
  deviceMemory?: number;
  connection?: { effectiveType?: string };
}
interface HeapFigures {
  memory?: { usedJSHeapSize: number; totalJSHeapSize: number; jsHeapSizeLimit: number };
}

const megabytes = (bytes: number) => Math.round((bytes / 1_048_576) * 100) / 100;

function webViewResources() {
  const { deviceMemory, connection } = navigator as Navigator & WebViewFigures;
  const heap = (performance as Performance & HeapFigures).memory;
  return {
    hardwareConcurrency: navigator.hardwareConcurrency,
    deviceMemoryGb: deviceMemory,
    connectionType: connection?.effectiveType,
    ...(heap && {
      jsHeapUsedMb: megabytes(heap.usedJSHeapSize),
      jsHeapTotalMb: megabytes(heap.totalJSHeapSize),
      jsHeapLimitMb: megabytes(heap.jsHeapSizeLimit),
    }),
  };
}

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
    resources: { ...webViewResources(), ...figures },
    session: {
      route: location.pathname,
      url: shortened(location.href),
      visibility: document.visibilityState,
    },
    runtime: { appVersion: APP_VERSION, buildSha: BUILD_SHA, environment: "production" },
  };
}
