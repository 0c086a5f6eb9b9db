/** Bytes are spread into a call in slices, since a call takes only so many arguments. */
const SLICE_BYTES = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += SLICE_BYTES) {
    binary += String.fromCharCode(...bytes.subarray(start, start + SLICE_BYTES));
  }
  return btoa(binary);
}

type WithFromBase64 = typeof Uint8Array & { fromBase64?(base64: string): Uint8Array<ArrayBuffer> };

export function base64ToBytes(base64: string): Uint8Array<ArrayBuffer> {
  const native = (Uint8Array as WithFromBase64).fromBase64?.(base64);
  if (native) return native;
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

/** The security policy bars fetching a data address, so it is decoded here. */
export function dataUrlToBlob(dataUrl: string): Blob {
  const comma = dataUrl.indexOf(",");
  const [type, ...parameters] = dataUrl.slice("data:".length, comma).split(";");
  const data = dataUrl.slice(comma + 1);
  return new Blob([parameters.includes("base64") ? base64ToBytes(data) : decodeURIComponent(data)], { type });
}
