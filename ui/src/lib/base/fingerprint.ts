// Tells texts apart without keeping them.

/** The two halves of the cyrb53 hash, and the length. */
export function fingerprint(text: string): string {
  let [first, second] = [0xdeadbeef, 0x41c6ce57];
  for (let at = 0; at < text.length; at++) {
    first = Math.imul(first ^ text.charCodeAt(at), 2654435761);
    second = Math.imul(second ^ text.charCodeAt(at), 1597334677);
  }
  const mix = (own: number, other: number) =>
    (Math.imul(own ^ (own >>> 16), 2246822507) ^ Math.imul(other ^ (other >>> 13), 3266489909)) >>> 0;
  first = mix(first, second);
  second = mix(second, first);
  return `${second.toString(16)}${first.toString(16)}:${text.length}`;
}
