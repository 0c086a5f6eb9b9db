// Reads text entries of a ZIP archive that came from outside, within fixed bounds.

const MAX_ARCHIVE_BYTES = 41_943_040;
const MAX_ENTRY_BYTES = 20_971_520;
const END_RECORD = { signature: 0x06054b50, size: 22, maxComment: 65_535 };
const DIRECTORY_ENTRY = { signature: 0x02014b50, size: 46 };
const LOCAL_HEADER = { signature: 0x04034b50, size: 30 };
const STORED = 0;
const DEFLATE = 8;

interface Entry {
  method: number;
  compressedSize: number;
  plainSize: number;
  headerOffset: number;
}

export interface ZipArchive {
  names: string[];
  /** Null when the entry is missing, too large or unreadable. */
  readText(name: string): Promise<string | null>;
}

function findEndRecord(view: DataView): number | null {
  const last = view.byteLength - END_RECORD.size;
  for (let at = last; at >= Math.max(0, last - END_RECORD.maxComment); at--) {
    if (view.getUint32(at, true) === END_RECORD.signature) return at;
  }
  return null;
}

function readDirectory(bytes: Uint8Array, view: DataView, endRecord: number): Map<string, Entry> {
  const entries = new Map<string, Entry>();
  let at = view.getUint32(endRecord + 16, true);
  for (let left = view.getUint16(endRecord + 10, true); left > 0; left--) {
    const nameAt = at + DIRECTORY_ENTRY.size;
    if (nameAt > bytes.length || view.getUint32(at, true) !== DIRECTORY_ENTRY.signature) break;
    const nameEnd = nameAt + view.getUint16(at + 28, true);
    entries.set(new TextDecoder().decode(bytes.subarray(nameAt, nameEnd)), {
      method: view.getUint16(at + 10, true),
      compressedSize: view.getUint32(at + 20, true),
      plainSize: view.getUint32(at + 24, true),
      headerOffset: view.getUint32(at + 42, true),
    });
    at = nameEnd + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return entries;
}

/** The declared size may lie, so the input goes in by small slices and the output is counted. */
async function inflateText(data: Uint8Array<ArrayBuffer>): Promise<string | null> {
  const slice = 4096;
  let fed = 0;
  const input = new ReadableStream<BufferSource>({
    pull: (source) =>
      fed < data.length ? source.enqueue(data.subarray(fed, (fed += slice))) : source.close(),
  });
  const reader = input.pipeThrough(new DecompressionStream("deflate-raw")).getReader();
  const decoder = new TextDecoder();
  let text = "";
  let size = 0;
  for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
    size += piece.value.length;
    if (size > MAX_ENTRY_BYTES) return reader.cancel().then(() => null);
    text += decoder.decode(piece.value, { stream: true });
  }
  return text + decoder.decode();
}

export function openZip(bytes: Uint8Array<ArrayBuffer>): ZipArchive | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const endRecord = bytes.length <= MAX_ARCHIVE_BYTES ? findEndRecord(view) : null;
  if (endRecord === null) return null;
  const entries = readDirectory(bytes, view, endRecord);

  const read = async ({ method, compressedSize, plainSize, headerOffset: at }: Entry) => {
    if (plainSize > MAX_ENTRY_BYTES || view.getUint32(at, true) !== LOCAL_HEADER.signature) return null;
    const start = at + LOCAL_HEADER.size + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
    const data = bytes.subarray(start, start + compressedSize);
    if (method === DEFLATE) return inflateText(data);
    return method === STORED && data.length <= MAX_ENTRY_BYTES ? new TextDecoder().decode(data) : null;
  };

  return {
    names: [...entries.keys()],
    async readText(name) {
      const entry = entries.get(name);
      return entry ? read(entry).catch(() => null) : null;
    },
  };
}
