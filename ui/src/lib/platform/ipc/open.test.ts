// @vitest-environment jsdom
import { expect, test, vi } from "vitest";
import { openExternalUrl } from "./open";

test("in a plain browser a link opens cut off from the page and without a referrer", async () => {
  const opened = { opener: window as Window | null, document: document.implementation.createHTMLDocument() };
  const followed: HTMLAnchorElement[] = [];
  opened.document.addEventListener("click", (event) => {
    followed.push(event.target as HTMLAnchorElement);
    event.preventDefault();
  });
  const open = vi
    .spyOn(window, "open")
    .mockReturnValueOnce(opened as unknown as Window)
    .mockReturnValueOnce(null);

  await openExternalUrl("https://example.com/a?b=1");
  expect(open).toHaveBeenCalledWith("about:blank", "_blank");
  expect(opened.opener).toBeNull();
  expect(followed.map(({ href, relList }) => [href, relList.contains("noreferrer")])).toEqual([
    ["https://example.com/a?b=1", true],
  ]);

  await expect(openExternalUrl("https://example.com")).rejects.toThrow(
    "Could not open browser. Please open the link manually.",
  );
});
