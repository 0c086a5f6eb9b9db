import { serviceFetch, servicePath } from "@/lib/platform/cloud";
import { asRecord, parseJson, trimmedText } from "@/lib/base/json";

export interface VoicePreferences {
  voice: string;
  language: string;
}

export interface VoiceOptions {
  voices: { id: string; label: string }[];
  languages: { code: string; name: string }[];
  preferences: VoicePreferences;
}

export interface VoiceSession {
  sessionId: string;
  /** Anything but "live" is the realtime protocol. */
  protocol?: string;
  clientSecret?: string;
  maxSessionSeconds: number;
  model?: string;
  modelName?: string;
}

const REALTIME_CALLS_URL = "https://api.openai.com/v1/realtime/calls";

async function request<Answer>(method: string, path: string, body?: object): Promise<Answer> {
  const response = await serviceFetch(`/voice${path}`, { method, body: body && JSON.stringify(body) });
  const answer = parseJson(await response.text());
  if (response.ok) return answer as Answer;
  const { user_message, error_message, message } = asRecord(answer);
  const texts = [user_message, error_message, message, response.statusText];
  throw new Error(texts.map(trimmedText).find(Boolean) ?? "The voice request failed.");
}

const notify = (path: string, body?: object) => void request("POST", path, body).catch(() => {});

export const voiceService = {
  options: () => request<VoiceOptions>("GET", "/options"),
  savePreference: (change: Partial<VoicePreferences>) => request("PUT", "/preferences", change),
  createSession: () => request<VoiceSession>("POST", "/sessions"),
  offer: async (id: string, sdp: string) =>
    (await request<{ sdp: string }>("POST", servicePath`/sessions/${id}/offer`, { sdp })).sdp,
  reportUsage: (id: string, usage: object) => notify(servicePath`/sessions/${id}/usage`, { usage }),
  end: (id: string) => notify(servicePath`/sessions/${id}/end`),
};

export async function exchangeRealtimeOffer({ clientSecret }: VoiceSession, sdp: string): Promise<string> {
  if (!clientSecret) throw new Error("The voice session has no connection token.");
  const headers = { Authorization: `Bearer ${clientSecret}`, "Content-Type": "application/sdp" };
  const response = await fetch(REALTIME_CALLS_URL, { method: "POST", headers, body: sdp });
  if (!response.ok) throw new Error(`The voice provider refused the connection (${response.status}).`);
  return response.text();
}
