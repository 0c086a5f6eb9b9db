import { expect, test } from "vitest";
import { reattachImages } from "./attachments";

test("a drawn picture goes back to the model named after its caption, in any script", async () => {
  const dataUrl = "data:image/png;base64,iVBORw0KGgo=";
  const names = (await reattachImages([{ dataUrl, caption: "Ciudad de México, 1968" }, { dataUrl }])).map(
    ({ name }) => name,
  );
  expect(names).toEqual(["Ciudad-de-México--1968-1.png", "generated-image-2.png"]);
});
