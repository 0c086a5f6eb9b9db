import { transport } from "@/lib/platform/ipc/transport";

const DEVELOPMENT_SERVICE = "http://127.0.0.1:3001";

/** The service API's base address. It changes between launches, so it is never stored. */
export function apiBase(): string {
  const address: string =
    transport.serviceUrl() || import.meta.env.VITE_ZUVO_AGENT_API_URL || DEVELOPMENT_SERVICE;
  return address.replace(/\/+$/, "").replace(/\/agent\/v1$/, "");
}

export const modelProxyUrl = () => `${apiBase()}/agent/v1/proxy`;

/** A page of the web application. A build that names none uses the pages of the service itself. */
export function webUrl(path: string): string {
  const address: string = import.meta.env.VITE_ZUVO_WEB_URL || apiBase();
  return address.replace(/\/+$/, "") + path;
}
