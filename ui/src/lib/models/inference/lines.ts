/**
 * The trimmed, non-empty lines of a body, the last one even without its line break. Characters split
 * across chunks come out whole. However the reading ends, the request is closed.
 */
export async function* readLines(
  body: ReadableStream<Uint8Array>,
  onData?: () => void,
): AsyncGenerator<string> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let partial = "";
  try {
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
      onData?.();
      const lines = decoder.decode(chunk.value, { stream: true }).split("\n");
      lines[0] = partial + lines[0];
      partial = lines.pop() ?? "";
      yield* lines.map((line) => line.trim()).filter(Boolean);
    }
    const last = (partial + decoder.decode()).trim();
    if (last) yield last;
  } finally {
    reader.cancel().catch(() => {});
  }
}
