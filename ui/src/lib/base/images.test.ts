import { expect, test } from "vitest";
import { imageFileName } from "./images";

test.each([
  ["A fox, at dawn!", "image/png", "A-fox-at-dawn.png"],
  [" Two  spaces ", "image/jpeg", "-Two--spaces-.jpg"],
  ["Ciudad de México", "image/webp", "Ciudad-de-México.webp"],
  ["x".repeat(60), "image/png", `${"x".repeat(48)}.png`],
  ["?!", "image/gif", "generated-image.png"],
  [undefined, "", "generated-image.png"],
])("a picture captioned %j, of type %j, is saved as %j", (caption, type, name) => {
  expect(imageFileName(caption, type)).toBe(name);
});
