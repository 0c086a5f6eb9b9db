/** Device authorization with PKCE: the service hands tokens only to the one who started the attempt. */
import { bytesToBase64 } from "@/lib/base/base64";
import { APP_VERSION } from "@/lib/base/build-info";
import { apiBase, webUrl } from "@/lib/platform/cloud";
import { authIpc, platform } from "@/lib/platform/ipc";
import { asNumber, asRecord, asText, type JsonRecord } from "@/lib/base/json";

const VERIFIER_BYTES = 28;
const DEFAULT_TOKEN_LIFE_SECONDS = 900;

export const POLL_INTERVAL_MS = 4000;

export interface SignInAttempt {
  userCode: string;
  deviceCode: string;
  codeVerifier: string;
  /** Where the user approves the device. */
  pageUrl: string;
}

export function generateCodeVerifier(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(VERIFIER_BYTES));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

export async function generateCodeChallenge(verifier: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return bytesToBase64(new Uint8Array(digest)).replaceAll("+", "-").replaceAll("/", "_").replaceAll("=", "");
}

/** A refusal rejects with the answer's body. */
async function post(step: "start" | "poll", body: object, signal?: AbortSignal): Promise<JsonRecord> {
  const headers = { "Content-Type": "application/json" };
  const response = await fetch(`${apiBase()}/agent/v1/auth/device/${step}`, {
    method: "POST",
    headers,
    body: JSON.stringify(body),
    signal,
  });
  const answer = asRecord(await response.json().catch(() => undefined));
  if (!response.ok) throw answer;
  return answer;
}

export async function startSignIn(): Promise<SignInAttempt> {
  const codeVerifier = generateCodeVerifier();
  const answer = await post("start", {
    codeChallenge: await generateCodeChallenge(codeVerifier),
    deviceName: "Zuvo AI",
    platform: await platform.detect(),
    appVersion: APP_VERSION,
  });
  const userCode = asText(answer.userCode) ?? "";
  const page = asText(answer.verificationUri) || webUrl("/en/agent/authorize");
  const pageUrl = `${page}?user_code=${encodeURIComponent(userCode)}`;
  return { userCode, deviceCode: asText(answer.deviceCode) ?? "", codeVerifier, pageUrl };
}

/** Answers true once the user has approved the device and the back end holds the tokens. */
export async function pollSignIn(
  { deviceCode, codeVerifier }: SignInAttempt,
  signal: AbortSignal,
): Promise<boolean> {
  const answer = await post("poll", { deviceCode, codeVerifier }, signal);
  const [access_token, refresh_token] = [asText(answer.accessToken), asText(answer.refreshToken)];
  if (!access_token || !refresh_token || signal.aborted) return false;
  const expires_at =
    Math.floor(Date.now() / 1000) + (asNumber(answer.expiresIn) ?? DEFAULT_TOKEN_LIFE_SECONDS);
  await authIpc.setTokens({ access_token, refresh_token, device_id: asText(answer.deviceId), expires_at });
  // Given up on while the tokens were being stored: the session the user walked away from is not kept.
  if (!signal.aborted) return true;
  await authIpc.clearTokens().catch(() => {});
  return false;
}
