// Packs the bundled interface into the archive that the program embeds; shell/page_assets.h gives its form.
//   node scripts/pack.js BUNDLE_FOLDER ARCHIVE
import { createHash } from "node:crypto";
import { readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import zlib from "node:zlib";

const [folder, archive] = process.argv.slice(2);
const compress = promisify(zlib.brotliCompress);

async function pack(file) {
  const bytes = await readFile(file);
  const packed = await compress(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 6 } });
  const hash = /\.m?js$/.test(file) ? createHash("sha256").update(bytes).digest("base64") : "";
  return { row: [`/${path.relative(folder, file)}`, packed.length, bytes.length, hash].join("\t"), packed };
}

const entries = await readdir(folder, { recursive: true, withFileTypes: true });
const files = entries
  .filter((entry) => entry.isFile())
  .map((entry) => path.join(entry.parentPath, entry.name));
const assets = await Promise.all(files.sort().map(pack));
const index = Buffer.from(`${assets.map((asset) => asset.row).join("\n")}\n\n`);
await writeFile(archive, Buffer.concat([index, ...assets.map((asset) => asset.packed)]));
