/** Local storage that never throws: what cannot be read is absent, what cannot be written is dropped. */
import { asNumber, parseJson } from "./json";

export function readStored(key: string): string | undefined {
  try {
    return localStorage.getItem(key) ?? undefined;
  } catch {
    return undefined;
  }
}

/** Removes the key when `value` is `undefined`. Answers whether the storage took the change. */
export function writeStored(key: string, value: string | undefined): boolean {
  try {
    if (value === undefined) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function readStoredJson(key: string): unknown {
  const text = readStored(key);
  return text === undefined ? undefined : parseJson(text);
}

export function writeStoredJson(key: string, value: unknown): boolean {
  return writeStored(key, JSON.stringify(value));
}

export function readStoredNumber(key: string): number | undefined {
  return asNumber(readStored(key));
}
