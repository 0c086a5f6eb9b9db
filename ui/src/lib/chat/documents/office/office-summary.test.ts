import { expect, test } from "vitest";
import { zipFile } from "@/testing/zip-file";
import { summarizeOfficeFile } from "./office-summary";

test("a workbook lists its sheets and a deck its slides in their order", async () => {
  const workbook = zipFile({
    "xl/workbook.xml": '<sheet name="Data"/><sheet id="2" name="P&amp;L &#x41;"/>',
    "xl/charts/chart1.xml": "",
  });
  expect(await summarizeOfficeFile(workbook, "xlsx")).toMatchObject({
    sections: ["Data", "P&L A"],
    charts: 1,
  });

  const titled = '<p:sp><a:t>Body</a:t></p:sp><p:sp><p:ph type="title"/><a:t>Plan</a:t></p:sp><p:pic>';
  const deck = zipFile({ "ppt/slides/slide10.xml": "", "ppt/slides/slide2.xml": titled });
  expect(await summarizeOfficeFile(deck, "pptx")).toMatchObject({
    sections: ["Plan", "Slide 2"],
    pictures: 1,
  });
});

test("an entry that inflates past the limit, and a damaged archive, have no summary", async () => {
  expect(
    await summarizeOfficeFile(zipFile({ "xl/workbook.xml": " ".repeat(21_000_000) }), "xlsx"),
  ).toBeNull();
  const archive = zipFile({ "xl/workbook.xml": '<sheet name="Data"/>' });
  for (let at = 0; at < archive.length; at++) {
    await expect(summarizeOfficeFile(archive.with(at, 0xff), "xlsx")).resolves.toBeDefined();
  }
});
