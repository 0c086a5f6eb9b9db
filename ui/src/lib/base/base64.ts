/** Bytes are spread into a call in slices, since a call takes only so many arguments. */
const SLICE_BYTES = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += SLICE_BYTES) {
    binary += String.fromCharCode(...bytes.subarray(start, start + SLICE_BYTES));
  }
  return btoa(binary);
}

export function base64ToBytes(base64: string): Uint8Array<ArrayBuffer> {
  return Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
}

/** The security policy bars fetching a data address, so it is decoded here. */
export function dataUrlToBlob(dataUrl: string): Blob {
  const comma = dataUrl.indexOf(",");
  const [type, ...parameters] = dataUrl.slice("data:".length, comma).split(";");
  const data = dataUrl.slice(comma + 1);
  return new Blob([parameters.includes("base64") ? base64ToBytes(data) : decodeURIComponent(data)], { type });
}
