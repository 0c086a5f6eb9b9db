import { deflateRawSync } from "node:zlib";

/** A deflated archive whose directory claims that every entry is one byte long. */
export function zipFile(entries: Record<string, string>): Uint8Array<ArrayBuffer> {
  const bodies: Buffer[] = [];
  const directory: Buffer[] = [];
  const offset = () => Buffer.concat(bodies).length;
  for (const [name, text] of Object.entries(entries)) {
    const data = deflateRawSync(text);
    const [entry, header] = [Buffer.alloc(46), Buffer.alloc(30)];
    entry.writeUInt32LE(0x02014b50);
    entry.writeUInt16LE(8, 10);
    entry.writeUInt32LE(data.length, 20);
    entry.writeUInt32LE(1, 24);
    entry.writeUInt16LE(name.length, 28);
    entry.writeUInt32LE(offset(), 42);
    header.writeUInt32LE(0x04034b50);
    directory.push(entry, Buffer.from(name));
    bodies.push(header, data);
  }
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50);
  end.writeUInt16LE(Object.keys(entries).length, 10);
  end.writeUInt32LE(offset(), 16);
  return new Uint8Array(Buffer.concat([...bodies, ...directory, end]));
}
