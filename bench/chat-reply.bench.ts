// What the chat agent spends on a streamed piece at the end of a 100 KB reply, against one at its start.
// Run with: node bench/chat-reply.bench.ts
import { fileURLToPath } from "node:url";
import { runnerImport } from "../ui/node_modules/vite/dist/node/index.js";

interface Reply {
  push(piece: string): unknown;
  displayText: string;
}

const REPLY_BYTES = 100_000;
const ROUNDS = 9;
const SECTION = `## A heading\n\n${"Plain words with **bold** and `code`. ".repeat(8)}\n\n\`\`\`ts\nconst a = { b: 1 };\n\`\`\`\n\n`;
const DOCUMENT_CALL = '```tool_call\n{"name":"generate_document","arguments":{"format":"canvas"}}\n```\n';

const sources = fileURLToPath(new URL("../ui/src", import.meta.url));
const { module } = await runnerImport<{ StreamingReply: new (abilities: object) => Reply }>(
  `${sources}/lib/chat/agent/streaming-reply.ts`,
  { resolve: { alias: { "@": sources } } },
);

/** The time of the first and of the last twentieth of the pieces. */
function timeEnds(text: string): [number, number] {
  const reply = new module.StreamingReply({ plan: { documentIntent: false }, runsCode: true });
  const times = (text.match(/.{1,8}/gs) ?? []).map((piece) => {
    const start = performance.now();
    reply.push(piece);
    void reply.displayText;
    return performance.now() - start;
  });
  const mean = (some: number[]) => some.reduce((sum, time) => sum + time, 0) / some.length;
  const count = Math.floor(times.length / 20);
  return [mean(times.slice(0, count)), mean(times.slice(-count))];
}

for (const [name, opening] of Object.entries({ "plain reply": "", "document reply": DOCUMENT_CALL })) {
  const text = opening + SECTION.repeat(REPLY_BYTES / SECTION.length);
  const rounds = Array.from({ length: ROUNDS }, () => timeEnds(text));
  const [first, last] = [0, 1].map((end) => Math.min(...rounds.map((round) => round[end])) * 1000);
  console.log(
    `${name.padEnd(16)} ${first.toFixed(1)} us -> ${last.toFixed(1)} us   ${(last / first).toFixed(2)} x`,
  );
}
