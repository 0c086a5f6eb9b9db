import { expect, test } from "vitest";
import { optimizedUsage } from "./usage";

test.each([
  [
    "a later reply read from the cache",
    { promptTokens: 1000, cacheReadTokens: 250 },
    false,
    "25% Token Optimized",
  ],
  ["a first reply whose cache was warm", { promptTokens: 1000, cacheReadTokens: 250 }, true, undefined],
  ["a first reply that saved tokens", { inputTokens: 900, savedTokens: 100 }, true, "10% Token Optimized"],
  ["a reply that saved nothing", { promptTokens: 1000, outputTokens: 20 }, false, undefined],
  ["counts that are not numbers", { promptTokens: Number.NaN, cacheReadTokens: -4 }, false, undefined],
])("%s", (_, usage, isFirst, label) => {
  expect(optimizedUsage({ backend: "agent", ...usage }, isFirst)?.label).toBe(label);
});

test("the rows split the prompt so that the parts add up, and are left out when nothing was counted", () => {
  const usage = { promptTokens: 12_000, cacheReadTokens: 15_000, cacheWriteTokens: 500, outputTokens: 300 };
  expect(optimizedUsage({ backend: "agent", ...usage }, false)?.rows).toEqual([
    { label: "Cache Read", value: "12,000" },
    { label: "Cache Write", value: "0" },
    { label: "Zuvo Compressed", value: "0" },
    { label: "Input", value: "0" },
    { label: "Output", value: "300" },
    { label: "Total", value: "12,300" },
  ]);
  expect(optimizedUsage({ backend: "agent", savedTokens: 40 }, false)).toEqual({
    label: "100% Token Optimized",
    rows: undefined,
  });
});
